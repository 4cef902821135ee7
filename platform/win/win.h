// The window service: windows with a window procedure, messages, timers, the message loop,
// modal loops and the clock.
//
// Names and message numbers are the old windowing system's. One thread: every call comes from
// the thread that runs the message loop. A back end (headless or desktop, see backend.h) is
// installed before the first window is created; it supplies input, time, presentation and the
// user's answers to modal boxes.
//
// Timers: SetTimer arms a periodic timer; the loop posts at most one pending WM_TIMER per
// timer, so a slow frame delays the next tick instead of queueing a backlog.
// Modal loops (MessageBox, DialogBox) keep dispatching the messages of every window, the
// owner's WM_TIMER included, until they end; window procedures may therefore be re-entered.
//
// Choices of this implementation:
//   - Window handles are never reused, and no drawing object (platform/gdi) shares a value
//     with a window, so a trace tells them apart; a stale handle is ignored.
//   - The client size of a window is 1..kMaxWindowSize pixels each way.
//   - WM_TIMER is made when GetMessage finds a timer due, never queued ahead, and the timer's
//     next due time is then set to now + interval: at most one WM_TIMER per timer is ever
//     pending. Intervals below kMinTimerInterval (0 included) run at kMinTimerInterval.
//     SetTimer on an invalid window, with id 0, or with a callback fails and returns 0; on an
//     existing id it restarts that timer with the new interval.
//   - GetMessage order: posted messages, then WM_QUIT, then due timers, then input from the
//     back end. An input event for a null window goes to the newest live window.
//   - Traced (when the gdi trace is on) are the calls that are drawing calls of the program:
//     "GetDC h<window>", "ReleaseDC h<window> h<dc>", "MessageBeep <type>" and
//     "MessageBox h<owner> "text" "caption" <type>"; a null caption is written as NULL, and
//     '"', '\\' and control characters in texts as C escapes so each call stays one line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi.h"

namespace qb {

using WPARAM = uint32_t;  // wide enough for a handle value
using LPARAM = int32_t;   // MAKELPARAM(low, high) packs two 16-bit values
using LRESULT = int32_t;
using HWND = TypedHandle<struct WindowTag>;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<uint32_t>(low) & 0xFFFFu) |
                               ((static_cast<uint32_t>(high) & 0xFFFFu) << 16));
}
constexpr int16_t LOWORD_S(LPARAM v) {
    return static_cast<int16_t>(v & 0xFFFF);
}
constexpr int16_t HIWORD_S(LPARAM v) {
    return static_cast<int16_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFF);
}

// ---- Messages -----------------------------------------------------------------------------

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;  // wParam 0 = WA_INACTIVE
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;   // wParam: the HDC value
constexpr UINT WM_ACTIVATEAPP = 0x001C;  // wParam 0 = deactivated
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;  // wParam: SC_*
constexpr UINT WM_TIMER = 0x0113;       // wParam: timer id
constexpr UINT WM_MOUSEMOVE = 0x0200;   // lParam: MAKELPARAM(x, y)
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_NEXTDLGCTL = 0x0028;

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_CLOSE = 0xF060;

constexpr UINT MB_OK = 0x0000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr int kMaxWindowSize = 16384;         // largest client width or height
constexpr UINT kMinTimerInterval = 1;         // milliseconds; shorter intervals are raised to this
constexpr size_t kMaxPostedMessages = 10000;  // PostMessage fails while the queue is this full

// ---- Windows ------------------------------------------------------------------------------

// Creates a top-level window whose client area is width x height pixels, with a surface of
// the display's depth, and sends it WM_CREATE. Returns a null handle on failure (or when the
// procedure answers WM_CREATE with -1, after which the window is destroyed).
HWND CreateAppWindow(const char* className, WNDPROC procedure, int width, int height);
BOOL DestroyWindow(HWND window);  // sends WM_DESTROY, then frees the window and its timers
BOOL IsWindow(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);  // (0, 0, width, height)
HDC GetDC(HWND window);                       // a device context on the client area
int ReleaseDC(HWND window, HDC dc);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ShowCursor(BOOL show);  // counts shows and hides; the cursor shows while the count >= 0
// Shows a created window: the first call sends WM_ERASEBKGND with a DC on the client area
// (wParam = the HDC value), as the old system does when a window first appears.
BOOL ShowAppWindow(HWND window);
// Copies the window's class name (at most size - 1 bytes); returns the bytes copied.
int GetClassName(HWND window, char* buffer, int size);

// ---- Messages and the loop ----------------------------------------------------------------

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// A message number from 0xC000 to 0xFFFF unique to name (names compare case-insensitively),
// the same for every call with that name; 0 for a null or empty name or when all are taken.
UINT RegisterWindowMessage(const char* name);
// Waits for the next message (input from the back end, posted messages, due timers).
// Returns FALSE on WM_QUIT, and also when nothing can ever arrive (no timer, no message, and a
// back end that reports no more input), so a loop never waits forever.
BOOL GetMessage(MSG* msg);
BOOL PeekMessage(MSG* msg);  // no wait; FALSE when nothing is pending
LRESULT DispatchMessage(const MSG* msg);
int RunMessageLoop();  // GetMessage/DispatchMessage until WM_QUIT; returns its exit code

// ---- Timers and clock ---------------------------------------------------------------------

// Returns the id (non-zero) on success, 0 on failure. The callback form is not supported.
UINT SetTimer(HWND window, UINT id, UINT milliseconds, void* callback);
BOOL KillTimer(HWND window, UINT id);
uint32_t GetTickCount();    // milliseconds of the back end's clock
int64_t GetClockSeconds();  // the current time in seconds (the C library's time())

// ---- Modal boxes and sounds ---------------------------------------------------------------

// A modal message box: runs a nested loop that keeps dispatching every window's messages
// until the user answers; returns the id of the button chosen (IDOK for MB_OK).
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);

// ---- Service state for tests and apps -----------------------------------------------------

// Runs one turn of a modal loop: dispatches pending messages and due timers without waiting.
// Used by modal loops of the dialog service. WM_QUIT is left for the outer loop.
void PumpPendingMessages();
// True while a modal loop (MessageBox, DialogBox) is running.
bool InModalLoop();
void BeginModalLoop();  // marks a modal loop as running (nests); the dialog service calls it
void EndModalLoop();    // ends the innermost one
// The back-end clock time at which the next timer falls due; UINT64_MAX without timers.
uint64_t NextTimerDeadline();
// Drops every posted message and a pending WM_QUIT (between runs of a session).
void DiscardPendingMessages();
// The surface holding a window's client area, for back ends and tests; 0 for an invalid window.
SurfaceId GetWindowSurface(HWND window);

}  // namespace qb
