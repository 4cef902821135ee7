// The screen-saver host's command-line rule and its ending rules: DefaultSaverProc, which
// decides when the saver ends. The saver's window procedure passes it every message it does not
// keep for itself.
//
// DefaultSaverProc hides the cursor, ignores SC_SCREENSAVE and SC_CLOSE, and ends the saver on
// a key, a mouse button, a deactivation, or a mouse movement with |dx| + |dy| > 3 from the first
// position seen. When password protection is on it first asks for the password (the check is
// a hook, installed by the desktop host), and a wrong one keeps the saver running. WM_CLOSE
// ends the saver the same way, through the check, so closing cannot bypass the password.
//
// Ending is DestroyWindow: the window procedure sees WM_DESTROY first, and DefaultSaverProc's
// own WM_DESTROY posts WM_QUIT and shows the cursor again. While the check runs (a modal
// prompt, during which the saver's ticks keep coming) further end triggers are ignored. A
// refused check keeps the saver running and forgets the first mouse position, so the mouse
// resting where it was moved does not ask again at once; the next movement is the new start.
// One saver window per process: the state here is process-wide.
#pragma once

#include "platform/win/win.h"

namespace qb {

constexpr int SaverMouseSlack = 3;  // |dx| + |dy| up to this from the first position is ignored

// What the host's command line asks for.
enum class HostMode {
    Saver,             // "/s", "-s" or "s": the saver
    ConfigureOwned,    // "/c", "-c" or "c": dialog 2003, owned by the active window
    ConfigureUnowned,  // anything else, no argument included: dialog 2003 without owner
};
// The host's rule for its mode argument (null for none); ASCII letters in any case.
HostMode HostModeFromArgument(const char* argument);

// The host's handling of every message the saver passes on: the ending rules above.
LRESULT DefaultSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asked before the saver ends; returns true when it may end (right password or none asked).
using SaverEndCheck = bool (*)(HWND window);
void SetSaverEndCheck(SaverEndCheck check);  // nullptr: end at once

void ResetScreenSaverHost();  // forgets the first mouse position and the ending state

}  // namespace qb
