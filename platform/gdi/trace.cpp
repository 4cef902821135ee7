// The call trace: one line per call of the drawing interface while a sink is set.
#include "platform/gdi/trace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace qb::gdi {

std::FILE* g_sink = nullptr;

TraceCall::TraceCall(const char* name) {
    Append("%s", name);
}

// Writes exactly length_ bytes and then the newline, so each call becomes one line. The sink is
// tested again here because the pieces are formatted whether or not one is set.
TraceCall::~TraceCall() {
    if (g_sink) {
        std::fwrite(line_, 1, length_, g_sink);
        std::fputc('\n', g_sink);
    }
}

void TraceCall::Append(const char* format, ...) {
    // length_ stops at 255, leaving the last byte of the 256 for the terminator; once the line is
    // full, later pieces are dropped.
    if (length_ >= sizeof line_ - 1)
        return;
    std::va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line_ + length_, sizeof line_ - length_, format, args);
    va_end(args);
    // vsnprintf returns the length the whole piece would have had, even when it was cut. With
    // length_ at 250, a 10-character piece stores 5 characters and returns 10, so the clamp gives
    // 255, not 260. A negative result leaves length_ as it was.
    if (n > 0)
        length_ = std::min(length_ + static_cast<size_t>(n), sizeof line_ - 1);
}

TraceCall& TraceCall::Handle(qb::Handle h) {
    Append(" h%u", h.value);
    return *this;
}
TraceCall& TraceCall::Number(long long value) {
    Append(" %lld", value);
    return *this;
}
TraceCall& TraceCall::Hex(uint32_t value) {
    Append(" 0x%08X", static_cast<unsigned>(value));
    return *this;
}
TraceCall& TraceCall::Rect(const RECT* rect) {
    if (rect) {
        Append(" %d %d %d %d", rect->left, rect->top, rect->right, rect->bottom);
    } else {
        Append(" null");
    }
    return *this;
}
TraceCall& TraceCall::Word(const char* text) {
    Append(" %s", text);
    return *this;
}

}  // namespace qb::gdi

namespace qb {

void SetGdiTrace(std::FILE* sink) {
    gdi::g_sink = sink;
}

bool GdiTraceEnabled() {
    return gdi::g_sink != nullptr;
}

void TraceComment(const std::string& text) {
    if (gdi::g_sink)
        std::fprintf(gdi::g_sink, "# %s\n", text.c_str());
}

void TraceLine(const std::string& line) {
    if (gdi::g_sink)
        std::fprintf(gdi::g_sink, "%s\n", line.c_str());
}

}  // namespace qb
