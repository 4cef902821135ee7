// The call trace's line builder, for the drawing service's own calls.
//
// Usage: if (Tracing()) TraceCall("LineTo").Handle(dc).Number(x).Number(y);
// The line is written when the temporary ends, formatted into a fixed buffer (no allocation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/gdi/gdi.h"

namespace qb::gdi {

extern std::FILE* g_sink;  // the trace sink; null while not tracing
// Whether a trace sink is set; inline, as every drawing call asks.
inline bool Tracing() {
    return g_sink != nullptr;
}

class TraceCall {
  public:
    explicit TraceCall(const char* name);
    ~TraceCall();
    TraceCall(const TraceCall&) = delete;
    TraceCall& operator=(const TraceCall&) = delete;

    TraceCall& Handle(qb::Handle h);     // " h<n>"
    TraceCall& Number(long long value);  // " <decimal>"
    TraceCall& Hex(uint32_t value);      // " 0x%08X"
    TraceCall& Rect(const RECT* rect);   // " l t r b" or " null"
    TraceCall& Word(const char* text);   // " text"

  private:
    void Append(const char* format, ...);
    char line_[256];
    size_t length_ = 0;
};

}  // namespace qb::gdi
