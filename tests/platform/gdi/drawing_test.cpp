// Ellipses, lines, single pixels and the same scene in every depth, against the pixel rules
// written in gdi.h (re-derived here by brute force).
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>

#include "tests/platform/gdi/gdi_test_support.h"

namespace qb {
namespace {

using test::Canvas;
using test::ScopedDisplay;
using test::WhiteRaw;

using PixelSet = std::set<std::pair<int, int>>;

// Selects a pen and a brush into a DC for the length of a scope, then deletes them.
struct Tools {
    HDC dc;
    HPEN pen, oldPen;
    HBRUSH brush, oldBrush;
    Tools(HDC d, HPEN p, HBRUSH b) : dc(d), pen(p), brush(b) {
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    ~Tools() {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};

PixelSet WithRaw(const Canvas& c, uint32_t raw) {
    PixelSet s;
    const SurfaceView v = c.View();
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x)
            if (c.Raw(x, y) == raw)
                s.insert({x, y});
    return s;
}

// The ellipse rule: pixel centres inside the ellipse inscribed in [l, r) x [t, b).
PixelSet EllipseRule(long long l, long long t, long long r, long long b, int width, int height) {
    PixelSet s;
    if (r <= l || b <= t)
        return s;
    const long long w = r - l, h = b - t;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const long long dx = 2LL * x + 1 - (l + r), dy = 2LL * y + 1 - (t + b);
            if (x >= l && x < r && y >= t && y < b &&
                dx * dx * h * h + dy * dy * w * w <= w * w * h * h)
                s.insert({x, y});
        }
    }
    return s;
}

PixelSet Minus(const PixelSet& a, const PixelSet& b) {
    PixelSet s;
    for (const auto& p : a)
        if (!b.count(p))
            s.insert(p);
    return s;
}

TEST(Ellipse, TwoByTwoCoversExactlyItsFourPixels) {
    Canvas c(4, 4);
    Tools t(c.dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)), CreateSolidBrush(RGB(255, 255, 255)));
    Ellipse(c.dc, 0, 0, 2, 2);
    EXPECT_EQ(c.Picture(),
              "##..\n"
              "##..\n"
              "....\n"
              "....\n");
}

// Outline in the pen colour, inside in the brush colour, the union always the same set.
TEST(Ellipse, OutlineAndFillFollowTheRuleForEveryPen) {
    struct Rect {
        int l, t, r, b;
    };
    const Rect rects[] = {{0, 0, 24, 24}, {1, 2, 20, 9},    {3, 1, 6, 22},   {0, 0, 1, 1},
                          {2, 2, 5, 5},   {-7, -5, 15, 12}, {10, 10, 40, 40}};
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    for (const Rect& k : rects) {
        const PixelSet all = EllipseRule(k.l, k.t, k.r, k.b, 24, 24);
        for (int width : {1, 2, 3, 6, 0, -4}) {
            const int p = width < 1 ? 1 : width;
            const PixelSet inside = EllipseRule(k.l + p, k.t + p, k.r - p, k.b - p, 24, 24);
            Canvas c(24, 24);
            {
                Tools t(c.dc, CreatePen(PS_SOLID, width, red), CreateSolidBrush(blue));
                Ellipse(c.dc, k.l, k.t, k.r, k.b);
            }
            EXPECT_EQ(WithRaw(c, 0xFF0000), Minus(all, inside)) << k.l << " " << width;
            EXPECT_EQ(WithRaw(c, 0x0000FF), inside) << k.l << " " << width;
            // Without a pen the brush covers the same set; without a brush only the outline
            // is drawn.
            Canvas noPen(24, 24), noBrush(24, 24);
            {
                Tools t(noPen.dc, CreatePen(PS_NULL, width, red), CreateSolidBrush(blue));
                Ellipse(noPen.dc, k.l, k.t, k.r, k.b);
            }
            EXPECT_EQ(WithRaw(noPen, 0x0000FF), all);
            HPEN pen = CreatePen(PS_SOLID, width, red);
            HPEN oldPen = SelectObject(noBrush.dc, pen);
            HGDIOBJ oldBrush = SelectObject(noBrush.dc, GetStockObject(NULL_BRUSH));
            Ellipse(noBrush.dc, k.l, k.t, k.r, k.b);
            EXPECT_EQ(WithRaw(noBrush, 0xFF0000), Minus(all, inside));
            EXPECT_EQ(WithRaw(noBrush, 0).size(), 24u * 24u - Minus(all, inside).size());
            SelectObject(noBrush.dc, oldPen);
            SelectObject(noBrush.dc, oldBrush);
            DeleteObject(pen);
        }
    }
}

TEST(Ellipse, RectangleGivenTheWrongWayRoundIsSwappedAndEmptyDrawsNothing) {
    Canvas a(12, 12), b(12, 12), empty(12, 12);
    for (HDC dc : {a.dc, b.dc, empty.dc})
        SelectObject(dc, GetStockObject(WHITE_PEN));
    Ellipse(a.dc, 1, 2, 10, 8);
    Ellipse(b.dc, 10, 8, 1, 2);
    EXPECT_EQ(a.Picture(), b.Picture());
    Ellipse(empty.dc, 3, 3, 3, 9);
    Ellipse(empty.dc, 3, 3, 9, 3);
    EXPECT_TRUE(WithRaw(empty, 0x00FFFFFF).empty());
}

TEST(Ellipse, FarCoordinatesClipWithoutOverflow) {
    Canvas c(16, 16);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Tools t(c.dc, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CreateSolidBrush(RGB(0, 0, 255)));
    // A huge ellipse whose middle covers the bitmap: brush only.
    Ellipse(c.dc, -30000, -30000, 30000, 30000);
    EXPECT_EQ(WithRaw(c, 0x0000FF).size(), 256u);
    // A very wide, flat one crossing the bitmap: exactly the rule.
    PatBlt(c.dc, 0, 0, 16, 16, BLACKNESS);
    HPEN none = CreatePen(PS_NULL, 1, 0);
    HPEN previous = SelectObject(c.dc, none);
    Ellipse(c.dc, -200000, 3, 200016, 13);
    EXPECT_EQ(WithRaw(c, 0x0000FF), EllipseRule(-200000, 3, 200016, 13, 16, 16));
    SelectObject(c.dc, previous);
    DeleteObject(none);
    // The whole int range, and wholly outside: no crash, bounded time.
    EXPECT_TRUE(Ellipse(c.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    PatBlt(c.dc, 0, 0, 16, 16, BLACKNESS);
    Ellipse(c.dc, 30000, 30000, 30010, 30010);
    Ellipse(c.dc, -30010, 2, -30000, 9);
    EXPECT_EQ(WithRaw(c, 0).size(), 256u);
}

// ---- Lines --------------------------------------------------------------------------------

// The thin-line rule: pixel i of n along the major axis moves the minor coordinate by
// floor((2 i dminor + n) / 2n); the end point is left out.
PixelSet ThinLineRule(long long x0, long long y0, long long x1, long long y1, int width,
                      int height) {
    PixelSet s;
    const long long adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0);
    const long long n = std::max(adx, ady);
    for (long long i = 0; i < n; ++i) {
        const long long minor = (2 * i * std::min(adx, ady) + n) / (2 * n);
        long long x, y;
        if (adx >= ady) {
            x = x0 + (x1 > x0 ? i : -i);
            y = y0 + (y1 > y0 ? minor : -minor);
        } else {
            y = y0 + (y1 > y0 ? i : -i);
            x = x0 + (x1 > x0 ? minor : -minor);
        }
        if (x >= 0 && x < width && y >= 0 && y < height)
            s.insert({static_cast<int>(x), static_cast<int>(y)});
    }
    return s;
}

// The wide-line rule in doubled coordinates: pixel centres (2x+1, 2y+1) within w of the
// segment, whose ends are on pixel centres for odd w and on top-left corners for even w.
PixelSet WideLineRule(long long x0, long long y0, long long x1, long long y1, long long w,
                      int width, int height) {
    PixelSet s;
    const long long o = w % 2;
    const long long ax = 2 * x0 + o, ay = 2 * y0 + o, bx = 2 * x1 + o, by = 2 * y1 + o;
    const long long vx = bx - ax, vy = by - ay, vv = vx * vx + vy * vy;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const long long px = 2LL * x + 1, py = 2LL * y + 1;
            const long long ux = px - ax, uy = py - ay;
            const long long t = ux * vx + uy * vy;
            bool in;
            if (vv == 0 || t <= 0) {
                in = ux * ux + uy * uy <= w * w;
            } else if (t >= vv) {
                in = (px - bx) * (px - bx) + (py - by) * (py - by) <= w * w;
            } else {
                const long double cross =
                    static_cast<long double>(ux) * vy - static_cast<long double>(uy) * vx;
                in = cross * cross <= static_cast<long double>(w * w) * vv;
            }
            if (in)
                s.insert({x, y});
        }
    }
    return s;
}

PixelSet DrawLine(long long x0, long long y0, long long x1, long long y1, int penWidth, int w,
                  int h) {
    Canvas c(w, h);
    HPEN pen = CreatePen(PS_SOLID, penWidth, RGB(255, 255, 255));
    HPEN old = SelectObject(c.dc, pen);
    MoveTo(c.dc, static_cast<int>(x0), static_cast<int>(y0));
    EXPECT_TRUE(LineTo(c.dc, static_cast<int>(x1), static_cast<int>(y1)));
    SelectObject(c.dc, old);
    DeleteObject(pen);
    return WithRaw(c, 0x00FFFFFF);
}

struct LineCase {
    long long x0, y0, x1, y1;
};

TEST(LineTo, ThinLinesFollowTheBresenhamRuleInEveryOctantAndLeaveOutTheEndPoint) {
    const LineCase cases[] = {
        {0, 0, 7, 3},
        {7, 3, 0, 0},
        {1, 6, 4, 0},
        {4, 0, 1, 6},
        {0, 5, 9, 5},
        {9, 5, 0, 5},
        {3, 0, 3, 7},
        {3, 7, 3, 0},
        {0, 0, 6, 6},
        {6, 0, 0, 6},
        {2, 2, 2, 2},
        {0, 0, 4, 2},
        {-5, -3, 12, 8},
        {11, 9, -4, 1},
        {-30000, 3, 30000, 9},
        {5, -30000, 7, 30000},
        {-30000, -29990, 30000, 30010},
    };
    for (const LineCase& k : cases)
        EXPECT_EQ(DrawLine(k.x0, k.y0, k.x1, k.y1, 1, 12, 10),
                  ThinLineRule(k.x0, k.y0, k.x1, k.y1, 12, 10))
            << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1;
    // The end point of a short line is not drawn; a width below 1 draws as 1.
    EXPECT_EQ(DrawLine(1, 1, 3, 1, 0, 5, 3), (PixelSet{{1, 1}, {2, 1}}));
}

TEST(LineTo, ExtremeCoordinatesClipInBoundedTime) {
    EXPECT_EQ(DrawLine(INT_MIN, 4, INT_MAX, 4, 1, 12, 10).size(), 12u);
    PixelSet diagonal;
    for (int i = 0; i < 10; ++i)
        diagonal.insert({i, i});
    EXPECT_EQ(DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, 12, 10), diagonal);
    // The stroke along x + y = -1 reaches the top-left corner only.
    const PixelSet wide = DrawLine(INT_MAX, INT_MIN, INT_MIN, INT_MAX, 9, 12, 10);
    EXPECT_TRUE(wide.count({0, 0}));
    for (const auto& p : wide)
        EXPECT_LE(p.first + p.second, 6);
    EXPECT_EQ(DrawLine(INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN, 5, 12, 10).size(), 0u);
}

TEST(LineTo, WideLinesAreRoundEndedStrokesOfThePenWidth) {
    const LineCase cases[] = {
        {3, 8, 17, 8},   {3, 3, 15, 12},         {15, 2, 4, 13},
        {9, 9, 9, 9},    {8, 1, 8, 15},          {-40, 4, 50, 7},
        {2, 14, 18, 13}, {-30000, 5, 30000, 11}, {-10000000, 2, 10000000, 16}};
    for (const LineCase& k : cases) {
        for (int w : {2, 3, 4, 5, 8}) {
            EXPECT_EQ(DrawLine(k.x0, k.y0, k.x1, k.y1, w, 20, 18),
                      WideLineRule(k.x0, k.y0, k.x1, k.y1, w, 20, 18))
                << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1 << " width " << w;
        }
    }
    // A horizontal stroke is exactly w rows, centred for odd widths.
    for (int w : {2, 3, 4, 5}) {
        std::set<int> rows;
        for (const auto& p : DrawLine(2, 8, 12, 8, w, 16, 16))
            rows.insert(p.second);
        EXPECT_EQ(rows.size(), static_cast<size_t>(w));
        EXPECT_EQ(*rows.begin(), 8 - w / 2);
    }
    // A pen wider than the 64-bit fast path covers the whole small bitmap near the segment.
    EXPECT_EQ(DrawLine(0, 0, 5, 5, 5000, 20, 18).size(), 20u * 18u);
}

// Lines in every direction and of every length, partly outside the bitmap, against the rules:
// the stroke is walked row by row with running quotients, and split into the rows near each
// end and the rows between, so every slope, sign and split point must land on the rule.
TEST(LineTo, ManySegmentsOfEveryWidthFollowTheRules) {
    uint32_t seed = 2024;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<long long>((seed >> 8) % static_cast<uint32_t>(range));
    };
    const int w = 30, h = 22;
    for (int i = 0; i < 300; ++i) {
        const long long x0 = next(50) - 10, y0 = next(40) - 9, x1 = next(50) - 10,
                        y1 = next(40) - 9;
        for (int pen : {1, 2, 3, 6, 9}) {
            const PixelSet want = pen == 1 ? ThinLineRule(x0, y0, x1, y1, w, h)
                                           : WideLineRule(x0, y0, x1, y1, pen, w, h);
            ASSERT_EQ(DrawLine(x0, y0, x1, y1, pen, w, h), want)
                << x0 << "," << y0 << " -> " << x1 << "," << y1 << " width " << pen;
        }
    }
}

TEST(LineTo, NullPenOnlyMovesAndMoveToReturnsThePreviousPosition) {
    Canvas c(8, 8);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    EXPECT_EQ(MoveTo(c.dc, 2, 3), 0u);
    EXPECT_TRUE(LineTo(c.dc, 7, 7));
    EXPECT_EQ(MoveTo(c.dc, -1, 4), (7u << 16) | 7u);
    EXPECT_EQ(MoveTo(c.dc, 0, 0), (4u << 16) | 0xFFFFu);
    EXPECT_TRUE(WithRaw(c, 0).size() == 64u);
}

TEST(SetPixel, SetsInsideAndIgnoresPointsOutside) {
    Canvas c(3, 2);
    PatBlt(c.dc, 0, 0, 3, 2, WHITENESS);
    EXPECT_EQ(SetPixel(c.dc, 1, 1, RGB(0, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(c.Raw(1, 1), 0u);
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(SetPixel(c.dc, x, y, 0), CLR_INVALID);
    EXPECT_EQ(WithRaw(c, 0).size(), 1u);
    EXPECT_EQ(GetPixel(c.dc, 3, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 255, 255));
}

// ---- The same scene in every depth ----------------------------------------------------------

class Scene : public ::testing::TestWithParam<int> {};

TEST_P(Scene, DrawsTheSamePixelsWithTheDepthsRawValues) {
    ScopedDisplay display(GetParam());
    Canvas c(16, 12);
    PatBlt(c.dc, 0, 0, 16, 12, WHITENESS);
    PatBlt(c.dc, 0, 0, 16, 11, BLACKNESS);
    {
        Tools t(c.dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)),
                CreateSolidBrush(RGB(255, 255, 255)));
        Ellipse(c.dc, 2, 2, 8, 8);
    }
    {
        Tools t(c.dc, CreatePen(PS_SOLID, 3, RGB(255, 0, 0)), CreateSolidBrush(RGB(0, 0, 0)));
        MoveTo(c.dc, 9, 2);
        LineTo(c.dc, 14, 8);
    }
    SetPixel(c.dc, 4, 4, RGB(0, 0, 0));
    EXPECT_EQ(c.Picture(),
              "................\n"
              "........###.....\n"
              "...####.###.....\n"
              "..##########....\n"
              "..##.###.####...\n"
              "..######..####..\n"
              "..######...####.\n"
              "...####.....####\n"
              ".............###\n"
              ".............###\n"
              "................\n"
              "################\n");
    const uint32_t red = GetParam() == 32 ? 0x00FF0000u : GetParam() == 8 ? 249u : 9u;
    EXPECT_EQ(c.Raw(3, 3), WhiteRaw(GetParam()));
    EXPECT_EQ(c.Raw(10, 3), red);
    EXPECT_EQ(GetPixel(c.dc, 10, 3), RGB(255, 0, 0));
    EXPECT_EQ(c.Raw(4, 4), 0u);
}

INSTANTIATE_TEST_SUITE_P(Depths, Scene, ::testing::Values(32, 8, 4),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

}  // namespace
}  // namespace qb
