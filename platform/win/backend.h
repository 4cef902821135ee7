// The contract between the window service and a back end (headless or desktop).
//
// The window service keeps the windows, the message queue and the timers; a back end supplies
// what depends on the machine: the clock, waiting for input, presenting a window's surface,
// the display size, the user's answer to a message box, and beeps. Exactly one back end is
// installed per process, before the first window is created.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace qb {

struct InputEvent {
    HWND window;
    UINT message;  // WM_KEYDOWN, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_ACTIVATE, ...
    WPARAM wParam;
    LPARAM lParam;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual uint64_t NowMilliseconds() = 0;
    // Seconds of the wall clock (what the C library's time() would give).
    virtual int64_t NowSeconds() = 0;
    // Waits until an input event arrives or the clock reaches deadline (milliseconds of
    // NowMilliseconds; UINT64_MAX waits for input only). Returns true with *event filled when
    // an event arrived. A virtual clock simply advances to the deadline. With deadline
    // UINT64_MAX, returning false means no input will ever come (a scripted user who has run
    // out); GetMessage then returns FALSE instead of waiting forever. A real back end keeps
    // waiting instead.
    virtual bool WaitForInput(uint64_t deadline, InputEvent* event) = 0;
    // Called after a drawing call that changed the window's surface (a block transfer to a
    // window DC): the back end shows the surface. The window may be in WM_DESTROY.
    virtual void PresentWindow(HWND window, SurfaceId surface) = 0;
    // Answers a message box: shows it (desktop) or asks the scripted user (headless). Must
    // call PumpPendingMessages() while it waits so the owner's timers keep running.
    virtual int RunMessageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
    virtual void Beep(UINT type) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
};

void InstallBackend(Backend* backend);  // not owned; must outlive every window
Backend* CurrentBackend();

}  // namespace qb
