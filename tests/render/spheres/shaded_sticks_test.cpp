// Modes 5 and 7: shaded cylinders before or after the nearer atom's image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/shaded_sticks.h"
#include "tests/render/render_fixture.h"

namespace qb::test {
namespace {

constexpr COLORREF kRed = 0x000000FF, kGreen = 0x0000FF00, kBond = 0x00C0C0C0;

// Lines at offsets t = h .. 0 on both sides of a horizontal axis at y, from x1 to x2, in the
// stick's shades of colour: sqrt(h - t) / sqrt(h) of it, at least 0.24.
std::vector<TracedLine> HorizontalStick(int h, int x1, int x2, int y, COLORREF colour) {
    std::vector<TracedLine> lines;
    for (int t = h; t >= 0; --t) {
        float f = std::sqrt(static_cast<float>(h - t)) / std::sqrt(static_cast<float>(h));
        f = std::max(f, 0.24f);
        const COLORREF shade = RGB(static_cast<unsigned>(GetRValue(colour) * double{f}),
                                   static_cast<unsigned>(GetGValue(colour) * double{f}),
                                   static_cast<unsigned>(GetBValue(colour) * double{f}));
        lines.push_back({x1, y - t, x2, y - t, 2, shade});
        lines.push_back({x1, y + t, x2, y + t, 2, shade});
    }
    return lines;
}

// The names of the copies and lines of a trace, in order.
std::vector<std::string> BlitsAndLines(const std::vector<std::string>& trace) {
    std::vector<std::string> seen;
    for (const std::string& n : CallNames(trace))
        if (n == "BitBlt" || n == "LineTo")
            seen.push_back(n);
    return seen;
}

// A farther atom A at (12, 24), radius 5, and a nearer B, radius 7, both at depth 0.
class ShadedStickTest : public SpheresTest {
  protected:
    void SetUpModel(float xB, float zB, int16_t bondWidth, COLORREF colourB = kGreen,
                    bool sameElement = false) {
        Open();
        SaverSettings.BondWidth = bondWidth;
        SetElement(90, 0.5f, kRed);
        SetElement(91, 0.75f, colourB);  // ball 7, image 8
        AddAtom(-2.0f, 0.0f, -0.01f, 90);
        AddAtom(xB, 0.0f, zB, sameElement ? 90 : 91);
        Bond(0, 1);
        ASSERT_EQ(BuildBallSprites(), 0);
    }

    std::vector<std::string> DrawFrame(int flag) {
        StartTrace();
        for (int i = 0; i < MoleculeModel.AtomCount; ++i)
            DrawShadedStickAtom(MoleculeModel.ViewAtoms, i, flag);
        return StopTrace();
    }
};

// In the screen plane with h = 5: cB = cos(asin(4 / 7)) = 0.8207 is below cos 0, so the stick
// waits for B's image and then ends on B's rim at 52 - 7 * 0.8207 = 46.26; it starts at
// 12 + 5 * cos(asin(4 / 5)) = 15. The ends are straight (sin 0 = 0).
TEST_F(ShadedStickTest, AFlatStickIsDrawnOverTheNearerImageEndingOnItsRim) {
    SetUpModel(2.0f, 0.0f, 9);
    const GdiObjectCounts before = GetGdiObjectCounts();
    const std::vector<std::string> trace = DrawFrame(0);
    EXPECT_EQ(GetGdiObjectCounts(), before);
    EXPECT_EQ(TracedLines(trace), HorizontalStick(5, 15, 46, 24, kBond));
    std::vector<std::string> expected(4, "BitBlt");
    expected.insert(expected.end(), 12, "LineTo");
    EXPECT_EQ(BlitsAndLines(trace), expected);
}

// Tilted by dz 10 over dx 40 (cos phi 0.970 above cB 0.8207) the stick still waits for B's
// image, and both ends curve back by the profiles times 5 sin phi = 1.2127: the start from
// 12 + 5 * 0.6 * 0.970 = 14.91, the end from B's rim at 46.26. t = 5 .. 0 has k = 10, 8, .., 0.
TEST_F(ShadedStickTest, ATiltedFlatStickCurvesBothEndsOverTheNearerImage) {
    SetUpModel(2.0f, 1.0f, 9);
    const std::vector<std::string> trace = DrawFrame(0);
    const std::vector<TracedLine> lines = TracedLines(trace);
    ASSERT_EQ(lines.size(), 12u);
    const int starts[6] = {14, 14, 13, 13, 13, 13};  // 14.91 - 0, 0.728, 0.970, 1.112, ...
    const int ends[6] = {46, 46, 45, 45, 45, 45};    // 46.26 - 0, 0.204, 0.367, 0.469, ...
    for (int n = 0; n < 6; ++n) {
        const int t = 5 - n;
        for (int side = 0; side < 2; ++side) {
            const int y = side == 0 ? 24 - t : 24 + t;
            EXPECT_EQ(lines[2 * n + side],
                      (TracedLine{starts[n], y, ends[n], y, 2, lines[2 * n].colour}))
                << "t " << t;
        }
    }
    std::vector<std::string> expected(4, "BitBlt");
    expected.insert(expected.end(), 12, "LineTo");
    EXPECT_EQ(BlitsAndLines(trace), expected);
}

// With pen width 1 or 2 the half width is 1, cB is 1 and nothing waits: lines at offsets 1
// in 0.24 of the colour, then the axis twice, from A's rim (12 + 5) to B's centre.
TEST_F(ShadedStickTest, NarrowSticksAreDrawnBeforeTheNearerImage) {
    for (int16_t width : {1, 2}) {
        SetUpModel(2.0f, 0.0f, width);
        const std::vector<std::string> trace = DrawFrame(0);
        EXPECT_EQ(TracedLines(trace), HorizontalStick(1, 17, 52, 24, kBond)) << width;
        const std::vector<std::string> expected = {"BitBlt", "BitBlt", "LineTo", "LineTo",
                                                   "LineTo", "LineTo", "BitBlt", "BitBlt"};
        EXPECT_EQ(BlitsAndLines(trace), expected);
        TearDown();
    }
}

// A steep stick (dx 3, dz 20): cos phi = 0.148 is below cB = 0.8207, so it is drawn before
// B's image and ends at B's centre (15, 24); its start curves back from 12 + 5 * 0.6 * 0.148
// = 12.45 by StartCapProfile[k] * 5 * sin phi (4.945), k = 10, 8, 6, 4, 2, 0 for t = 5 .. 0.
TEST_F(ShadedStickTest, ASteepStickEndsAtTheNearerCentreWithACurvedStart) {
    SetUpModel(-1.7f, 2.0f, 9);
    const std::vector<std::string> trace = DrawFrame(0);
    const std::vector<TracedLine> lines = TracedLines(trace);
    ASSERT_EQ(lines.size(), 12u);
    const int starts[6] = {12, 9, 8, 7, 7, 7};
    for (int n = 0; n < 6; ++n) {
        const int t = 5 - n;
        for (int side = 0; side < 2; ++side) {
            const TracedLine& line = lines[2 * n + side];
            const int y = side == 0 ? 24 - t : 24 + t;
            EXPECT_EQ(line.x1, starts[n]) << "t " << t;
            EXPECT_EQ(line.y1, y) << "t " << t;
            EXPECT_EQ(line.x2, 15) << "t " << t;
            EXPECT_EQ(line.y2, y) << "t " << t;
        }
    }
    EXPECT_EQ(BlitsAndLines(trace).back(), "BitBlt");
}

// Mode 7 splits at ra / (ra + rb) = 5 / 12 of the way, from the farther atom's colour to the
// nearer one's (12 + 40 * 5 / 12 = 28.67); mode 5 keeps the bond colour.
TEST_F(ShadedStickTest, ColourSticksSplitAtTheRatioOfTheRadii) {
    SetUpModel(2.0f, 0.0f, 2);
    std::vector<TracedLine> expected;
    const std::vector<TracedLine> first = HorizontalStick(1, 17, 28, 24, kRed);
    const std::vector<TracedLine> second = HorizontalStick(1, 28, 52, 24, kGreen);
    for (size_t n = 0; n < first.size(); ++n) {
        expected.push_back(first[n]);
        expected.push_back(second[n]);
    }
    EXPECT_EQ(TracedLines(DrawFrame(1)), expected);
    EXPECT_EQ(TracedLines(DrawFrame(0)), HorizontalStick(1, 17, 52, 24, kBond));
}

TEST_F(ShadedStickTest, ColourSticksOfOneColourAreNotSplit) {
    for (bool sameElement : {true, false}) {
        SetUpModel(2.0f, 0.0f, 2, 0, sameElement);  // the same red, or a black nearer atom
        EXPECT_EQ(TracedLines(DrawFrame(1)), HorizontalStick(1, 17, 52, 24, kRed)) << sameElement;
        TearDown();
    }
}

TEST_F(ShadedStickTest, OverlappingOrCoincidentSpheresGetNoStick) {
    Open();
    SaverSettings.BondWidth = 9;
    struct Case {
        const char* what;
        int16_t xb, zb;
        int16_t result;
        size_t lines;
    };
    // A at (10, 10), radius 5; B radius 7: touching at distance 12 still gets its stick.
    for (const Case& c : {Case{"touching", 22, 0, -1, 12}, Case{"overlapping", 21, 0, 0, 0},
                          Case{"behind", 10, 20, 0, 0}}) {
        for (int pass : {0, 1}) {
            StartTrace();
            const int16_t result = DrawShadedStick(10, 10, 0, 5, c.xb, 10, c.zb, 7, kRed, 0, pass);
            const std::vector<TracedLine> lines = TracedLines(StopTrace());
            EXPECT_EQ(result, pass == 0 ? c.result : 0) << c.what;
            EXPECT_EQ(lines.size(), pass == 0 ? 0 : c.lines) << c.what << " pass " << pass;
        }
    }
}

// An atom with more farther partners than the six the drawing once kept: all eight wait for
// the image and are drawn after it.
TEST_F(ShadedStickTest, EveryDeferredPartnerIsDrawn) {
    Open();
    SaverSettings.BondWidth = 9;
    SetElement(90, 0.5f, kRed);
    const float ring[8][2] = {{2, 0},       {-2, 0},       {0, 2},        {0, -2},
                              {1.5f, 1.5f}, {-1.5f, 1.5f}, {1.5f, -1.5f}, {-1.5f, -1.5f}};
    for (const auto& p : ring)
        AddAtom(p[0], p[1], -0.01f, 90);
    AddAtom(0, 0, 0, 90);
    for (int j = 0; j < 8; ++j)
        Bond(j, 8);
    ASSERT_EQ(BuildBallSprites(), 0);
    const GdiObjectCounts before = GetGdiObjectCounts();
    StartTrace();
    DrawShadedStickAtom(MoleculeModel.ViewAtoms, 8, 0);
    const std::vector<std::string> trace = StopTrace();
    EXPECT_EQ(GetGdiObjectCounts(), before);
    std::vector<std::string> expected(2, "BitBlt");
    expected.insert(expected.end(), 8 * 12, "LineTo");
    EXPECT_EQ(BlitsAndLines(trace), expected);
}

// Radius 0 leaves (h - 1) / r without an arcsine: the ratio is clamped, so the stick runs
// between the two centres with finite coordinates.
TEST_F(ShadedStickTest, ZeroRadiiClampTheRatio) {
    Open();
    SaverSettings.BondWidth = 9;
    StartTrace();
    EXPECT_EQ(DrawShadedStick(10, 10, 0, 0, 30, 10, 0, 0, kRed, kGreen, 0), -1);
    EXPECT_EQ(DrawShadedStick(10, 10, 0, 0, 30, 10, 0, 0, kRed, kGreen, 1), 0);
    const std::vector<TracedLine> lines = TracedLines(StopTrace());
    ASSERT_EQ(lines.size(), 24u);  // two colours, the split in the middle
    EXPECT_EQ(lines.front(), (TracedLine{10, 5, 20, 5, 2, RGB(61, 0, 0)}));
    EXPECT_EQ(lines.back(), (TracedLine{20, 10, 30, 10, 2, kGreen}));
}

TEST(CapProfiles, StartIsAQuarterCircleAndBothCloseAtTheEdge) {
    for (int k = 0; k < CapProfileSteps; ++k)
        EXPECT_NEAR(StartCapProfile[k], std::sqrt(1.0 - k * k / 100.0), 0.0005) << k;
    EXPECT_EQ(EndCapProfile[0], 0.45f);
    EXPECT_EQ(EndCapProfile[10], 0.0f);
}

}  // namespace
}  // namespace qb::test
