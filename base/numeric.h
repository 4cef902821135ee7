// Integer and float conversions with defined results for every input.
//
// The program computes in double precision and stores 16-bit integers and 32-bit floats.
// C++ leaves several of those conversions undefined (a double beyond the range of the
// target type, NaN to an integer), and outside input can produce any value, so every such
// conversion in the program goes through one of these helpers.
//
//   TruncToInt16(v)  truncate toward zero, then keep the low 16 bits (wrap modulo 65536);
//                    NaN and infinities give 0.
//   TruncToInt32(v)  the same with 32 bits.
//   WrapInt16(v)     the low 16 bits of any integer as a signed 16-bit value.
//   ToFloat(v)       round a double to the nearest 32-bit float; beyond the float range the
//                    result is the infinity of that sign, NaN stays NaN (IEEE rounding).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace qb {

constexpr int16_t WrapInt16(int64_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu));
}

constexpr int32_t WrapInt32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu));
}

// Truncates toward zero and wraps; defined for every double.
inline int64_t TruncWrapped(double v, double modulus) {
    if (!std::isfinite(v))
        return 0;
    double t = std::trunc(v);
    if (std::fabs(t) >= 9.0e15)
        t = std::fmod(t, modulus);  // exact for doubles this large
    return static_cast<int64_t>(t);
}

inline int16_t TruncToInt16(double v) {
    return WrapInt16(TruncWrapped(v, 65536.0));
}
inline int32_t TruncToInt32(double v) {
    return WrapInt32(TruncWrapped(v, 4294967296.0));
}

inline float ToFloat(double v) {
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    // Half an ulp above FLT_MAX is where IEEE round-to-nearest goes to infinity.
    constexpr double kOverflow = kMax + 0x1p103;
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    if (v >= kOverflow)
        return std::numeric_limits<float>::infinity();
    if (v <= -kOverflow)
        return -std::numeric_limits<float>::infinity();
    if (v > kMax)
        return std::numeric_limits<float>::max();  // rounds down to the largest
    if (v < -kMax)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(v);
}

}  // namespace qb
