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
#pragma once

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
BOOL ShowCursor(BOOL show);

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
// Waits for the next message (input from the back end, posted messages, due timers).
// Returns FALSE on WM_QUIT.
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
// Used by modal loops of the dialog service.
void PumpPendingMessages();
// True while a modal loop (MessageBox, DialogBox) is running.
bool InModalLoop();

}  // namespace qb
