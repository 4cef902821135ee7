// The desktop's dialog view: draws the open dialogs with Dear ImGui over the saver's picture
// and turns the user's mouse and keyboard into the dialog service's actions.
//
// Layout follows the templates: dialog units map to pixels through base units of half the
// base size across and the base size down (a 48th of the display's height, 13 to 28 pixels),
// so every control stands where its template puts it. The letters are as large as the base
// size or, where a static text or a box's label of one line would not fit its rectangle at
// that size, the largest size at which all of the installed templates' do; a static text
// never runs past its rectangle (one of one line's height never wraps, and what still does
// not fit, a long path, is cut off). The font is a Japanese one found through fontconfig; its
// glyphs are those of every installed template's texts plus ASCII, and any text shown later
// (a message, a file name) adds its own glyphs before the next frame.
//
// Keyboard: Tab, Enter, Escape, Alt with a letter, Space on a button and the arrows on radio
// buttons and lists go to the dialog service's keyboard rules; everything else (typing into
// an edit) goes to ImGui. Each key event gets a frame of its own, so quick presses are never
// merged, and what was typed reaches the dialog before a following Enter. Mouse: the pointer's
// place and buttons are what its events say, taken in order, a button event with a frame of
// its own, so a click the loop reaches late still lands where it was made. A dialog is drawn
// before it takes any input, so input that came early is not lost on it.
//
// The cursor shows while a dialog is open. One ImGui context, on the loop's thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/dlg/dialog_view.h"

struct SDL_Window;
struct ImVec2;

namespace qb {

class SdlBackend;

class ImGuiDialogView final : public DialogView {
  public:
    ImGuiDialogView(SdlBackend& backend, SDL_Window* window, void* glContext, int displayHeight);
    ~ImGuiDialogView() override;
    ImGuiDialogView(const ImGuiDialogView&) = delete;
    ImGuiDialogView& operator=(const ImGuiDialogView&) = delete;

    void Opened(DialogState& dialog) override;
    void Closed(DialogState& dialog) override;
    void Turn(DialogState& dialog) override;

    // Draws ImGui's last frame (the open dialogs) into the current OpenGL buffer.
    void RenderLastFrame();
    int BasePixels() const { return basePixels_; }  // dialog units: half of it across, all down
    int FontPixels() const { return fontPixels_; }  // the letters, at most BasePixels()
    // The width in pixels of text on one line in the dialogs' font.
    float TextWidth(const std::string& text) const;
    // True when the label of a static text, check box or radio button of the template fits
    // the width of its rectangle (beside the box for boxes); other kinds clip their own.
    bool LabelFits(const DialogItemTemplate& item) const;
    bool HasJapaneseFont() const { return !fontPath_.empty(); }
    // The screen rectangle of a control of an open dialog in the last frame, for tests that
    // click it; false when it was not drawn.
    bool ControlRect(HWND dialog, int controlId, RECT* rect) const;

  private:
    struct Look;
    struct Frame;
    Look* LookOf(const DialogState& dialog);
    void AddGlyphs(const std::string& text);
    void AddGlyphsOf(const DialogState& dialog);
    void BuildFont();
    // The largest font size up to basePixels_ at which the one-line labels of the templates
    // fit their rectangles.
    void ChooseFontSize(const DialogTemplate* templates, int count);
    bool IsOneLine(const DialogItemTemplate& item) const;  // rectangle lower than two lines
    int BaseX() const { return std::max(1, basePixels_ / 2); }
    std::vector<DialogAction> RunFrame(DialogState& top, bool present);
    void DrawDialog(DialogState& dialog, bool active, Frame& frame);
    void DrawControl(DialogState& dialog, int index, Look& look, Frame& frame);
    void DrawEntries(const ControlState& control, ImVec2 size, Frame& frame);
    bool Apply(DialogState& dialog, const std::vector<DialogAction>& actions);
    bool FocusedEditActive(const DialogState& dialog);
    void TrackMouse(const void* sdlEvent);  // the pointer's place and buttons from an event
    bool Intercept(DialogState& dialog, const void* sdlEvent, DialogAction* action) const;

    SdlBackend& backend_;
    SDL_Window* window_;
    int basePixels_;
    int fontPixels_;
    std::string fontPath_;
    int fontIndex_ = 0;
    std::set<uint32_t> glyphs_;
    bool glyphsChanged_ = true;
    std::vector<uint16_t> ranges_;
    std::vector<Look*> looks_;
    bool haveFrame_ = false;
    uint64_t lastFrameMs_ = 0;
    int settleFrames_ = 0;
    int mouseX_ = 0, mouseY_ = 0;  // the pointer in the window, as its last event left it
    uint32_t mouseButtons_ = 0;    // SDL_BUTTON masks of the buttons held
};

}  // namespace qb
