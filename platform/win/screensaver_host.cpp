// The screen-saver host: its command-line rule, and DefaultSaverProc, its ending rules as
// message handling.
#include "platform/win/screensaver_host.h"

#include <cstdlib>
#include <string>

namespace qb {

namespace {

SaverEndCheck g_endCheck = nullptr;
bool g_haveMousePosition = false;
// Meaningful only while g_haveMousePosition is true; clearing that flag is enough to forget them.
int g_firstMouseX = 0, g_firstMouseY = 0;
bool g_checking = false;  // the end check is running (a modal prompt)
bool g_cursorHidden = false;

// Asks the end check, then destroys the window. Triggers that arrive while the check is
// running (its modal loop dispatches the saver's messages) are ignored.
void EndSaver(HWND window) {
    // g_checking stops a key or click dispatched inside the prompt's own loop from opening a
    // second prompt on top of the first.
    if (g_checking || !IsWindow(window))
        return;
    if (g_endCheck != nullptr) {
        g_checking = true;
        const bool mayEnd = g_endCheck(window);
        g_checking = false;
        if (!mayEnd) {
            g_haveMousePosition = false;
            return;
        }
    }
    // Sends WM_DESTROY before it returns, so DefaultSaverProc is re-entered from here. If the
    // window went away during the check, the call just returns FALSE.
    DestroyWindow(window);
}

}  // namespace

HostMode HostModeFromArgument(const char* argument) {
    if (argument == nullptr)
        return HostMode::ConfigureUnowned;
    std::string mode = argument;
    // Folds A to Z by hand, so the result does not depend on the C locale.
    for (char& c : mode)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (mode == "/s" || mode == "-s" || mode == "s")
        return HostMode::Saver;
    if (mode == "/c" || mode == "-c" || mode == "c")
        return HostMode::ConfigureOwned;
    return HostMode::ConfigureUnowned;
}

LRESULT DefaultSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            g_haveMousePosition = false;
            // ShowCursor keeps a count, so the flag pairs each hide with exactly one show; a
            // second hide would leave the cursor hidden after one ShowCursor(TRUE).
            if (!g_cursorHidden) {
                ShowCursor(FALSE);
                g_cursorHidden = true;
            }
            return 0;
        case WM_DESTROY:
            if (g_cursorHidden) {
                ShowCursor(TRUE);
                g_cursorHidden = false;
            }
            PostQuitMessage(0);
            return 0;
        case WM_SYSCOMMAND: {
            // The low four bits of a system command are not part of its code: 0xF063 is compared
            // as 0xF060.
            const WPARAM command = wParam & 0xFFF0u;
            // Answered here because DefWindowProc would turn SC_CLOSE into WM_CLOSE, which starts
            // the ending below.
            if (command == SC_SCREENSAVE || command == SC_CLOSE)
                return 0;
            return DefWindowProc(window, message, wParam, lParam);
        }
        case WM_CLOSE:  // a close request must not slip past the password either
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            EndSaver(window);
            return 0;
        case WM_ACTIVATE:
            // Only the low word holds the activation state.
            if ((wParam & 0xFFFFu) == WA_INACTIVE)
                EndSaver(window);
            return 0;
        case WM_ACTIVATEAPP:
            if (wParam == 0)
                EndSaver(window);
            return 0;
        case WM_MOUSEMOVE: {
            const int x = LOWORD_S(lParam), y = HIWORD_S(lParam);
            if (!g_haveMousePosition) {
                g_haveMousePosition = true;
                g_firstMouseX = x;
                g_firstMouseY = y;
                return 0;
            }
            // Measured from the first position, not the last, so slow drift adds up. From (100,
            // 100), a move to (102, 101) gives 3 and is ignored; (102, 102) gives 4 and ends the
            // saver.
            if (std::abs(x - g_firstMouseX) + std::abs(y - g_firstMouseY) > SaverMouseSlack)
                EndSaver(window);
            return 0;
        }
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

void SetSaverEndCheck(SaverEndCheck check) {
    g_endCheck = check;
}

// Leaves the installed end check in place.
void ResetScreenSaverHost() {
    g_haveMousePosition = false;
    g_checking = false;
    if (g_cursorHidden) {
        ShowCursor(TRUE);
        g_cursorHidden = false;
    }
}

}  // namespace qb
