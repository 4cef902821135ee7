/*
 * Shows one help document at a time in an ImGui window, with links, pictures and a way back.
 * ShowHelpWindow loads a document and picks its topic; DrawHelpWindow then draws one frame of that
 * topic, wrapping its text to the window. Presses on links and buttons go through Go and Back,
 * whose change of topic shows in the next frame. The functions share the single state object
 * returned by Help, so a new document replaces the old one. Opening, drawing and closing may
 * create or delete textures and so need the OpenGL context current.
 */
#include "platform/sdl/help_view.h"

#include <SDL_opengl.h>
#include <imgui.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/dlg/dialog_view.h"
#include "platform/dlg/utf8.h"
#include "platform/headless/png_io.h"

namespace qb {

namespace {

constexpr int kMaxPictureSide = 2048;  // larger pictures are not shown
constexpr float kMargin = 8.0f;
constexpr const char* kCannotOpen = "ヘルプ ファイルを開けません。\n\n";
constexpr const char* kHelpCaption = "ヘルプ";

struct Picture {
    GLuint texture = 0;
    int width = 0, height = 0;
};

// While the window is open with a non-empty document, topic is a valid index into document.topics;
// the drawing code uses it unchecked. The entries of history index the same document, so both must
// be reset whenever the document is replaced.
struct HelpWindow {
    bool open = false;
    bool placed = false;     // the window's first place is set once per opening
    bool scrollTop = false;  // a new topic starts at its top
    HelpDocument document;
    int topic = 0;
    std::vector<int> history;  // topics before the current one, for "戻る"
    std::map<std::string, Picture> pictures;
    ImVec2 min, max;  // the window's rectangle in the last frame
};

HelpWindow& Help() {
    static HelpWindow help;
    return help;
}

// Pictures are cached by name without their directory, so this must run before another document
// takes over, or a picture of the same name would show the old image.
void FreePictures() {
    for (auto& [name, picture] : Help().pictures)
        if (picture.texture != 0)
            glDeleteTextures(1, &picture.texture);
    Help().pictures.clear();
}

// The picture's texture, loaded on first use; a texture of 0 when it cannot be read.
const Picture& PictureOf(const std::string& name) {
    HelpWindow& h = Help();
    // Failed loads are cached too, with texture 0, so an unreadable file is not opened again on
    // every frame.
    const auto found = h.pictures.find(name);
    if (found != h.pictures.end())
        return found->second;
    Picture picture;
    RgbImage image;
    std::string error;
    if (ReadPngRgb(h.document.directory + "/" + name, &image, &error) && image.width > 0 &&
        image.height > 0 && image.width <= kMaxPictureSide && image.height <= kMaxPictureSide) {
        glGenTextures(1, &picture.texture);
        glBindTexture(GL_TEXTURE_2D, picture.texture);
        // No mipmaps are uploaded, and OpenGL's default minifying filter needs them; without this
        // setting the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // RGB rows are packed without padding: a row 5 pixels wide takes 15 bytes, where the
        // default alignment of 4 would make OpenGL step 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image.width, image.height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, image.rgb.data());
        picture.width = image.width;
        picture.height = image.height;
    }
    // References to std::map elements survive later insertions, so the result stays valid until
    // FreePictures.
    return h.pictures.emplace(name, picture).first->second;
}

// Ignores an index outside the document and the current topic itself, so pressing a link to the
// page already shown adds no step to the history.
void Go(int topic) {
    HelpWindow& h = Help();
    if (topic < 0 || topic >= static_cast<int>(h.document.topics.size()) || topic == h.topic)
        return;
    h.history.push_back(h.topic);
    h.topic = topic;
    h.scrollTop = true;
}

// The topic being left is not recorded, so there is no way forward again.
void Back() {
    HelpWindow& h = Help();
    if (h.history.empty())
        return;
    h.topic = h.history.back();
    h.history.pop_back();
    h.scrollTop = true;
}

// Marks that may end a line but should not start one.
bool IsClosingMark(const std::string& c) {
    static const char* const marks[] = {"、", "。", "，", "．", "」", "』", "）", "！", "？",
                                        "・", ",",  ".",  ")",  "!",  "?",  ":",  ";"};
    for (const char* m : marks)
        if (c == m)
            return true;
    return false;
}

// Any single ASCII byte except the blank counts, punctuation included, so "3.5" or "(a)" is kept
// together like a word.
bool IsWordByte(const std::string& c) {
    return c.size() == 1 && c[0] != ' ' && static_cast<unsigned char>(c[0]) < 0x80;
}

// The lines of text no wider than width in the current font: the text's own line ends, then
// between two characters (Japanese has no blanks), but never inside a word of Latin letters
// and digits when it can go before it; a closing mark stays on the line of the character
// before it, and a blank at a break is dropped.
std::vector<std::string> WrapLines(const std::string& text, float width) {
    std::vector<std::string> lines;
    for (const std::string_view part : SplitLines(text)) {
        const std::string source(part);
        std::string line;
        float lineWidth = 0.0f;
        size_t word = std::string::npos;  // in line: where its last Latin word starts
        bool wrapped = false;
        for (size_t i = 0; i < source.size();) {
            const size_t n = CharacterLength(source, i);
            const std::string c = source.substr(i, n);
            i += n;
            const float w = ImGui::CalcTextSize(c.c_str(), c.c_str() + c.size()).x;
            // One closing mark may hang past the edge; a second one breaks.
            const bool hangs = IsClosingMark(c) && lineWidth <= width;
            // An empty line takes any character, so one wider than width does not leave an empty
            // line before it.
            if (!line.empty() && lineWidth + w > width && !hangs) {
                if (c == " ")
                    continue;  // the break takes the blank's place
                // A word is moved whole only when something stands before it. With characters 10
                // wide and width 50, "ab cdef" overflows at "e" with word = 3: "ab " is pushed and
                // "cd" starts the next line. "abcdef" has word = 0 and is cut into "abcde" and
                // "f".
                const bool inWord = IsWordByte(c) && word != std::string::npos && word > 0;
                const size_t cut = inWord ? word : line.size();
                lines.push_back(line.substr(0, cut));
                wrapped = true;
                line = line.substr(cut);
                // The part carried over is measured again, since lineWidth still covers the text
                // just pushed.
                lineWidth = ImGui::CalcTextSize(line.c_str(), line.c_str() + line.size()).x;
                word = line.empty() ? std::string::npos : 0;
            }
            if (line.empty() && c == " " && wrapped)
                continue;
            if (IsWordByte(c)) {
                if (word == std::string::npos)
                    word = line.size();
            } else {
                word = std::string::npos;
            }
            line += c;
            lineWidth += w;
        }
        // Pushed even when empty, so a blank line in the source stays a blank line on screen.
        lines.push_back(line);
    }
    return lines;
}

// The window's first place: beside the centred dialogs when there is room, else over the
// left part of the screen.
void PlaceWindow(int fontPixels) {
    const ImGuiIO& io = ImGui::GetIO();
    const int baseX = std::max(1, fontPixels / 2);
    float dialogWidth = 0.0f;
    for (int i = 0; i < OpenDialogCount(); ++i) {
        const RECT r =
            MapDialogUnits(0, 0, OpenDialogAt(i)->dialogTemplate->cx, 0, baseX, fontPixels);
        dialogWidth = std::max(dialogWidth, static_cast<float>(r.right));
    }
    // The free space on one side of a centred dialog, less two margins. On a screen 1280 wide with
    // 16-pixel text, a dialog of 480 leaves 400 - 16 = 384, above the minimum of 14 * 16 = 224, so
    // it is used. A dialog of 1000 leaves only 124, so the width becomes max(512, 320) = 512.
    const float beside = (io.DisplaySize.x - dialogWidth) * 0.5f - 2.0f * kMargin;
    const float width =
        beside >= 14.0f * static_cast<float>(fontPixels)
            ? beside
            : std::min(io.DisplaySize.x - 2.0f * kMargin,
                       std::max(io.DisplaySize.x * 0.4f, 20.0f * static_cast<float>(fontPixels)));
    // These calls affect only the next Begin; as the caller runs this once per opening, the user
    // can move and resize the window afterwards.
    ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width, io.DisplaySize.y - 2.0f * kMargin), ImGuiCond_Always);
}

// A line of a link: drawn in the link colour, underlined while hovered; true when pressed.
bool LinkLine(const std::string& line, bool live) {
    const ImVec4 colour = live ? ImVec4(0.05f, 0.25f, 0.75f, 1.0f) : ImVec4(0.5f, 0.5f, 0.5f, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
    ImGui::PopStyleColor();
    if (!live || !ImGui::IsItemHovered())
        return false;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(a.x, b.y), b, ImGui::GetColorU32(colour));
    return ImGui::IsMouseClicked(0);
}

// Acts when the mouse goes down, as LinkLine does; the result of SmallButton, which comes on
// release, is ignored.
bool PressedButton(const char* label, bool enabled) {
    ImGui::BeginDisabled(!enabled);
    ImGui::SmallButton(label);
    const bool pressed = enabled && ImGui::IsItemHovered() && ImGui::IsMouseClicked(0);
    ImGui::EndDisabled();
    return pressed;
}

void DrawTopic() {
    HelpWindow& h = Help();
    const HelpTopic& topic = h.document.topics[h.topic];
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    ImGui::TextUnformatted(topic.title.c_str());
    ImGui::Separator();
    ImGui::Spacing();
    // Target of the link pressed in this frame, or -1. Go is called once, after all blocks are
    // drawn.
    int go = -1;
    for (const HelpBlock& block : topic.blocks) {
        switch (block.kind) {
            case HelpBlock::Kind::Paragraph:
                for (const std::string& line : WrapLines(block.text, width))
                    ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
                ImGui::Spacing();
                break;
            case HelpBlock::Kind::Link: {
                // A link whose target is not found gives a negative index; it is drawn grey and
                // cannot be pressed.
                const int target = FindHelpTopic(h.document, block.target);
                for (const std::string& line : WrapLines("→ " + block.text, width))
                    if (LinkLine(line, target >= 0))
                        go = target;
                break;
            }
            case HelpBlock::Kind::Picture: {
                const Picture& picture = PictureOf(block.target);
                if (picture.texture != 0) {
                    ImGui::Image(
                        reinterpret_cast<ImTextureID>(static_cast<intptr_t>(picture.texture)),
                        ImVec2(static_cast<float>(picture.width),
                               static_cast<float>(picture.height)));
                }
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.35f, 0.35f, 0.35f, 1.0f));
                // When the picture cannot be shown, its text stands in for it, in brackets.
                for (const std::string& line :
                     WrapLines(picture.texture != 0 ? block.text : "[" + block.text + "]", width))
                    ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
                ImGui::PopStyleColor();
                ImGui::Spacing();
                break;
            }
        }
    }
    if (go >= 0)
        Go(go);
}

}  // namespace

BOOL ShowHelpWindow(HWND window, const std::string& path, UINT command, DWORD data) {
    HelpWindow& h = Help();
    if (command == HELP_QUIT) {
        CloseHelpWindow();
        return TRUE;
    }
    // Loaded into a local first, so a failure leaves a help window that is already open as it was.
    HelpDocument document;
    if (!LoadHelpFile(path, &document)) {
        const std::string text = kCannotOpen + path;
        MessageBox(window, text.c_str(), kHelpCaption, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    FreePictures();
    h.document = std::move(document);
    // A negative result, meaning no matching topic, falls back to topic 0, the one the index
    // button leads to.
    h.topic = std::max(0, HelpTopicFor(h.document, command, data));
    h.history.clear();
    h.scrollTop = true;
    // A window already on screen keeps the place and size the user gave it.
    if (!h.open)
        h.placed = false;
    h.open = true;
    return TRUE;
}

bool HelpWindowOpen() {
    return Help().open;
}

// Uses the rectangle stored by the last drawn frame. A press that began inside counts until the
// button is released, so dragging the window or its scroll bar past the edge still belongs to the
// help window.
bool HelpWindowHasMouse() {
    const HelpWindow& h = Help();
    if (!h.open)
        return false;
    const ImGuiIO& io = ImGui::GetIO();
    auto inside = [&](ImVec2 p) {
        return p.x >= h.min.x && p.x < h.max.x && p.y >= h.min.y && p.y < h.max.y;
    };
    return inside(io.MousePos) || (io.MouseDown[0] && inside(io.MouseClickedPos[0]));
}

// Passes on the text of the whole document, not just the current topic, and nothing while the
// window is closed.
void ForEachHelpText(const std::function<void(const std::string&)>& add) {
    const HelpWindow& h = Help();
    if (!h.open)
        return;
    // The characters the drawing code adds itself: caption, button labels, link arrow and
    // brackets. A new fixed label must be added here as well.
    add("ヘルプ - 目次戻る→[]");
    for (const HelpTopic& topic : h.document.topics) {
        add(topic.title);
        for (const HelpBlock& block : topic.blocks)
            add(block.text);
    }
}

void DrawHelpWindow(int fontPixels) {
    HelpWindow& h = Help();
    if (!h.open || h.document.topics.empty())
        return;
    if (!h.placed) {
        PlaceWindow(fontPixels);
        h.placed = true;
    }
    bool open = true;
    // ImGui takes the window's identity from the part after "###" only, so the visible title can
    // follow the topic without creating a new window.
    const std::string title =
        std::string(kHelpCaption) + " - " + h.document.topics[h.topic].title + "###qbhelp";
    if (ImGui::Begin(title.c_str(), &open,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        h.min = ImGui::GetWindowPos();
        h.max = ImVec2(h.min.x + ImGui::GetWindowSize().x, h.min.y + ImGui::GetWindowSize().y);
        // Presses are only noted here and applied after DrawTopic, so title, buttons and text of
        // one frame belong to the same topic.
        const bool toIndex = PressedButton("目次", h.topic != 0);
        ImGui::SameLine();
        const bool back = PressedButton("戻る", !h.history.empty());
        ImGui::Separator();
        ImGui::BeginChild("##topic");
        // Must come after BeginChild, because SetScrollY acts on the current window and it is the
        // child that scrolls.
        if (h.scrollTop) {
            ImGui::SetScrollY(0.0f);
            h.scrollTop = false;
        }
        DrawTopic();
        ImGui::EndChild();
        if (toIndex)
            Go(0);
        if (back)
            Back();
    }
    // ImGui requires End even when Begin returned false.
    ImGui::End();
    if (!open)
        CloseHelpWindow();
}

// Leaves placed and topic alone, since ShowHelpWindow sets both when it opens the window again.
// The zeroed rectangle contains no point.
void CloseHelpWindow() {
    HelpWindow& h = Help();
    FreePictures();
    h.open = false;
    h.document = HelpDocument();
    h.history.clear();
    h.min = h.max = ImVec2(0.0f, 0.0f);
}

}  // namespace qb
