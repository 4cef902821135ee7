/*
 * Drives a window procedure through the ordinary message loop against a virtual clock, so a run
 * needs neither a display nor real time. Scripted input and box answers go into a back end local
 * to the run, the loop pulls messages that it produces, and what it recorded is copied into the
 * result. The installed back end and the trace sink are process-wide, so they are set before the
 * window exists and undone after it is gone.
 */
#include "platform/headless/headless_session.h"

#include "platform/profile/profile.h"

namespace qb {

namespace {

// Queues the events whose afterTick equals tick exactly, in script order. An event scripted for a
// tick that is never reached is never delivered.
void QueueScriptedInput(HeadlessBackend& backend, const HeadlessSessionOptions& options,
                        HWND window, int tick) {
    for (const ScriptedInput& in : options.input) {
        if (in.afterTick != tick)
            continue;
        InputEvent event = in.event;
        if (!event.window)
            event.window = window;
        backend.QueueInput(event);
    }
}

}  // namespace

HeadlessSessionResult RunHeadlessSession(const HeadlessSessionOptions& options) {
    HeadlessSessionResult result;
    SetDisplay(DisplayConfig{options.depth, 20});
    if (!options.windowsDirectory.empty())
        SetWindowsDirectory(options.windowsDirectory);

    HeadlessBackend backend(options.startSeconds);
    for (const HeadlessBoxAnswer& answer : options.boxAnswers)
        backend.QueueBoxAnswer(answer);
    // The back end lives on this function's stack, so the earlier one must be put back before
    // returning, or the global pointer would dangle.
    Backend* const previousBackend = CurrentBackend();
    InstallBackend(&backend);
    // Messages left over from earlier work would otherwise be dispatched in this run.
    DiscardPendingMessages();
    if (options.trace != nullptr)
        SetGdiTrace(options.trace);

    result.countsBefore = GetGdiObjectCounts();
    const HWND window = CreateAppWindow(options.className.c_str(), options.procedure, options.width,
                                        options.height);
    result.created = static_cast<bool>(window);
    if (window) {
        ShowAppWindow(window);
        QueueScriptedInput(backend, options, window, 0);
        MSG msg{};
        while (result.ticksRun < options.ticks && IsWindow(window)) {
            if (!GetMessage(&msg))
                break;  // WM_QUIT, or no timer left to wait for
            // A timer message for another window is still dispatched, but does not count towards
            // options.ticks.
            const bool tick = msg.message == WM_TIMER && msg.hwnd == window;
            if (tick && options.trace != nullptr)
                TraceComment("tick " + std::to_string(result.ticksRun + 1));
            DispatchMessage(&msg);
            if (!tick)
                continue;
            ++result.ticksRun;
            // ticksRun is already raised, so the first call gets 1. Returning false also skips the
            // input scripted for this tick.
            if (options.afterTick && !options.afterTick(window, result.ticksRun)) {
                result.stoppedByCallback = true;
                break;
            }
            QueueScriptedInput(backend, options, window, result.ticksRun);
        }
        // Must be read before the DestroyWindow below, which would make it true for every run.
        result.endedByWindow = !IsWindow(window);
        if (IsWindow(window)) {
            if (options.trace != nullptr)
                TraceComment("destroy");
            DestroyWindow(window);
        }
    }
    DiscardPendingMessages();
    result.countsAfter = GetGdiObjectCounts();
    // Stopped only after the window is destroyed, so the calls made by its teardown are traced
    // too. The sink is flushed but stays open, as it belongs to the caller.
    if (options.trace != nullptr) {
        SetGdiTrace(nullptr);
        std::fflush(options.trace);
    }
    result.boxes = backend.Boxes();
    result.beeps = backend.Beeps();
    result.cursorVisibleAtEnd = backend.CursorVisible();
    InstallBackend(previousBackend);
    return result;
}

}  // namespace qb
