// A headless session: one window procedure run in an off-screen window for a number of timer
// ticks, the way the screen-saver host runs the saver, with a callback after every tick.
// quillorban-render and the tests share it.
//
// RunHeadlessSession, in order:
//   1. chooses the display (depth), the Windows directory (when one is given), installs a
//      HeadlessBackend with the start clock and turns the gdi trace on (when a sink is given);
//   2. notes the live gdi object counts, creates the window (className, width x height) and
//      shows it: WM_CREATE, then WM_ERASEBKGND once;
//   3. queues the scripted input for "after tick 0", then runs the message loop until `ticks`
//      WM_TIMER messages of the window have been dispatched by the loop itself (ticks that a
//      modal box dispatches inside a tick are not counted), writing "# tick N" to the trace
//      before tick N and calling afterTick(window, N) after it; after tick N it queues the
//      input scripted for N. The loop also ends when the window is destroyed (input ended the
//      saver), when the afterTick callback returns false, or when nothing can arrive any more
//      (no timer running);
//   4. writes "# destroy" and destroys the window if it still exists, drops what is left in
//      the message queue, notes the counts again, stops the trace and puts back the back end
//      that was installed before.
// The program's process-wide state is the caller's: reset it (ResetSaverProcess) between runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/win/win.h"

namespace qb {

// An input event delivered after the given tick (0: before the first). A null window in the
// event means the session's window.
struct ScriptedInput {
    int afterTick;
    InputEvent event;
};

struct HeadlessSessionOptions {
    WNDPROC procedure = nullptr;
    std::string className = "WindowsScreenSaverClass";
    int width = 640, height = 480;
    int depth = 32;                // 32, 8 or 4 bits per pixel
    std::string windowsDirectory;  // empty: the profile layer's current choice
    int64_t startSeconds = 0;      // what the clock shows at the start
    int ticks = 1;
    std::FILE* trace = nullptr;  // the gdi trace sink, or none
    // Called after each counted tick; returning false ends the run (e.g. a write failed).
    std::function<bool(HWND window, int tick)> afterTick;
    std::vector<ScriptedInput> input;
    std::vector<HeadlessBoxAnswer> boxAnswers;  // in the order the boxes open
};

struct HeadlessSessionResult {
    bool created = false;        // the window was created
    int ticksRun = 0;            // counted ticks dispatched
    bool endedByWindow = false;  // the window was destroyed before the session's end
    bool stoppedByCallback = false;
    GdiObjectCounts countsBefore;  // live gdi objects before the window was created
    GdiObjectCounts countsAfter;   // and after it was destroyed
    std::vector<HeadlessBox> boxes;
    std::vector<UINT> beeps;
    bool cursorVisibleAtEnd = true;
};

HeadlessSessionResult RunHeadlessSession(const HeadlessSessionOptions& options);

}  // namespace qb
