// The window service: the window table, the posted-message queue, timers, the message loop,
// modal boxes and the clock, over the installed back end.
//
// Window procedures may create and destroy windows, post messages and open modal boxes while
// they run, so no reference into the tables below is held across a call of a procedure: every
// step looks its window up again by handle.
#include "platform/win/win.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/dlg/dialog.h"
#include "platform/win/backend.h"

namespace qb {

namespace {

struct Window {
    HWND handle;
    bool alive = false;
    bool destroying = false;  // WM_DESTROY is being handled; further DestroyWindow calls fail
    bool shown = false;
    std::string className;
    WNDPROC procedure = nullptr;
    int width = 0, height = 0;
    SurfaceId surface = 0;
    std::vector<HDC> dcs;  // device contexts handed out by GetDC and not yet released
};

struct Timer {
    HWND window;
    UINT id;
    UINT interval;
    uint64_t due;
};

// The live windows in the order they were made; a destroyed window leaves the table.
std::vector<Window> g_windows;
std::deque<MSG> g_posted;
std::vector<Timer> g_timers;
bool g_quitPending = false;
int g_quitCode = 0;
int g_modalDepth = 0;
int g_cursorCount = 0;

Window* Find(HWND window) {
    if (!window)
        return nullptr;
    for (Window& w : g_windows) {
        if (w.handle == window)
            return w.alive ? &w : nullptr;
    }
    return nullptr;
}

// A handle value for a new window that no drawing object takes while the window lives, so that
// a trace names windows and drawing objects apart.
uint32_t NewWindowHandleValue() {
    return ReserveHandleValue();
}

uint64_t Now() {
    Backend* backend = CurrentBackend();
    return backend ? backend->NowMilliseconds() : 0;
}

std::string HandleText(Handle h) {
    return "h" + std::to_string(h.value);
}

// A text as a double-quoted trace token; a null pointer is NULL.
std::string QuotedText(const char* text) {
    if (text == nullptr)
        return "NULL";
    std::string out = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// The newest live window, which receives input events that name no window.
HWND NewestWindow() {
    for (size_t i = g_windows.size(); i > 0; --i) {
        if (g_windows[i - 1].alive)
            return g_windows[i - 1].handle;
    }
    return HWND();
}

// Makes the WM_TIMER of the earliest timer due at now, re-arming it; false when none is due.
// Timers due at the same time come in the order they were set.
bool TakeDueTimer(uint64_t now, MSG* msg) {
    Timer* best = nullptr;
    for (Timer& t : g_timers) {
        if (t.due <= now && (best == nullptr || t.due < best->due))
            best = &t;
    }
    if (best == nullptr)
        return false;
    best->due = now + best->interval;
    *msg = MSG{best->window, WM_TIMER, best->id, 0};
    return true;
}

enum class Pending { None, Message, Quit };

// Takes the oldest posted message, else a WM_QUIT that PostQuitMessage left pending.
Pending TakePending(MSG* msg) {
    if (!g_posted.empty()) {
        *msg = g_posted.front();
        g_posted.pop_front();
        return Pending::Message;
    }
    if (g_quitPending) {
        g_quitPending = false;
        *msg = MSG{HWND(), WM_QUIT, static_cast<WPARAM>(g_quitCode), 0};
        return Pending::Quit;
    }
    return Pending::None;
}

void WindowSurfaceChanged(SurfaceId surface) {
    Backend* backend = CurrentBackend();
    if (backend == nullptr || surface == 0)
        return;
    for (const Window& w : g_windows) {
        if (w.alive && w.surface == surface) {
            backend->PresentWindow(w.handle, surface);
            return;
        }
    }
}

}  // namespace

// ---- Windows ------------------------------------------------------------------------------

HWND CreateAppWindow(const char* className, WNDPROC procedure, int width, int height) {
    if (procedure == nullptr || width < 1 || height < 1 || width > kMaxWindowSize ||
        height > kMaxWindowSize)
        return HWND();
    const SurfaceId surface = CreateWindowSurface(width, height);
    if (surface == 0)
        return HWND();
    const HWND window(NewWindowHandleValue());
    if (!window) {
        DestroyWindowSurface(surface);
        return HWND();
    }
    SetWindowSurfaceChangedHook(&WindowSurfaceChanged);

    Window w;
    w.handle = window;
    w.alive = true;
    w.className = className ? className : "";
    w.procedure = procedure;
    w.width = width;
    w.height = height;
    w.surface = surface;
    g_windows.push_back(std::move(w));

    if (SendMessage(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return HWND();
    }
    return IsWindow(window) ? window : HWND();
}

BOOL DestroyWindow(HWND window) {
    Window* w = Find(window);
    if (w == nullptr || w->destroying)
        return FALSE;
    w->destroying = true;
    SendMessage(window, WM_DESTROY, 0, 0);

    w = Find(window);  // the procedure may have grown the table
    std::erase_if(g_timers, [&](const Timer& t) { return t.window == window; });
    std::erase_if(g_posted, [&](const MSG& m) { return m.hwnd == window; });
    for (HDC dc : w->dcs)
        ReleaseWindowDC(dc);  // a procedure that forgot a ReleaseDC leaks nothing
    DestroyWindowSurface(w->surface);
    ReleaseHandleValue(window.value);
    std::erase_if(g_windows, [&](const Window& x) { return x.handle == window; });
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return Find(window) != nullptr ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    const Window* w = Find(window);
    if (w == nullptr || rect == nullptr)
        return FALSE;
    *rect = RECT{0, 0, w->width, w->height};
    return TRUE;
}

HDC GetDC(HWND window) {
    if (GdiTraceEnabled())
        TraceLine("GetDC " + HandleText(window));
    Window* w = Find(window);
    if (w == nullptr)
        return HDC();
    const HDC dc = CreateWindowDC(w->surface);
    if (dc)
        w->dcs.push_back(dc);
    return dc;
}

int ReleaseDC(HWND window, HDC dc) {
    if (GdiTraceEnabled())
        TraceLine("ReleaseDC " + HandleText(window) + " " + HandleText(dc));
    Window* w = Find(window);
    if (w == nullptr)
        return 0;
    const auto it = std::find(w->dcs.begin(), w->dcs.end(), dc);
    if (it == w->dcs.end())
        return 0;  // not a DC of this window
    w->dcs.erase(it);
    return ReleaseWindowDC(dc) ? 1 : 0;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0u) == SC_CLOSE)
                SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_ERASEBKGND:
            return 0;  // no class brush: the surface keeps what it holds
        default:
            return 0;
    }
}

BOOL ShowCursor(BOOL show) {
    g_cursorCount += show ? 1 : -1;
    Backend* backend = CurrentBackend();
    if (backend != nullptr)
        backend->SetCursorVisible(g_cursorCount >= 0);
    return g_cursorCount;
}

BOOL ShowAppWindow(HWND window) {
    Window* w = Find(window);
    if (w == nullptr)
        return FALSE;
    if (w->shown)
        return TRUE;
    w->shown = true;
    // The system's own DC, not one the program asked for: made and ended without tracing.
    const HDC dc = CreateWindowDC(w->surface);
    if (dc) {
        SendMessage(window, WM_ERASEBKGND, dc.value, 0);
        ReleaseWindowDC(dc);
    }
    return TRUE;
}

int GetClassName(HWND window, char* buffer, int size) {
    const Window* w = Find(window);
    if (w == nullptr || buffer == nullptr || size <= 0)
        return 0;
    const size_t n = std::min(w->className.size(), static_cast<size_t>(size - 1));
    w->className.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// ---- Messages and the loop ----------------------------------------------------------------

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsDialogWindow(window))
        return SendDialogMessage(window, message, wParam, lParam);
    const Window* w = Find(window);
    if (w == nullptr)
        return 0;
    return w->procedure(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsDialogWindow(window))
        return PostDialogMessage(window, message, wParam, lParam);
    if (window && Find(window) == nullptr)
        return FALSE;
    if (g_posted.size() >= kMaxPostedMessages)
        return FALSE;
    g_posted.push_back(MSG{window, message, wParam, lParam});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    g_quitPending = true;
    g_quitCode = exitCode;
}

UINT RegisterWindowMessage(const char* name) {
    static std::vector<std::string> registered;  // index i is message 0xC000 + i
    constexpr size_t kRegisteredMessages = 0x4000;
    if (name == nullptr || *name == '\0')
        return 0;
    auto lower = [](std::string text) {
        for (char& c : text)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return text;
    };
    const std::string key = lower(name);
    const auto it = std::find(registered.begin(), registered.end(), key);
    if (it != registered.end())
        return 0xC000u + static_cast<UINT>(it - registered.begin());
    if (registered.size() >= kRegisteredMessages)
        return 0;
    registered.push_back(key);
    return 0xC000u + static_cast<UINT>(registered.size() - 1);
}

BOOL GetMessage(MSG* msg) {
    if (msg == nullptr)
        return FALSE;
    for (;;) {
        const Pending pending = TakePending(msg);
        if (pending != Pending::None)
            return pending == Pending::Message ? TRUE : FALSE;
        Backend* backend = CurrentBackend();
        const uint64_t now = Now();
        const uint64_t deadline = NextTimerDeadline();
        // Input before a due timer, as on the old system, where WM_TIMER comes only when no
        // other message waits: a window slower than its timer still gets its keys. With a
        // timer due, the back end is asked only for what has arrived by now.
        InputEvent event{};
        const bool input =
            backend != nullptr && backend->WaitForInput(deadline <= now ? now : deadline, &event);
        if (!input && TakeDueTimer(Now(), msg))
            return TRUE;
        if (backend == nullptr)
            return FALSE;  // nothing could ever arrive
        if (input) {
            const HWND target = event.window ? event.window : NewestWindow();
            if (Find(target) != nullptr) {
                *msg = MSG{target, event.message, event.wParam, event.lParam};
                return TRUE;
            }
        } else if (deadline == UINT64_MAX) {
            *msg = MSG{HWND(), WM_QUIT, 0, 0};
            return FALSE;  // the back end will never deliver anything: do not spin
        }
    }
}

BOOL PeekMessage(MSG* msg) {
    if (msg == nullptr)
        return FALSE;
    if (TakePending(msg) != Pending::None)
        return TRUE;
    return TakeDueTimer(Now(), msg) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr)
        return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

int RunMessageLoop() {
    MSG msg{};
    while (GetMessage(&msg))
        DispatchMessage(&msg);
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

void PumpPendingMessages() {
    // Only what is pending now: messages posted by the handlers run here wait for the next
    // turn, so a handler that posts to itself cannot keep one turn going for ever.
    for (size_t n = g_posted.size(); n > 0 && !g_posted.empty(); --n) {
        const MSG msg = g_posted.front();
        g_posted.pop_front();
        DispatchMessage(&msg);
    }
    const uint64_t now = Now();
    std::vector<std::pair<HWND, UINT>> due;
    for (const Timer& t : g_timers) {
        if (t.due <= now)
            due.emplace_back(t.window, t.id);
    }
    for (const auto& [window, id] : due) {
        // Each timer at most once per turn, and only if it is still set and due.
        for (Timer& t : g_timers) {
            if (t.window == window && t.id == id && t.due <= now) {
                t.due = now + t.interval;
                const MSG msg{window, WM_TIMER, id, 0};
                DispatchMessage(&msg);
                break;
            }
        }
    }
}

bool InModalLoop() {
    return g_modalDepth > 0;
}
void BeginModalLoop() {
    ++g_modalDepth;
}
void EndModalLoop() {
    if (g_modalDepth > 0)
        --g_modalDepth;
}

uint64_t NextTimerDeadline() {
    uint64_t deadline = UINT64_MAX;
    for (const Timer& t : g_timers)
        deadline = std::min(deadline, t.due);
    return deadline;
}

SurfaceId GetWindowSurface(HWND window) {
    const Window* w = Find(window);
    return w ? w->surface : 0;
}

void DiscardPendingMessages() {
    g_posted.clear();
    g_quitPending = false;
    g_quitCode = 0;
}

// ---- Timers and clock ---------------------------------------------------------------------

UINT SetTimer(HWND window, UINT id, UINT milliseconds, void* callback) {
    if (Find(window) == nullptr || id == 0 || callback != nullptr)
        return 0;
    const UINT interval = std::max(milliseconds, kMinTimerInterval);
    const uint64_t due = Now() + interval;
    for (Timer& t : g_timers) {
        if (t.window == window && t.id == id) {
            t.interval = interval;
            t.due = due;
            return id;
        }
    }
    g_timers.push_back(Timer{window, id, interval, due});
    return id;
}

BOOL KillTimer(HWND window, UINT id) {
    const size_t removed =
        std::erase_if(g_timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    return removed > 0 ? TRUE : FALSE;
}

uint32_t GetTickCount() {
    return static_cast<uint32_t>(Now() & 0xFFFFFFFFu);
}

int64_t GetClockSeconds() {
    Backend* backend = CurrentBackend();
    return backend ? backend->NowSeconds() : static_cast<int64_t>(std::time(nullptr));
}

// ---- Modal boxes and sounds ---------------------------------------------------------------

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    if (GdiTraceEnabled()) {
        TraceLine("MessageBox " + HandleText(owner) + " " + QuotedText(text ? text : "") + " " +
                  QuotedText(caption) + " " + std::to_string(type));
    }
    Backend* backend = CurrentBackend();
    if (backend == nullptr)
        return 0;
    BeginModalLoop();
    const int answer = backend->RunMessageBox(owner, text ? text : "", caption, type);
    EndModalLoop();
    return answer;
}

BOOL MessageBeep(UINT type) {
    if (GdiTraceEnabled())
        TraceLine("MessageBeep " + std::to_string(type));
    Backend* backend = CurrentBackend();
    if (backend == nullptr)
        return FALSE;
    backend->Beep(type);
    return TRUE;
}

}  // namespace qb
