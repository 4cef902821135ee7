/*
 * Shows the open dialogs as Dear ImGui windows over OpenGL and turns what the user does in them
 * into DialogAction values. Turn drives it: it draws the frames still owed after a change, then
 * passes each SDL event either through Intercept, as a dialog key, or to ImGui. RunFrame draws the
 * dialogs and the help window from their current state and just collects actions; Apply carries
 * them out once the frame is finished, so no control changes while it is being drawn. A Look per
 * dialog window holds what has to last between frames. The font atlas holds just the glyphs
 * gathered so far and is rebuilt before a frame when a text brings new ones.
 */
#include "platform/sdl/imgui_dialog_view.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

#include "platform/dlg/utf8.h"
#include "platform/sdl/font_finder.h"
#include "platform/sdl/help_view.h"
#include "platform/sdl/sdl_backend.h"

namespace qb {

namespace {

constexpr uint64_t kCaretBlinkMs = 500;  // a frame this often while idle, for the caret
constexpr int kIdleWaitMs = 10;          // longest wait for input within one turn
// Counted in bytes with the closing zero. A short text gets the whole buffer, and the unused part
// is the room for typing, since InputText is not given a way to enlarge it.
constexpr size_t kMinEditBuffer = 256;
constexpr int kSettleFrames = 2;

// The code point of the character at byte i and its length.
uint32_t DecodeAt(const std::string& text, size_t i, size_t* length) {
    // Example: the bytes E3 81 82 have length 3. The lead gives 0xE3 & (0x7F >> 3) = 3, the next
    // byte makes (3 << 6) | 1 = 0xC1, and the last (0xC1 << 6) | 2 = 0x3042. i must lie inside the
    // text.
    const size_t n = CharacterLength(text, i);
    *length = n;
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // A byte of 0x80 or more that stands as a character alone is no valid UTF-8, so it becomes the
    // replacement character.
    if (n == 1)
        return lead < 0x80 ? lead : 0xFFFD;
    uint32_t code = lead & (0x7Fu >> n);
    for (size_t k = 1; k < n; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    return code;
}

// Keeps an edit's text within its character limit as the user types.
int LimitCallback(ImGuiInputTextCallbackData* data) {
    // UserData is the address of the control's limit field, handed over by DrawControl. Zero or
    // less means no limit.
    const int limit = *static_cast<const int*>(data->UserData);
    if (limit <= 0 || data->EventFlag != ImGuiInputTextFlags_CallbackEdit)
        return 0;
    const std::string text(data->Buf, static_cast<size_t>(data->BufTextLen));
    // The size is in bytes, which is also how ImGui counts positions in Buf. The cut is made at
    // the end of the text, so typing into the middle of a full field pushes out its last
    // characters and not the new ones.
    const int keep = static_cast<int>(TruncateCharacters(text, limit).size());
    if (keep < data->BufTextLen)
        data->DeleteChars(keep, data->BufTextLen - keep);
    return 0;
}

// The kinds for which Intercept turns an arrow key into a dialog action. For other kinds the
// arrows go on to ImGui, which is how the caret of an edit moves.
bool SteppedByArrows(const ControlState& c) {
    switch (c.item->kind) {
        case ControlKind::RadioButton:
        case ControlKind::AutoRadioButton:
        case ControlKind::ListBox:
        case ControlKind::DropDownList:
            return true;
        default:
            return false;
    }
}

DialogAction Action(DialogActionKind kind, int control) {
    DialogAction a;
    a.kind = kind;
    a.control = control;
    return a;
}

DialogAction KeyAction(UINT key, bool shift, bool alt) {
    DialogAction a = Action(DialogActionKind::Key, 0);
    a.key = key;
    a.shift = shift;
    a.alt = alt;
    return a;
}

// The vertical padding of a check box's or radio button's frame in a control height pixels
// high: the box is the font's height and twice this.
float BoxPadding(float height, float font) {
    // Example: a height of 20 with a font of 14 gives 6 * 0.5 - 2 = 1, so the box is 14 + 2 * 1 =
    // 16 pixels. Where the control is hardly taller than the letters the result would be negative,
    // and it is held at 0.
    return std::max(0.0f, (height - font) * 0.5f - 2.0f);
}

ImU32 Colour(ImGuiCol which) {
    return ImGui::GetColorU32(which);
}

}  // namespace

// What the view keeps per open dialog.
struct ImGuiDialogView::Look {
    HWND window;
    // Compared with the control's own text in DrawControl: a difference while the field is active
    // means the program changed the text.
    std::vector<std::string> shown;  // the text ImGui holds in each edit
    // Zeros until the dialog is first drawn; ControlRect takes a right edge of 0 as not drawn yet.
    std::vector<RECT> rects;         // each control's screen rectangle in the last frame
    std::vector<ImGuiID> editIds;    // ImGui's id of each edit field (0 for other controls)
};

// The actions the top dialog's user made during one frame.
struct ImGuiDialogView::Frame {
    std::vector<DialogAction> actions;
};

// The letter height is a 48th of the display's height within 13 to 28 pixels: 768 gives 16, 480
// would give 10 and becomes 13, 1440 would give 30 and becomes 28. The steps of the body depend on
// each other: the context comes before the style and the back ends, and those come before the
// font, whose texture the OpenGL back end makes.
ImGuiDialogView::ImGuiDialogView(SdlBackend& backend, SDL_Window* window, void* glContext,
                                 int displayHeight)
    : backend_(backend),
      window_(window),
      basePixels_(std::clamp(displayHeight / 48, 13, 28)),
      fontPixels_(basePixels_) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // With null names ImGui writes neither its settings file nor its log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the back end owns the cursor
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.FrameRounding = 0.0f;
    style.FrameBorderSize = 1.0f;
    style.WindowBorderSize = 1.0f;
    style.ItemInnerSpacing = ImVec2(static_cast<float>(basePixels_) / 4.0f, 0.0f);
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.85f, 0.85f, 0.85f, 1.0f);
    style.Colors[ImGuiCol_FrameBg] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    style.Colors[ImGuiCol_Button] = ImVec4(0.80f, 0.80f, 0.80f, 1.0f);
    style.Colors[ImGuiCol_TitleBgActive] = ImVec4(0.55f, 0.68f, 0.90f, 1.0f);
    style.Colors[ImGuiCol_TitleBg] = ImVec4(0.70f, 0.70f, 0.70f, 1.0f);
    style.Colors[ImGuiCol_Border] = ImVec4(0.25f, 0.25f, 0.25f, 1.0f);
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    ImGui_ImplOpenGL2_Init();

    const FontFile font = FindJapaneseFont();
    fontPath_ = font.path;
    fontIndex_ = font.index;
    // The printable ASCII characters are there from the start, so that Latin letters and digits
    // typed into a field have glyphs before any dialog text contains them.
    for (uint32_t c = 0x20; c < 0x7F; ++c)
        glyphs_.insert(c);
    int count = 0;
    const DialogTemplate* templates = InstalledDialogTemplates(&count);
    for (int t = 0; t < count; ++t) {
        AddGlyphs(templates[t].caption ? templates[t].caption : "");
        for (int i = 0; i < templates[t].itemCount; ++i)
            AddGlyphs(templates[t].items[i].text ? templates[t].items[i].text : "");
    }
    // Comes after the loop because the labels are measured with the glyphs gathered there; a
    // missing glyph would be measured with the width of its substitute.
    ChooseFontSize(templates, count);
}

ImGuiDialogView::~ImGuiDialogView() {
    CloseHelpWindow();  // its pictures are textures of this context
    for (Look* look : looks_)
        delete look;
    // The back ends go before the context, since their shutdown still works on ImGui's state.
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Just records what is wanted. RunFrame rebuilds the font when glyphsChanged_ is set, so a text
// whose characters are all known costs no rebuild.
void ImGuiDialogView::AddGlyphs(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const uint32_t code = DecodeAt(text, i, &n);
        i += n;
        // Control characters such as line breaks have no glyph, and BuildFont writes the ranges as
        // 16-bit values, so code points above 0xFFFF are left out.
        if (code >= 0x20 && code <= 0xFFFF && glyphs_.insert(code).second)
            glyphsChanged_ = true;
    }
}

void ImGuiDialogView::AddGlyphsOf(const DialogState& dialog) {
    AddGlyphs(dialog.dialogTemplate->caption ? dialog.dialogTemplate->caption : "");
    for (const ControlState& c : dialog.controls) {
        // ImGui draws a password field as asterisks, so its characters need no glyphs. Skipping
        // them also keeps them out of glyphs_, which outlives the dialog.
        if (!(c.item->kind == ControlKind::Edit && (c.item->style & ES_PASSWORD)))
            AddGlyphs(c.text);
        for (const std::string& entry : c.entries)
            AddGlyphs(entry);
    }
}

void ImGuiDialogView::BuildFont() {
    // Ranges from the glyphs wanted, as pairs of first and last code point, ending in 0.
    ranges_.clear();
    // Neighbouring code points are joined into one pair, which relies on glyphs_ being walked in
    // ascending order. Example: 0x20 to 0x7E with 0x3042 and 0x3044 gives the pairs 20-7E,
    // 3042-3042 and 3044-3044.
    for (auto it = glyphs_.begin(); it != glyphs_.end();) {
        const uint32_t first = *it;
        uint32_t last = first;
        for (++it; it != glyphs_.end() && *it == last + 1; ++it)
            last = *it;
        ranges_.push_back(static_cast<uint16_t>(first));
        ranges_.push_back(static_cast<uint16_t>(last));
    }
    ranges_.push_back(0);

    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFont* font = nullptr;
    if (!fontPath_.empty()) {
        ImFontConfig config;
        config.FontNo = fontIndex_;
        // One sample per pixel in both directions keeps the atlas small, which counts with many
        // Japanese glyphs.
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        // ImGui keeps the pointer to the ranges, not a copy, until the atlas is built by the
        // texture creation below. ranges_ is therefore a member and must not change before that.
        font = io.Fonts->AddFontFromFileTTF(fontPath_.c_str(), static_cast<float>(fontPixels_),
                                            &config, ranges_.data());
    }
    // Reached without a font path or when ImGui returns no font. Its built-in font has no Japanese
    // glyphs, but the dialogs still come up.
    if (font == nullptr) {
        ImFontConfig config;
        config.SizePixels = static_cast<float>(fontPixels_);
        io.Fonts->AddFontDefault(&config);
    }
    // The texture is replaced as a whole, so this must run between frames: in a running frame,
    // text already placed would refer to the old atlas.
    ImGui_ImplOpenGL2_DestroyFontsTexture();
    ImGui_ImplOpenGL2_CreateFontsTexture();
    glyphsChanged_ = false;
}

// Measures with the atlas's first font and not with ImGui::CalcTextSize, which needs a current
// font and so a frame; ChooseFontSize calls this before the first frame. The wrap width of 0 means
// no wrapping.
float ImGuiDialogView::TextWidth(const std::string& text) const {
    const ImFont* font =
        ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    if (font == nullptr)
        return 0.0f;
    return font
        ->CalcTextSizeA(static_cast<float>(fontPixels_), FLT_MAX, 0.0f, text.c_str(),
                        text.c_str() + text.size())
        .x;
}

// The rectangle comes from basePixels_ and the label's width from fontPixels_, so a smaller font
// gains room. The label is measured as DrawControl shows it, with the mnemonic mark taken out
// unless a static text has SS_NOPREFIX.
bool ImGuiDialogView::LabelFits(const DialogItemTemplate& item) const {
    const RECT r = MapDialogUnits(item.x, item.y, item.cx, item.cy, BaseX(), basePixels_);
    const float width = static_cast<float>(r.right - r.left);
    int mnemonic = -1;
    const std::string text = item.text ? item.text : "";
    const bool prefix = !(item.kind == ControlKind::Text && (item.style & SS_NOPREFIX));
    const float label = TextWidth(prefix ? StripMnemonic(text, &mnemonic) : text);
    switch (item.kind) {
        case ControlKind::Text:
            return label <= width;
        case ControlKind::CheckBox:
        case ControlKind::AutoCheckBox:
        case ControlKind::RadioButton:
        case ControlKind::AutoRadioButton: {
            // The box and the gap before the label.
            const float font = static_cast<float>(fontPixels_);
            // Example with basePixels_ 16, a control 20 high and a font of 14: the box is 16 and
            // the gap 16 / 4 = 4, so the label may take the width less 20 pixels.
            const float box = font + 2.0f * BoxPadding(static_cast<float>(r.bottom - r.top), font);
            return box + ImGui::GetStyle().ItemInnerSpacing.x + label <= width;
        }
        default:
            return true;  // buttons and frames clip their own labels
    }
}

void ImGuiDialogView::ChooseFontSize(const DialogTemplate* templates, int count) {
    // The dialog units stay those of basePixels_; only the letters get smaller, one pixel at
    // a time, until every label of one line fits, or a quarter smaller, where clipping takes
    // over.
    const int smallest = std::max(8, basePixels_ * 3 / 4);
    auto fits = [&] {
        for (int t = 0; t < count; ++t)
            for (int i = 0; i < templates[t].itemCount; ++i)
                if (IsOneLine(templates[t].items[i]) && !LabelFits(templates[t].items[i]))
                    return false;
        return true;
    };
    fontPixels_ = basePixels_;
    BuildFont();
    // Each step builds the font anew because the widths fits() compares are those of the glyphs at
    // that size. The loop ends at the smallest size even if a label is still too wide.
    while (fontPixels_ > smallest && !fits()) {
        --fontPixels_;
        BuildFont();
    }
    // Frames keep the height the dialog units give them (a caption, a drop-down list): the
    // padding makes up for the smaller letters.
    ImGui::GetStyle().FramePadding.y = 3.0f + static_cast<float>(basePixels_ - fontPixels_) * 0.5f;
}

// True for a height under two rows of basePixels_. With 16 pixels an item 8 units high is 16
// pixels and counts as one line, while one of 16 units reaches 32 and wraps. It does not use
// fontPixels_, so the answer stays the same while ChooseFontSize tries sizes.
bool ImGuiDialogView::IsOneLine(const DialogItemTemplate& item) const {
    return MapDialogUnits(0, 0, 0, item.cy, BaseX(), basePixels_).bottom < 2 * basePixels_;
}

// Never returns null: a window without a Look gets an empty one, whose vectors Opened or
// DrawDialog then sizes. looks_ owns the objects until Closed or the destructor deletes them.
ImGuiDialogView::Look* ImGuiDialogView::LookOf(const DialogState& dialog) {
    for (Look* look : looks_)
        if (look->window == dialog.window)
            return look;
    Look* look = new Look;
    look->window = dialog.window;
    looks_.push_back(look);
    return look;
}

void ImGuiDialogView::Opened(DialogState& dialog) {
    if (OpenDialogDepth() <= 1) {
        // The first dialog: the pointer as it rests now; from here on its events tell.
        int x = 0, y = 0, windowX = 0, windowY = 0;
        const uint32_t buttons = SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(window_, &windowX, &windowY);
        // SDL gives the global position in screen coordinates, while mouse events are relative to
        // the window. Example: the window at 100, 50 and the pointer at 340, 200 gives 240, 150.
        mouseX_ = x - windowX;
        mouseY_ = y - windowY;
        // The same bit mask as TrackMouse keeps, so a button held while the dialog opens counts as
        // down until its release arrives.
        mouseButtons_ = buttons;
    }
    Look* look = LookOf(dialog);
    look->shown.assign(dialog.controls.size(), std::string());
    look->rects.assign(dialog.controls.size(), RECT{0, 0, 0, 0});
    look->editIds.assign(dialog.controls.size(), 0);
    AddGlyphsOf(dialog);
    backend_.ForceCursor(true);
    // The frame at hand does not show this dialog yet. Clearing the flag stops RenderLastFrame
    // from repeating it and makes Turn draw before it reads input.
    haveFrame_ = false;
    settleFrames_ = kSettleFrames;
}

void ImGuiDialogView::Closed(DialogState& dialog) {
    for (auto it = looks_.begin(); it != looks_.end(); ++it) {
        if ((*it)->window == dialog.window) {
            // The characters are overwritten before the strings are freed, as one of them may have
            // been a password.
            for (std::string& s : (*it)->shown)
                std::fill(s.begin(), s.end(), '\0');
            delete *it;
            looks_.erase(it);
            break;
        }
    }
    // ImGui keeps its own copy of the field being edited (a password, perhaps): overwrite it.
    ImGui::ClearActiveID();
    // The edit state is internal to ImGui and reached through imgui_internal.h. ClearActiveID
    // comes first, so that no field is still using the buffers when they are zeroed.
    ImGuiInputTextState& editing = ImGui::GetCurrentContext()->InputTextState;
    std::fill(editing.TextW.begin(), editing.TextW.end(), ImWchar(0));
    std::fill(editing.TextA.begin(), editing.TextA.end(), '\0');
    std::fill(editing.InitialTextA.begin(), editing.InitialTextA.end(), '\0');
    editing.CurLenW = editing.CurLenA = 0;
    // The last frame still shows the dialog that has just closed, so it must not be drawn again.
    haveFrame_ = false;
    if (OpenDialogDepth() <= 1) {
        // The last one: the saver's picture alone again, at once.
        CloseHelpWindow();
        backend_.ForceCursor(false);
        backend_.Render(false);
    }
}

// Draws the finished frame once more without starting a new one, so it can produce no actions.
// ImGui keeps the draw data valid until the next NewFrame.
void ImGuiDialogView::RenderLastFrame() {
    if (haveFrame_)
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

// Answers from the last frame drawn, in window pixels. It returns false for a closed dialog, an
// unknown id or a control not drawn yet; if several controls share an id, the first one drawn is
// taken.
bool ImGuiDialogView::ControlRect(HWND dialog, int controlId, RECT* rect) const {
    const DialogState* d = FindDialog(dialog);
    if (d == nullptr)
        return false;
    for (const Look* look : looks_) {
        if (look->window != dialog)
            continue;
        // Both sizes are checked because the number of controls may have changed since the last
        // frame; DrawDialog brings the vectors into line on the next one.
        for (size_t i = 0; i < d->controls.size() && i < look->rects.size(); ++i) {
            if (d->controls[i].item->id == controlId && look->rects[i].right > 0) {
                *rect = look->rects[i];
                return true;
            }
        }
    }
    return false;
}

// ---- Frames -------------------------------------------------------------------------------

std::vector<DialogAction> ImGuiDialogView::RunFrame(DialogState& top, bool present) {
    // Texts are gathered anew for each frame, as the program may have changed them since. This has
    // to happen before NewFrame, since the atlas cannot be replaced once the frame has begun.
    for (int i = 0; i < OpenDialogCount(); ++i)
        AddGlyphsOf(*OpenDialogAt(i));
    ForEachHelpText([this](const std::string& text) { AddGlyphs(text); });
    if (glyphsChanged_)
        BuildFont();
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The pointer as the events handled so far left it, not where it is by now: a click the
    // loop reaches late still lands where and as it was made.
    ImGuiIO& io = ImGui::GetIO();
    // Set after the SDL back end's NewFrame, which fills in the live mouse state, and before
    // ImGui::NewFrame, which reads it. Any other order would lose these values.
    io.MousePos = ImVec2(static_cast<float>(mouseX_), static_cast<float>(mouseY_));
    // ImGui's order is left, right, middle, whereas SDL numbers the middle button 2 and the right
    // one 3.
    io.MouseDown[0] = (mouseButtons_ & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    io.MouseDown[1] = (mouseButtons_ & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
    io.MouseDown[2] = (mouseButtons_ & SDL_BUTTON(SDL_BUTTON_MIDDLE)) != 0;
    ImGui::NewFrame();
    Frame frame;
    // The top dialog has to be drawn last: DrawDialog empties the frame's actions for each dialog
    // that is not active, and would drop those of the top one if it came afterwards.
    for (int i = 0; i < OpenDialogCount(); ++i) {
        DialogState* d = OpenDialogAt(i);
        DrawDialog(*d, d == &top, frame);
    }
    DrawHelpWindow(basePixels_);
    ImGui::Render();
    // Set before the picture is presented, so that RenderLastFrame already accepts this frame.
    haveFrame_ = true;
    lastFrameMs_ = SDL_GetTicks64();
    // Frames run between two events are not presented; they let ImGui take in the input and report
    // its actions.
    if (present)
        backend_.Render(true);
    return std::move(frame.actions);
}

void ImGuiDialogView::DrawDialog(DialogState& dialog, bool active, Frame& frame) {
    Look& look = *LookOf(dialog);
    // The number of controls has changed since the vectors were sized. Everything is reset,
    // because the indices no longer stand for the same controls.
    if (look.shown.size() != dialog.controls.size()) {
        look.shown.assign(dialog.controls.size(), std::string());
        look.rects.assign(dialog.controls.size(), RECT{0, 0, 0, 0});
        look.editIds.assign(dialog.controls.size(), 0);
    }
    const DialogTemplate& t = *dialog.dialogTemplate;
    const int baseX = BaseX(), baseY = basePixels_;
    const RECT client = MapDialogUnits(0, 0, t.cx, t.cy, baseX, baseY);
    // Without padding the client area starts at the window's left edge and right under the title,
    // so dialog units map straight to positions in it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    // The template's size covers the client area alone, so the title bar is added to it.
    // ChooseFontSize keeps this height steady: with base 16 and letters of 14 the padding is 4,
    // and 14 + 2 * 4 = 22 equals 16 + 2 * 3.
    const float titleHeight = ImGui::GetFrameHeight();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(
        ImVec2(static_cast<float>(client.right), static_cast<float>(client.bottom) + titleHeight),
        ImGuiCond_Always);
    if (active && !HelpWindowHasMouse())
        ImGui::SetNextWindowFocus();
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (!active)
        flags |= ImGuiWindowFlags_NoInputs;
    // ImGui makes the window's id from the part after the three # signs. A changed caption thus
    // keeps the same window, and two dialogs with one caption stay apart.
    const std::string title =
        std::string(t.caption ? t.caption : "") + "###dialog" + std::to_string(dialog.window.value);
    bool open = true;
    const bool closeBox = active && (t.style & WS_SYSMENU);
    if (ImGui::Begin(title.c_str(), closeBox ? &open : nullptr, flags)) {
        ImGui::BeginDisabled(!active);
        for (int i = 0; i < static_cast<int>(dialog.controls.size()); ++i) {
            // The index, not the control's id, keeps the widgets apart: static controls often
            // share an id, and names such as ##edit are the same for each control.
            ImGui::PushID(i);
            DrawControl(dialog, i, look, frame);
            ImGui::PopID();
        }
        ImGui::EndDisabled();
    }
    // ImGui wants End after each Begin, even one that returned false.
    ImGui::End();
    ImGui::PopStyleVar();
    if (closeBox && !open)
        frame.actions.push_back(Action(DialogActionKind::Close, 0));
    if (!active)
        frame.actions.clear();  // a dialog under the top one takes no input
}

// The entries of a list (or of a combo box's open list): a click selects, a double click
// also reports the double click.
void ImGuiDialogView::DrawEntries(const ControlState& c, ImVec2 size, Frame& frame) {
    if (!ImGui::BeginListBox("##entries", size))
        return;
    for (int e = 0; e < static_cast<int>(c.entries.size()); ++e) {
        ImGui::PushID(e);
        // Taken before the Selectable moves the cursor on to the next row.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const bool clicked =
            ImGui::Selectable("##entry", e == c.selection, ImGuiSelectableFlags_AllowDoubleClick);
        const bool twice = ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0);
        // The text drawn apart from the selectable, so no "#" in a name is taken for an id;
        // where the selectable would put its label (its highlight reaches further left).
        ImGui::GetWindowDrawList()->AddText(at, Colour(ImGuiCol_Text), c.entries[e].c_str());
        // One entry gives one action per frame. On the second click of a double click DoubleClick
        // takes the place of Select; the first click has already sent its Select in an earlier
        // frame.
        if (clicked || twice) {
            DialogAction a = Action(
                twice ? DialogActionKind::DoubleClick : DialogActionKind::Select, c.item->id);
            a.index = e;
            frame.actions.push_back(std::move(a));
        }
        ImGui::PopID();
    }
    ImGui::EndListBox();
}

void ImGuiDialogView::DrawControl(DialogState& dialog, int index, Look& look, Frame& frame) {
    ControlState& c = dialog.controls[index];
    const DialogItemTemplate& item = *c.item;
    const int baseX = BaseX(), baseY = basePixels_;
    const RECT r = MapDialogUnits(item.x, item.y, item.cx, item.cy, baseX, baseY);
    const ImVec2 start = ImGui::GetCursorStartPos();
    const ImVec2 pos(start.x + static_cast<float>(r.left), start.y + static_cast<float>(r.top));
    const ImVec2 size(static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top));
    const ImVec2 origin = ImGui::GetWindowPos();
    // Widgets are placed in window coordinates and the draw list uses screen coordinates. They
    // differ by the window's position alone, because a dialog window does not scroll.
    const ImVec2 screen(origin.x + pos.x, origin.y + pos.y);
    look.rects[index] =
        RECT{static_cast<int>(screen.x), static_cast<int>(screen.y),
             static_cast<int>(screen.x + size.x), static_cast<int>(screen.y + size.y)};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float font = static_cast<float>(fontPixels_);
    const bool focused = dialog.focus == index;
    const int id = item.id;
    int mnemonic = -1;
    const bool prefix = !(item.kind == ControlKind::Text && (item.style & SS_NOPREFIX));
    const std::string label = prefix ? StripMnemonic(c.text, &mnemonic) : c.text;
    // Underlines the mnemonic letter of a label drawn at textAt.
    auto underline = [&](ImVec2 textAt) {
        if (mnemonic < 0)
            return;
        const char* s = label.c_str();
        // mnemonic is a byte offset into the label with the mark removed. For Exit with offset 1,
        // the line starts after the width of E and runs for the width of x.
        const float x0 = textAt.x + ImGui::CalcTextSize(s, s + mnemonic).x;
        // The whole character is measured, since a letter of several bytes cut in the middle would
        // not be measured as that letter.
        const size_t n = CharacterLength(label, static_cast<size_t>(mnemonic));
        const float x1 = x0 + ImGui::CalcTextSize(s + mnemonic, s + mnemonic + n).x;
        const float y = textAt.y + font;
        draw->AddLine(ImVec2(x0, y), ImVec2(x1, y), Colour(ImGuiCol_Text));
    };
    // Follows the dialog's own focus index, which may differ from what ImGui holds as active. The
    // frame lies two pixels outside the control.
    auto focusFrame = [&] {
        if (focused)
            draw->AddRect(ImVec2(screen.x - 2, screen.y - 2),
                          ImVec2(screen.x + size.x + 2, screen.y + size.y + 2),
                          Colour(ImGuiCol_Text));
    };
    const float padY = std::max(0.0f, (size.y - font) * 0.5f);
    // Nests in DrawDialog's BeginDisabled: passing false here does not enable a control of a
    // dialog that lies under the top one.
    ImGui::BeginDisabled(!c.enabled);
    ImGui::SetCursorPos(pos);
    switch (item.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize,
                                item.kind == ControlKind::DefPushButton ? 2.0f : 1.0f);
            // The suffix leaves a button without text with an id that is not empty; ImGui does not
            // show what follows the two # signs.
            if (ImGui::Button((label + "##button").c_str(), size))
                frame.actions.push_back(Action(DialogActionKind::Click, id));
            ImGui::PopStyleVar();
            const float width = ImGui::CalcTextSize(label.c_str()).x;
            // Repeats the centring ImGui gives the button's label, so that the line falls under
            // the drawn letter.
            underline(ImVec2(screen.x + (size.x - width) * 0.5f, screen.y + padY));
            focusFrame();
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::AutoCheckBox:
        case ControlKind::RadioButton:
        case ControlKind::AutoRadioButton: {
            const float boxPadding = BoxPadding(size.y, font);
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, boxPadding));
            // A copy for ImGui to change. The control's check stays as it is here, and the Click
            // action lets the dialog decide, so a refused change shows the old mark again on the
            // next frame.
            bool checked = c.check == BST_CHECKED;
            const bool radio =
                item.kind == ControlKind::RadioButton || item.kind == ControlKind::AutoRadioButton;
            const std::string widget = label + "##box";
            const bool clicked = radio ? ImGui::RadioButton(widget.c_str(), checked)
                                       : ImGui::Checkbox(widget.c_str(), &checked);
            if (clicked)
                frame.actions.push_back(Action(DialogActionKind::Click, id));
            // Read while the box's padding is still pushed, when the frame height is the size of
            // the box; after PopStyleVar it would be that of ordinary frames.
            const float box = ImGui::GetFrameHeight();
            ImGui::PopStyleVar();
            underline(ImVec2(screen.x + box + ImGui::GetStyle().ItemInnerSpacing.x,
                             screen.y + boxPadding));
            focusFrame();
            break;
        }
        case ControlKind::GroupBox: {
            // The top line runs through the middle of the caption's first row. The caption then
            // covers its stretch of the line with the background colour before its text is drawn.
            const float mid = screen.y + font * 0.5f;
            draw->AddRect(ImVec2(screen.x, mid), ImVec2(screen.x + size.x, screen.y + size.y),
                          Colour(ImGuiCol_Border));
            if (!label.empty()) {
                const ImVec2 at(screen.x + static_cast<float>(baseX), screen.y);
                const ImVec2 extent = ImGui::CalcTextSize(label.c_str());
                draw->AddRectFilled(ImVec2(at.x - 2, at.y),
                                    ImVec2(at.x + extent.x + 2, at.y + extent.y),
                                    Colour(ImGuiCol_WindowBg));
                draw->AddText(at, Colour(ImGuiCol_Text), label.c_str());
                underline(at);
            }
            break;
        }
        case ControlKind::Text: {
            // Within its rectangle: a text of one line's height stays on one line, a taller one
            // wraps at its right edge; what still does not fit is cut off at the edges.
            draw->PushClipRect(screen, ImVec2(screen.x + size.x, screen.y + size.y), true);
            const bool wrap = !IsOneLine(item);
            if (wrap)
                ImGui::PushTextWrapPos(pos.x + size.x);
            ImGui::TextUnformatted(label.c_str());
            if (wrap)
                ImGui::PopTextWrapPos();
            underline(screen);
            draw->PopClipRect();
            break;
        }
        case ControlKind::Icon: {
            // Each shape is a fraction of the shorter side, so the icon scales with the font. A
            // text that is neither of the two names below draws nothing.
            const float s = std::min(size.x, size.y);
            const ImVec2 centre(screen.x + s * 0.5f, screen.y + s * 0.5f);
            const ImU32 yellow = IM_COL32(240, 200, 40, 255), dark = IM_COL32(60, 50, 0, 255);
            if (c.text == "password") {
                // A key: a ring and a bit.
                draw->AddCircleFilled(ImVec2(screen.x + s * 0.3f, centre.y), s * 0.22f, yellow);
                draw->AddCircleFilled(ImVec2(screen.x + s * 0.3f, centre.y), s * 0.08f,
                                      Colour(ImGuiCol_WindowBg));
                draw->AddRectFilled(ImVec2(screen.x + s * 0.45f, centre.y - s * 0.06f),
                                    ImVec2(screen.x + s * 0.95f, centre.y + s * 0.06f), yellow);
                draw->AddRectFilled(ImVec2(screen.x + s * 0.75f, centre.y),
                                    ImVec2(screen.x + s * 0.85f, centre.y + s * 0.25f), yellow);
            } else if (c.text == "exclamation") {
                draw->AddTriangleFilled(ImVec2(centre.x, screen.y + s * 0.05f),
                                        ImVec2(screen.x + s * 0.02f, screen.y + s * 0.95f),
                                        ImVec2(screen.x + s * 0.98f, screen.y + s * 0.95f), yellow);
                const ImVec2 bang = ImGui::CalcTextSize("!");
                draw->AddText(
                    ImVec2(centre.x - bang.x * 0.5f, screen.y + s * 0.55f - bang.y * 0.5f), dark,
                    "!");
            }
            break;
        }
        case ControlKind::Edit:
        case ControlKind::SimpleComboBox: {
            const bool combo = item.kind == ControlKind::SimpleComboBox;
            // The field of a combo box is 12 dialog units high, 24 pixels with baseY 16, and the
            // list takes the rest. A plain edit fills its whole rectangle.
            const float fieldHeight =
                combo ? std::min(size.y, static_cast<float>(12 * baseY / 8)) : size.y;
            std::string& shown = look.shown[index];
            // The same name in the same PushID scope gives the id InputText will use below, so the
            // field's state can be asked before it is drawn. The two names must stay equal.
            const ImGuiID editId = ImGui::GetID("##edit");
            look.editIds[index] = editId;
            bool activeNow = ImGui::GetActiveID() == editId;
            const bool wantFocus = focused && c.enabled;
            // The program changed the text, or the focus went elsewhere: let go of ImGui's
            // own copy so the field shows the dialog's text.
            if (activeNow && (c.text != shown || !wantFocus)) {
                ImGui::ClearActiveID();
                activeNow = false;
            }
            // While the field is inactive the dialog's text rules; while it is active shown
            // follows what ImGui holds.
            if (!activeNow)
                shown = c.text;
            // Not while the mouse holds another control: its click would be lost to the field.
            if (wantFocus && !activeNow && ImGui::GetActiveID() == 0)
                ImGui::SetKeyboardFocusHere();
            std::vector<char> buffer(std::max(kMinEditBuffer, shown.size() + 1), '\0');
            std::memcpy(buffer.data(), shown.data(), shown.size());
            ImGuiInputTextFlags inputFlags = ImGuiInputTextFlags_CallbackEdit;
            if (item.style & ES_PASSWORD)
                inputFlags |= ImGuiInputTextFlags_Password;
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                                ImVec2(3.0f, std::max(0.0f, (fieldHeight - font) * 0.5f)));
            ImGui::SetNextItemWidth(size.x);
            const bool edited = ImGui::InputText("##edit", buffer.data(), buffer.size(), inputFlags,
                                                 &LimitCallback, &c.limit);
            ImGui::PopStyleVar();
            // The user clicked into the field. The dialog has to take over the focus, or wantFocus
            // would stay false and the next frame would take the field away from ImGui again.
            if (ImGui::IsItemActivated() && !focused)
                frame.actions.push_back(Action(DialogActionKind::Focus, id));
            if (edited) {
                // shown is set to the same text as the action carries. If the dialog accepts it
                // unchanged, the two match on the next frame and typing goes on; if it alters the
                // text, the field is let go and filled anew.
                shown.assign(buffer.data());
                DialogAction a = Action(DialogActionKind::SetText, id);
                a.text = shown;
                frame.actions.push_back(std::move(a));
            }
            // This working copy may hold a password, so it is overwritten before the vector frees
            // it.
            std::fill(buffer.begin(), buffer.end(), '\0');
            if (!combo)
                break;
            // One pixel separates the field from its list. With a height of 100 and a field of 24,
            // the list starts 25 below the top and is 75 high; it never gets less than one row of
            // letters.
            ImGui::SetCursorPos(ImVec2(pos.x, pos.y + fieldHeight + 1));
            DrawEntries(c, ImVec2(size.x, std::max(font, size.y - fieldHeight - 1)), frame);
            break;
        }
        case ControlKind::ListBox: {
            DrawEntries(c, size, frame);
            focusFrame();
            break;
        }
        case ControlKind::DropDownList: {
            ImGui::SetNextItemWidth(size.x);
            // The closed box shows the control's text and not entries[selection], so a control
            // with nothing selected needs no special case.
            if (ImGui::BeginCombo("##drop", c.text.c_str())) {
                for (int e = 0; e < static_cast<int>(c.entries.size()); ++e) {
                    ImGui::PushID(e);
                    const ImVec2 at = ImGui::GetCursorScreenPos();
                    if (ImGui::Selectable("##entry", e == c.selection)) {
                        DialogAction a = Action(DialogActionKind::Select, id);
                        a.index = e;
                        frame.actions.push_back(std::move(a));
                    }
                    ImGui::GetWindowDrawList()->AddText(at, Colour(ImGuiCol_Text),
                                                        c.entries[e].c_str());
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            focusFrame();
            break;
        }
    }
    ImGui::EndDisabled();
}

// ---- Input --------------------------------------------------------------------------------

bool ImGuiDialogView::Intercept(DialogState& dialog, const void* sdlEvent,
                                DialogAction* action) const {
    // Only decides and fills in action; Turn carries it out. When it returns false, action is left
    // as it was and the event is ImGui's.
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    if (e.type != SDL_KEYDOWN)
        return false;
    const SDL_Keycode key = e.key.keysym.sym;
    const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    // A negative focus index means that no control has the focus.
    const ControlState* focused = dialog.focus >= 0 ? &dialog.controls[dialog.focus] : nullptr;
    const bool typing = focused != nullptr && TakesText(*focused);
    switch (key) {
        case SDLK_TAB:
            *action = KeyAction(VK_TAB, shift, false);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            *action = KeyAction(VK_RETURN, false, false);
            return true;
        case SDLK_ESCAPE:
            *action = KeyAction(VK_ESCAPE, false, false);
            return true;
        case SDLK_F1:
            *action = KeyAction(VK_F1, shift, alt);
            return true;
        case SDLK_SPACE:
            // In a text field the space is typed, and with no focus there is nothing to press, so
            // both cases leave the key to ImGui.
            if (typing || focused == nullptr)
                return false;
            *action = KeyAction(VK_SPACE, false, false);
            return true;
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_RIGHT:
            if (focused == nullptr || !SteppedByArrows(*focused))
                return false;
            *action = KeyAction(key == SDLK_UP     ? VK_UP
                                : key == SDLK_DOWN ? VK_DOWN
                                : key == SDLK_LEFT ? VK_LEFT
                                                   : VK_RIGHT,
                                false, false);
            return true;
        default:
            break;
    }
    const bool letter = (key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9);
    // In a text field a letter counts as a mnemonic just with Alt; elsewhere the bare letter is
    // enough.
    if (!letter || (typing && !alt))
        return false;
    // Key codes for letters are lower case, key actions use the upper case codes: s is 18 after a,
    // and A + 18 is S. The digits lie below a in the key codes, so one comparison tells the two
    // groups apart.
    const UINT code = key >= SDLK_a ? static_cast<UINT>('A' + (key - SDLK_a))
                                    : static_cast<UINT>('0' + (key - SDLK_0));
    *action = KeyAction(code, false, alt);
    return true;
}

// Position and buttons change with the events in the order they are handled, and RunFrame hands
// them to ImGui. A button event brings its own position, so a click counts where it was made even
// without a motion event before it.
void ImGuiDialogView::TrackMouse(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    if (e.type == SDL_MOUSEMOTION) {
        mouseX_ = e.motion.x;
        mouseY_ = e.motion.y;
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        mouseX_ = e.button.x;
        mouseY_ = e.button.y;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            mouseButtons_ |= SDL_BUTTON(e.button.button);
        else
            mouseButtons_ &= ~SDL_BUTTON(e.button.button);
    }
}

bool ImGuiDialogView::FocusedEditActive(const DialogState& dialog) {
    if (dialog.focus < 0 || !TakesText(dialog.controls[dialog.focus]))
        return true;  // nothing to type into: the text goes nowhere either way
    const Look* look = LookOf(dialog);
    // An id of 0 means the field has not been drawn. It has to be ruled out because ImGui's active
    // id is also 0 when nothing is active, and the two would compare as equal.
    return static_cast<size_t>(dialog.focus) < look->editIds.size() &&
           look->editIds[dialog.focus] != 0 && ImGui::GetActiveID() == look->editIds[dialog.focus];
}

bool ImGuiDialogView::Apply(DialogState& dialog, const std::vector<DialogAction>& actions) {
    for (const DialogAction& a : actions) {
        // An action may end the dialog or open another one over it. The actions left over were
        // made for the state before that, so they are dropped.
        if (dialog.ended || TopDialog() != &dialog)
            break;
        ApplyDialogAction(dialog, a);
        // The action may have changed texts or the focus, so the next turns draw again before they
        // take input.
        settleFrames_ = kSettleFrames;
    }
    return !dialog.ended;
}

void ImGuiDialogView::Turn(DialogState& dialog) {
    if (SdlBackend::TerminationRequested()) {
        // The system asks the process to end: the dialog is cancelled so its caller can.
        ApplyDialogAction(dialog, Action(DialogActionKind::Close, 0));
        // The dialog may answer the close action without ending, so it is then ended directly.
        if (!dialog.ended)
            EndDialog(dialog.window, IDCANCEL);
        return;
    }
    // After a change ImGui needs a frame or two to catch up (a focus request is carried out
    // on the frame after it is made, a new dialog is hovered only once it has been drawn), so
    // those come first, before any input is taken.
    if (!haveFrame_ || glyphsChanged_ || settleFrames_ > 0) {
        // Counted down before Apply, which sets the count back to its full value if the frame
        // brought an action.
        if (settleFrames_ > 0)
            --settleFrames_;
        if (!Apply(dialog, RunFrame(dialog, true)))
            return;
    }
    bool needFrame = false;
    // One event: the dialog's keyboard rules, or ImGui with a frame of its own for keys and
    // buttons. False once the dialog has ended.
    auto handle = [&](SDL_Event& e) {
        // Comes before anything that may run a frame, so that each frame run for this event sees
        // its position and buttons.
        TrackMouse(&e);
        DialogAction key;
        // A key taken as an action (Alt+S, Space), or by the saver before this dialog opened,
        // may also bring the text it would type; that text belongs to no field.
        if (backend_.DropsTextOfTakenKey(&e))
            return true;
        if (Intercept(dialog, &e, &key)) {
            // Space, digits and letters are the keys here that also produce text. The codes of the
            // arrows lie below 0 and that of F1 above Z, so they fall outside the range, as do
            // Tab, Return and Escape.
            if (key.key == VK_SPACE || (key.key >= '0' && key.key <= 'Z'))
                backend_.KeyTaken();
            // A frame first lets ImGui report what it was given before this key. Text typed just
            // ahead of Return thus reaches the dialog before Return acts on it.
            if (!Apply(dialog, RunFrame(dialog, false)))
                return false;
            ApplyDialogAction(dialog, key);
            settleFrames_ = kSettleFrames;
            needFrame = true;
            return !dialog.ended;
        }
        if (e.type == SDL_QUIT)
            return true;  // a close request of the window: the saver ignores it as well
        // Typed text goes to the focused field, which ImGui makes active a frame after it is
        // asked to; text given to it before then would be dropped.
        if (e.type == SDL_TEXTINPUT || e.type == SDL_KEYDOWN) {  // editing keys too (Ctrl+A)
            // The count is bounded because the field may never become active, for instance when
            // the focused control is disabled.
            for (int i = 0; i < kSettleFrames && !FocusedEditActive(dialog); ++i) {
                if (!Apply(dialog, RunFrame(dialog, false)))
                    return false;
            }
        }
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            // The modifiers the key came with, not those held by now (Ctrl+A is select-all
            // however late the loop reaches it).
            ImGuiIO& io = ImGui::GetIO();
            io.KeyShift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            io.KeyCtrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            io.KeyAlt = (e.key.keysym.mod & KMOD_ALT) != 0;
            io.KeySuper = (e.key.keysym.mod & KMOD_GUI) != 0;
        }
        needFrame = true;
        // These events get a frame each, because ImGui sees just the state at the start of a
        // frame: a press and its release handled together would leave no click. Motion and typed
        // text can wait for the next frame.
        const bool discrete = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP ||
                              e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
        if (discrete && !Apply(dialog, RunFrame(dialog, false)))
            return false;
        return true;
    };
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
        any = true;
        if (!handle(e))
            return;
    }
    if (!any && !needFrame) {
        backend_.RunIdleHook();
        const uint64_t now = SDL_GetTicks64();
        const uint64_t due = NextTimerDeadline();
        // The wait ends at the next timer but lasts at most kIdleWaitMs: a timer due in 25 ms
        // gives 10, one due in 4 gives 4, and one already due gives 0.
        const int64_t untilTick = due == UINT64_MAX ? kIdleWaitMs
                                  : due > now       ? static_cast<int64_t>(due - now)
                                                    : 0;
        const int timeout = static_cast<int>(std::clamp<int64_t>(untilTick, 0, kIdleWaitMs));
        // The event that ends the wait is handled first, then those queued behind it, so order is
        // kept and one presented frame covers them.
        if (SDL_WaitEventTimeout(&e, timeout)) {
            if (!handle(e))
                return;
            while (SDL_PollEvent(&e)) {
                if (!handle(e))
                    return;
            }
        }
    }
    // One presented frame shows the result of the whole batch. With no input a frame still comes
    // once kCaretBlinkMs has passed since the last one.
    if (needFrame || SDL_GetTicks64() - lastFrameMs_ >= kCaretBlinkMs)
        Apply(dialog, RunFrame(dialog, true));
}

}  // namespace qb
