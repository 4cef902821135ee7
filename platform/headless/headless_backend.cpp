#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <limits>

namespace qb {

int64_t HeadlessBackend::NowSeconds() {
    const int64_t elapsed = static_cast<int64_t>(now_ / 1000);
    int64_t sum = 0;
    if (__builtin_add_overflow(startSeconds_, elapsed, &sum))
        return std::numeric_limits<int64_t>::max();  // elapsed >= 0: only upward overflow
    return sum;
}

bool HeadlessBackend::WaitForInput(uint64_t deadline, InputEvent* event) {
    // A deadline already past still lets through the input due by now.
    if (!input_.empty() && input_.front().at <= std::max(deadline, now_)) {
        now_ = std::max(now_, input_.front().at);
        if (event != nullptr)
            *event = input_.front().event;
        input_.pop_front();
        return true;
    }
    if (deadline != UINT64_MAX)
        now_ = std::max(now_, deadline);
    return false;
}

void HeadlessBackend::PresentWindow(HWND, SurfaceId) {
    ++presents_;  // the surface is read directly by whoever wants the picture
}

int HeadlessBackend::RunMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    HeadlessBoxAnswer script;
    if (!answers_.empty()) {
        script = answers_.front();
        answers_.pop_front();
    }
    const size_t index = boxes_.size();
    boxes_.push_back(HeadlessBox{owner, text ? text : "", caption != nullptr,
                                 caption ? caption : "", type, 0, script.answer});

    int ticks = 0;
    bool ownerGone = false;
    while (ticks < script.ticksWhileOpen) {
        const uint64_t deadline = NextTimerDeadline();
        if (deadline == UINT64_MAX)
            break;  // no timer left to tick
        now_ = std::max(now_, deadline);
        PumpPendingMessages();
        ++ticks;
        if (owner && !IsWindow(owner)) {
            ownerGone = true;
            break;
        }
    }
    // boxes_ may have grown: a tick dispatched above can open a box of its own.
    boxes_[index].ticksWhileOpen = ticks;
    if (ownerGone)
        boxes_[index].answer = IDCANCEL;
    return boxes_[index].answer;
}

void HeadlessBackend::QueueInput(const InputEvent& event) {
    QueueInputAt(now_, event);
}

void HeadlessBackend::QueueInputAt(uint64_t milliseconds, const InputEvent& event) {
    const uint64_t at = std::max(milliseconds, now_);
    const auto it = std::upper_bound(input_.begin(), input_.end(), at,
                                     [](uint64_t t, const TimedInput& in) { return t < in.at; });
    input_.insert(it, TimedInput{at, event});
}

void HeadlessBackend::QueueBoxAnswer(const HeadlessBoxAnswer& answer) {
    answers_.push_back(answer);
}

}  // namespace qb
