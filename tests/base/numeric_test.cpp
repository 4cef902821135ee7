/*
 * Checks the double conversions at their edges: narrowing to 16 and 32 bits drops the fraction and
 * wraps modulo the width, non-finite input gives 0, and narrowing to float rounds to nearest.
 */
#include "base/numeric.h"

#include <gtest/gtest.h>

#include <limits>

namespace qb {
namespace {

// 65537.5 drops its fraction to 65537 and wraps to 1; -32769 wraps upward to 32767.
TEST(Numeric, TruncToInt16TruncatesTowardZeroAndWraps) {
    struct Case {
        double in;
        int16_t out;
    } cases[] = {
        {0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {32767.9, 32767},
        {32768.0, -32768},
        {65536.0, 0},
        {65537.5, 1},
        {-32769.0, 32767},
        {1e30, 0},
        {-1e30, 0},
        {1e15 + 3.0, WrapInt16(1000000000000003LL)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncToInt16(c.in), c.out) << c.in;
}

TEST(Numeric, NonFiniteValuesConvertToZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(TruncToInt16(nan), 0);
    EXPECT_EQ(TruncToInt16(inf), 0);
    EXPECT_EQ(TruncToInt16(-inf), 0);
    EXPECT_EQ(TruncToInt32(nan), 0);
}

TEST(Numeric, HugeDoubleWrapsExactly) {
    // Beyond 2^53 every double is a multiple of 65536 or of a larger power of two.
    EXPECT_EQ(TruncToInt16(0x1p60 + 0x1p20), 0);
    EXPECT_EQ(TruncToInt16(0x1p70), 0);
    // 2^32 is exactly one full turn of 32 bits, so 7 remains.
    EXPECT_EQ(TruncToInt32(4294967296.0 + 7.0), 7);
}

TEST(Numeric, ToFloatRoundsAndSaturatesToInfinity) {
    const float inf = std::numeric_limits<float>::infinity();
    const float fmax = std::numeric_limits<float>::max();
    EXPECT_EQ(ToFloat(1e39), inf);
    EXPECT_EQ(ToFloat(-1e39), -inf);
    EXPECT_EQ(ToFloat(static_cast<double>(fmax)), fmax);
    // Floats just below the maximum lie 2^104 apart. Adding 2^102 is a quarter step, so rounding
    // returns to the maximum rather than infinity.
    EXPECT_EQ(ToFloat(static_cast<double>(fmax) + 0x1p102), fmax);
    EXPECT_EQ(ToFloat(0.1), 0.1f);
    EXPECT_TRUE(std::isnan(ToFloat(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace qb
