// The headless back end: a virtual clock, scripted input, a scripted user for message boxes,
// and window surfaces that stay in memory for the caller to read.
//
// The clock starts at 0 ms and moves only when the window service waits: WaitForInput jumps
// to the next timer deadline, so ticks come exactly one per interval and a run is the same
// byte for byte every time. NowSeconds is the start seconds plus the whole virtual seconds
// elapsed (saturating at the int64 range).
//
// Input: QueueInput delivers an event at the current virtual time, before the next tick;
// QueueInputAt at a given time (an event due at a tick's time comes before that tick).
// Message boxes: each is recorded; the scripted user answers the queued answers in order
// (after letting the given number of timer ticks be dispatched while the box is open, the
// clock advancing to each deadline) and, when none is queued, IDOK at once. A box ends early,
// answering IDCANCEL, if its owner window is destroyed by a tick dispatched meanwhile.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/win/backend.h"

namespace qb {

struct HeadlessBox {
    HWND owner;
    std::string text;
    bool hasCaption;  // false for a null caption (the system's default)
    std::string caption;
    UINT type;
    int ticksWhileOpen;  // timer ticks dispatched while it was open
    int answer;
};

struct HeadlessBoxAnswer {
    int ticksWhileOpen = 0;  // timer ticks to dispatch before answering
    int answer = IDOK;
};

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(int64_t startSeconds = 0) : startSeconds_(startSeconds) {}

    uint64_t NowMilliseconds() override { return now_; }
    int64_t NowSeconds() override;
    bool WaitForInput(uint64_t deadline, InputEvent* event) override;
    void PresentWindow(HWND window, SurfaceId surface) override;
    int RunMessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    void Beep(UINT type) override { beeps_.push_back(type); }
    void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }

    // ---- The script --------------------------------------------------------------------
    void QueueInput(const InputEvent& event);  // at the current virtual time
    void QueueInputAt(uint64_t milliseconds, const InputEvent& event);
    void QueueBoxAnswer(const HeadlessBoxAnswer& answer);
    // Moves the clock on by milliseconds, as if a handler had taken that long.
    void AdvanceClock(uint64_t milliseconds) { now_ += milliseconds; }

    // ---- What happened -----------------------------------------------------------------
    const std::vector<HeadlessBox>& Boxes() const { return boxes_; }
    const std::vector<UINT>& Beeps() const { return beeps_; }
    bool CursorVisible() const { return cursorVisible_; }
    int PresentCount() const { return presents_; }  // block transfers to window DCs
    bool HasPendingInput() const { return !input_.empty(); }

  private:
    struct TimedInput {
        uint64_t at;
        InputEvent event;
    };
    int64_t startSeconds_;
    uint64_t now_ = 0;
    std::deque<TimedInput> input_;  // ascending by time, in queueing order for equal times
    std::deque<HeadlessBoxAnswer> answers_;
    std::vector<HeadlessBox> boxes_;
    std::vector<UINT> beeps_;
    bool cursorVisible_ = true;
    int presents_ = 0;
};

}  // namespace qb
