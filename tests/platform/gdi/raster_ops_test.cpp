// Raster operations against the bit formula, in every depth; clipping and overlapping blits.
#include <climits>

#include "tests/platform/gdi/gdi_test_support.h"

namespace qb {
namespace {

using test::Canvas;
using test::ScopedDisplay;
using test::WhiteRaw;

int BitsOf(int depth) {
    return depth == 32 ? 24 : depth;
}

// The truth-table rule, bit by bit: bit k of the result is bit ((P<<2)|(S<<1)|D) of the
// operation's third byte.
uint32_t Formula(DWORD rop, uint32_t p, uint32_t s, uint32_t d, int depth) {
    const uint32_t table = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (int k = 0; k < BitsOf(depth); ++k) {
        const uint32_t index = (((p >> k) & 1) << 2) | (((s >> k) & 1) << 1) | ((d >> k) & 1);
        r |= ((table >> index) & 1) << k;
    }
    return r;
}

// A grid on which pixel (x, y) holds value(x) as source and value(y) as destination: every
// pair of raw values in 8 and 4 bits, and in 32 bits every pair of bytes in every channel,
// which covers every combination of source and destination bit at every bit position.
struct Grid {
    int depth, side;
    explicit Grid(int d) : depth(d), side(d == 4 ? 16 : 256) {}
    uint32_t Value(int i) const { return depth == 32 ? static_cast<uint32_t>(i) * 0x010101u : i; }
};

class RasterOps : public ::testing::TestWithParam<int> {};

// Raw pattern values to try in a depth: all bits off, all on, a mixture.
std::vector<COLORREF> BrushColours() {
    return {RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 0, 128), RGB(255, 255, 0)};
}

// The raw value a brush colour takes, read back from a PATCOPY.
uint32_t RawOfBrush(COLORREF colour) {
    Canvas c(1, 1);
    HBRUSH b = CreateSolidBrush(colour);
    HBRUSH old = SelectObject(c.dc, b);
    PatBlt(c.dc, 0, 0, 1, 1, PATCOPY);
    SelectObject(c.dc, old);
    DeleteObject(b);
    return c.Raw(0, 0);
}

TEST_P(RasterOps, BitBltFollowsTheBitFormulaForEveryPairOfValues) {
    ScopedDisplay display(GetParam());
    const Grid g(GetParam());
    Canvas src(g.side, g.side), dst(g.side, g.side);
    for (int y = 0; y < g.side; ++y)
        for (int x = 0; x < g.side; ++x)
            src.SetRaw(x, y, g.Value(x));
    // The operations the program uses, others with fast paths, and codes evaluated from
    // their truth table alone (0xB8 reads all three, 0x1D, 0xE2 mix them).
    const DWORD rops[] = {SRCCOPY,   SRCAND,     SRCPAINT,   DSna,       BLACKNESS,
                          WHITENESS, SRCINVERT,  NOTSRCCOPY, DSTINVERT,  PATCOPY,
                          PATINVERT, 0x00B8074A, 0x001D0000, 0x00E20746, 0x00AA0029};
    for (COLORREF colour : BrushColours()) {
        const uint32_t p = RawOfBrush(colour);
        HBRUSH brush = CreateSolidBrush(colour);
        HBRUSH old = SelectObject(dst.dc, brush);
        for (DWORD rop : rops) {
            for (int y = 0; y < g.side; ++y)
                for (int x = 0; x < g.side; ++x)
                    dst.SetRaw(x, y, g.Value(y));
            ASSERT_TRUE(BitBlt(dst.dc, 0, 0, g.side, g.side, src.dc, 0, 0, rop));
            int wrong = 0;
            for (int y = 0; y < g.side; ++y) {
                for (int x = 0; x < g.side; ++x) {
                    const uint32_t want = Formula(rop, p, g.Value(x), g.Value(y), g.depth);
                    if (dst.Raw(x, y) != want && wrong++ < 3)
                        ADD_FAILURE()
                            << std::hex << "rop " << rop << " p " << p << " s " << g.Value(x)
                            << " d " << g.Value(y) << ": " << dst.Raw(x, y) << " want " << want;
                }
            }
            EXPECT_EQ(wrong, 0) << std::hex << "rop " << rop;
        }
        SelectObject(dst.dc, old);
        DeleteObject(brush);
    }
}

// A block inside wider surfaces goes row by row rather than as one run: every operation must
// give the formula's pixels inside it, across whole blocks of pixels and the ragged end of a
// row, and leave everything around it alone.
TEST_P(RasterOps, BlocksInsideWiderSurfacesFollowTheBitFormula) {
    const int depth = GetParam();
    ScopedDisplay display(depth);
    const int sw = 45, sh = 8, dw = 50, dh = 9;             // surfaces
    const int x = 3, y = 2, w = 37, h = 5, sx = 6, sy = 1;  // the block and its source
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & WhiteRaw(depth);
    };
    Canvas src(sw, sh), dst(dw, dh);
    for (int j = 0; j < sh; ++j)
        for (int i = 0; i < sw; ++i)
            src.SetRaw(i, j, next());
    const DWORD rops[] = {SRCCOPY,   SRCAND,     SRCPAINT,  DSna,    BLACKNESS, WHITENESS,
                          SRCINVERT, NOTSRCCOPY, DSTINVERT, PATCOPY, PATINVERT, 0x00B8074A};
    for (COLORREF colour : BrushColours()) {
        const uint32_t p = RawOfBrush(colour);
        HBRUSH brush = CreateSolidBrush(colour);
        HBRUSH old = SelectObject(dst.dc, brush);
        for (DWORD rop : rops) {
            for (int j = 0; j < dh; ++j)
                for (int i = 0; i < dw; ++i)
                    dst.SetRaw(i, j, next());
            const std::vector<uint32_t> before = dst.Pixels();
            ASSERT_TRUE(BitBlt(dst.dc, x, y, w, h, src.dc, sx, sy, rop));
            for (int j = 0; j < dh; ++j) {
                for (int i = 0; i < dw; ++i) {
                    const uint32_t d = before[static_cast<size_t>(i + dw * j)];
                    const bool inside = i >= x && i < x + w && j >= y && j < y + h;
                    const uint32_t want =
                        inside ? Formula(rop, p, src.Raw(i - x + sx, j - y + sy), d, depth) : d;
                    ASSERT_EQ(dst.Raw(i, j), want)
                        << std::hex << "rop " << rop << std::dec << " at " << i << "," << j;
                }
            }
        }
        SelectObject(dst.dc, old);
        DeleteObject(brush);
    }
}

TEST_P(RasterOps, PatBltFollowsTheBitFormulaAndRefusesSourceOperations) {
    ScopedDisplay display(GetParam());
    const Grid g(GetParam());
    Canvas dst(g.side, 1);
    for (COLORREF colour : BrushColours()) {
        const uint32_t p = RawOfBrush(colour);
        HBRUSH brush = CreateSolidBrush(colour);
        HBRUSH old = SelectObject(dst.dc, brush);
        for (DWORD rop : {BLACKNESS, WHITENESS, PATCOPY, PATINVERT, DSTINVERT, DWORD{0x00A000C9}}) {
            for (int x = 0; x < g.side; ++x)
                dst.SetRaw(x, 0, g.Value(x));
            ASSERT_TRUE(PatBlt(dst.dc, 0, 0, g.side, 1, rop));
            for (int x = 0; x < g.side; ++x)
                ASSERT_EQ(dst.Raw(x, 0), Formula(rop, p, 0, g.Value(x), g.depth))
                    << std::hex << "rop " << rop << " d " << g.Value(x);
        }
        EXPECT_FALSE(PatBlt(dst.dc, 0, 0, g.side, 1, SRCCOPY));
        SelectObject(dst.dc, old);
        DeleteObject(brush);
    }
    // Black is all 0 bits and white all 1 bits in every depth.
    PatBlt(dst.dc, 0, 0, 1, 1, WHITENESS);
    EXPECT_EQ(dst.Raw(0, 0), WhiteRaw(GetParam()));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(255, 255, 255));
    PatBlt(dst.dc, 0, 0, 1, 1, BLACKNESS);
    EXPECT_EQ(dst.Raw(0, 0), 0u);
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Depths, RasterOps, ::testing::Values(32, 8, 4),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

// Pixel (x, y) of a w x h source numbered 1 + x + w*y (never 0).
void Number(Canvas& c, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.SetRaw(x, y, static_cast<uint32_t>(1 + x + w * y));
}

TEST(BitBlt, ClipsToBothSurfaces) {
    struct Case {
        int x, y, w, h, sx, sy;
    };
    const Case cases[] = {
        {0, 0, 8, 6, 0, 0},    // exact
        {-3, -2, 8, 6, 0, 0},  // destination off the top left
        {5, 4, 8, 6, 0, 0},    // destination off the bottom right
        {0, 0, 8, 6, 3, 2},    // source runs out on the right and bottom
        {2, 1, 8, 6, -4, -3},  // source starts before its surface
        {1, 1, 0, 5, 0, 0},    // empty
        {1, 1, 5, -5, 0, 0},   // negative height: nothing
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {INT_MAX, 0, INT_MAX, 6, 0, 0},
        {-30000, -30000, 60000, 60000, -30000, -30000},
    };
    for (const Case& k : cases) {
        Canvas src(7, 5), dst(8, 6);
        Number(src, 7, 5);
        ASSERT_TRUE(BitBlt(dst.dc, k.x, k.y, k.w, k.h, src.dc, k.sx, k.sy, SRCCOPY));
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const long long sx = static_cast<long long>(x) - k.x + k.sx;
                const long long sy = static_cast<long long>(y) - k.y + k.sy;
                const bool inside = static_cast<long long>(x) >= k.x &&
                                    x < static_cast<long long>(k.x) + k.w && y >= k.y &&
                                    y < static_cast<long long>(k.y) + k.h && sx >= 0 && sx < 7 &&
                                    sy >= 0 && sy < 5;
                const uint32_t want = inside ? static_cast<uint32_t>(1 + sx + 7 * sy) : 0;
                ASSERT_EQ(dst.Raw(x, y), want)
                    << "case " << k.x << "," << k.y << " at " << x << "," << y;
            }
        }
    }
}

TEST(BitBlt, OverlappingCopiesWithinOneSurfaceReadTheOriginalPixels) {
    const int w = 9, h = 7;
    for (DWORD rop : {SRCCOPY, SRCPAINT, SRCINVERT}) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                Canvas c(w, h);
                Number(c, w, h);
                const std::vector<uint32_t> before = c.Pixels();
                // Copy the block at (2, 2) of 5 x 3 by (dx, dy).
                ASSERT_TRUE(BitBlt(c.dc, 2 + dx, 2 + dy, 5, 3, c.dc, 2, 2, rop));
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const int sx = x - dx, sy = y - dy;
                        const bool moved = sx >= 2 && sx < 7 && sy >= 2 && sy < 5;
                        uint32_t want = before[static_cast<size_t>(x + w * y)];
                        if (moved) {
                            const uint32_t s = before[static_cast<size_t>(sx + w * sy)];
                            want = Formula(rop, 0, s, want, 32);
                        }
                        ASSERT_EQ(c.Raw(x, y), want) << "shift " << dx << "," << dy;
                    }
                }
            }
        }
    }
}

TEST(BitBlt, NeedsASourceOnlyForOperationsThatReadIt) {
    Canvas dst(2, 2);
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, HDC(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, HDC(999999), 0, 0, SRCAND));
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, HDC(), 0, 0, WHITENESS));
    EXPECT_EQ(dst.Raw(1, 1), 0x00FFFFFFu);
}

TEST(BitBlt, PatternOperationsDrawNothingWithTheNullBrush) {
    Canvas c(2, 1);
    c.SetRaw(0, 0, 0x123456);
    HGDIOBJ old = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 2, 1, PATCOPY));
    EXPECT_EQ(c.Raw(0, 0), 0x123456u);
    RECT r{0, 0, 2, 1};
    FillRect(c.dc, &r, HBRUSH::From(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(c.Raw(0, 0), 0x123456u);
    SelectObject(c.dc, old);
}

TEST(FillRect, FillsTheHalfOpenRectangleWithTheGivenBrush) {
    Canvas c(5, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT r{1, 1, 4, 3};
    EXPECT_NE(FillRect(c.dc, &r, red), 0);
    EXPECT_EQ(c.Picture(),
              ".....\n"
              ".###.\n"
              ".###.\n"
              ".....\n");
    EXPECT_EQ(c.Raw(1, 1), 0x00FF0000u);  // raw 0x00RRGGBB
    const RECT far{-30000, -30000, 30000, 30000};
    EXPECT_NE(FillRect(c.dc, &far, red), 0);
    EXPECT_EQ(c.Raw(0, 0), 0x00FF0000u);
    const RECT inverted{4, 3, 1, 1};
    EXPECT_NE(FillRect(c.dc, &inverted, HBRUSH::From(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(c.Raw(2, 2), 0x00FF0000u);
    EXPECT_EQ(FillRect(c.dc, nullptr, red), 0);
    DeleteObject(red);
}

}  // namespace
}  // namespace qb
