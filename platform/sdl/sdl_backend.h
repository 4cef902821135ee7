// The desktop back end: one topmost full-screen SDL2 window on the primary display, drawn
// with OpenGL, that shows the saver window's surface and the open dialogs over it.
//
// Presenting: after every block transfer into the window's DC the window service calls
// PresentWindow, which converts the surface's raw pixels to RGB, uploads them and shows them
// at once (one present per transfer), with the open dialogs drawn on top.
//
// Input: SDL events become the window messages the saver and DefaultSaverProc see: key down
// (WM_KEYDOWN, WM_SYSKEYDOWN with Alt), mouse buttons, mouse motion with absolute positions,
// and WM_ACTIVATE WA_INACTIVE when the window loses the focus it had; the first message is a
// WM_MOUSEMOVE at the pointer's position when the window opened. A close request of the
// window becomes WM_SYSCOMMAND SC_CLOSE, which the saver ignores. SIGINT and SIGTERM cancel an
// open dialog and then post WM_QUIT, so the message loop ends and the host destroys the window
// in order (WM_DESTROY), without asking for the password. While a dialog is open its view
// (imgui_dialog_view.h) takes every event instead.
//
// Time: WaitForInput waits for SDL events with SDL_WaitEventTimeout until the next timer is
// due; no timer thread. Message boxes are dialogs of the dialog service (DialogMessageBox).
//
// One instance per process, on the thread of the message loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/backend.h"

namespace qb {

class ImGuiDialogView;

class SdlBackend final : public Backend {
  public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window over the primary display, hides the cursor, and installs the dialog
    // view. False, with the reason in *error, when there is no display or no OpenGL.
    bool Open(std::string* error);
    void Close();                                // also done by the destructor
    int DisplayWidth() const { return width_; }  // the client size, in pixels
    int DisplayHeight() const { return height_; }

    uint64_t NowMilliseconds() override;
    int64_t NowSeconds() override;
    bool WaitForInput(uint64_t deadline, InputEvent* event) override;
    void PresentWindow(HWND window, SurfaceId surface) override;
    int RunMessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    void Beep(UINT type) override;
    void SetCursorVisible(bool visible) override;

    // ---- For the dialog view and tests -------------------------------------------------
    // Draws the last presented surface and, when drawDialogs, ImGui's last frame over it,
    // then shows the result.
    void Render(bool drawDialogs);
    // Renders the current picture again and reads it back from OpenGL: RGB triples, rows
    // top to bottom, DisplayWidth() x DisplayHeight().
    bool CaptureWindow(std::vector<uint8_t>* rgb);
    // Called on the loop's thread whenever the back end or a dialog is about to wait for
    // input, so an in-process test can look at the state and push SDL events.
    void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
    void RunIdleHook();
    int PresentCount() const { return presents_; }
    RECT WindowBounds() const;  // the SDL window on the screen, in pixels
    // The dialog view, for tests that measure its layout; nullptr while closed.
    const ImGuiDialogView* Dialogs() const { return view_.get(); }
    // Where the view drew a control of an open dialog in its last frame.
    bool DialogControlRect(HWND dialog, int controlId, RECT* rect) const;
    bool CursorRequested() const { return cursorVisible_; }  // what the window service asked
    // True once SIGINT or SIGTERM arrived; the dialog view cancels its dialog then.
    static bool TerminationRequested();
    // Shows or hides the cursor as the window service asked, or shows it while forced.
    void ForceCursor(bool shown);
    // The text a key types comes as an event right after its key down. A key taken as a
    // command (by the saver, which it wakes, or by a dialog) marks that text, so it is typed
    // into no field, not even into the password prompt the key opened. Every event polled goes
    // through DropsTextOfTakenKey, which is true for that text and clears the mark.
    void KeyTaken() { keyTaken_ = true; }
    bool DropsTextOfTakenKey(const void* sdlEvent);

  private:
    bool Translate(const void* sdlEvent, InputEvent* event);
    void DrawScene(bool drawDialogs);  // into the back buffer, not shown yet
    void UploadSurface(SurfaceId surface);

    struct Gl;
    std::unique_ptr<Gl> gl_;
    std::unique_ptr<ImGuiDialogView> view_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgb_;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool haveFrame_ = false;
    bool hadFocus_ = false;
    bool cursorVisible_ = true;
    bool cursorForced_ = false;
    int presents_ = 0;
    LPARAM startPointer_ = 0;
    bool startPointerPending_ = false;
    bool keyTaken_ = false;
    std::function<void()> idleHook_;
    uint32_t audioDevice_ = 0;
};

}  // namespace qb
