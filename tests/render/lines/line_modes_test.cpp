// Projection, the colour split and the two line-drawing modes, drawn into a hand-made
// BackBuffer and read back from the call trace.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/line_modes.h"
#include "tests/render/render_fixture.h"

namespace qb::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct ProjectCase {
    const char* what;
    float x, y, z;
    int16_t element;
    float viewScale, sphereDivisor;
    int width, height;
    ProjectedAtom expected;
};

class ProjectAtomTest : public LinesTest, public ::testing::WithParamInterface<ProjectCase> {};

TEST_P(ProjectAtomTest, Projects) {
    const ProjectCase& c = GetParam();
    Open(32, 20, c.width, c.height);
    ElementTable.radius[6] = 0.77f;
    ViewScale = c.viewScale;
    SaverSettings.SphereDivisor = c.sphereDivisor;
    const ProjectedAtom p = ProjectAtom(AtomRecord{1, c.x, c.y, c.z, c.element});
    EXPECT_EQ(p.sx, c.expected.sx);
    EXPECT_EQ(p.sy, c.expected.sy);
    EXPECT_EQ(p.sz, c.expected.sz);
    EXPECT_EQ(p.sr, c.expected.sr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectAtomTest,
    ::testing::Values(
        // sr = trunc(0.77 * 10 / 4) = trunc(1.925); y is up, screen y down.
        ProjectCase{"plain", 1.5f, 2.25f, -0.5f, 6, 10.0f, 4.0f, 64, 48, {47, 2, -5, 1}},
        // -3.5 and 3.5 truncate toward zero; odd sizes halve by truncation.
        ProjectCase{"toward zero", -0.35f, -0.35f, 0.35f, 6, 10.0f, 1.0f, 65, 49, {29, 27, 3, 7}},
        // 0.7f * 10 is 6.99999988 in double (7.0 if rounded to float first).
        ProjectCase{"double product", 0.7f, -0.7f, 0.7f, 6, 10.0f, 4.0f, 64, 48, {38, 30, 6, 1}},
        // The 16-bit sum wraps: 32767 + 32.
        ProjectCase{"wraps", 32767.0f, 0.0f, 0.0f, 6, 1.0f, 4.0f, 64, 48, {-32737, 24, 0, 0}},
        // Coordinates that are not numbers land on the centre; nothing is undefined.
        ProjectCase{"NaN", kNaN, kInf, -kInf, 6, 10.0f, 4.0f, 64, 48, {32, 24, 0, 1}},
        ProjectCase{"NaN scale", 1.0f, 1.0f, 1.0f, 6, kNaN, 4.0f, 64, 48, {32, 24, 0, 0}},
        // An element outside the table has no radius; a divisor of 0 gives no ball.
        ProjectCase{"bad element", 1.0f, 1.0f, 1.0f, 100, 10.0f, 4.0f, 64, 48, {42, 14, 10, 0}},
        ProjectCase{"negative element", 1.0f, 1.0f, 1.0f, -1, 10.0f, 4.0f, 64, 48, {42, 14, 10, 0}},
        ProjectCase{"zero divisor", 1.0f, 1.0f, 1.0f, 6, 10.0f, 0.0f, 64, 48, {42, 14, 10, 0}}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST(SplitCoordinate, SplitsAtTheRatioOfTheRadiiIn16And32Bits) {
    struct Case {
        int16_t from, to, rFrom, rTo, expected;
    };
    for (const Case& c : {
             Case{0, 100, 1, 1, 50}, Case{0, 100, 1, 3, 25},
             Case{10, 0, 2, 1, 4},                 // -20 / 3 truncates toward zero to -6
             Case{0, 100, 0, 5, 0},                // no first half
             Case{0, 100, 5, 0, 100},              // no second half
             Case{0, 100, 0, 0, 0},                // a zero sum leaves the start point
             Case{0, 100, -1, 0, 100},             // (-1 * 100) / -1
             Case{-30000, 30000, 1, 1, -32768},    // the difference wraps to -5536
             Case{0, 100, 32767, 1, -99},          // the sum wraps to -32768
             Case{0, -32768, -32768, -1, -32767},  // 2^30 / 32767 = 32769, wrapped
         })
        EXPECT_EQ(SplitCoordinate(c.from, c.to, c.rFrom, c.rTo), c.expected)
            << c.from << " " << c.to << " " << c.rFrom << " " << c.rTo;
}

// Five atoms in depth order whose numbers are not their indices, with bonds of several codes.
class LineDrawingTest : public LinesTest {
  protected:
    void SetUpModel(int bitsPerPixel) {
        Open(bitsPerPixel);
        MakeBackBuffer();
        ViewScale = 10.0f;
        SaverSettings.BondWidth = 3;
        ElementTable.radius[6] = 0.77f;  // 7 pixels at scale 10
        ElementTable.colour[6] = 0x00808080;
        ElementTable.radius[8] = 0.3f;  // 3 pixels
        ElementTable.colour[8] = 0x000000FF;
        ElementTable.radius[0] = 0.0f;
        ElementTable.colour[0] = 0x00FF0000;
        AtomRecord* a = MoleculeModel.ViewAtoms;
        a[0] = {3, -2.0f, 0.0f, -1.0f, 6};  // (12, 24)
        a[1] = {1, 2.0f, 0.0f, -0.5f, 8};   // (52, 24)
        a[2] = {5, 0.0f, 1.0f, 0.0f, 0};    // (32, 14)
        a[3] = {2, 2.0f, -1.5f, 0.5f, 0};   // (52, 39)
        a[4] = {4, -1.0f, -2.0f, 1.0f, 0};  // (22, 44)
        MoleculeModel.AtomCount = 5;
        SetBond(3 - 1, 1 - 1, 1);
        SetBond(3 - 1, 2 - 1, 2);  // not a drawn bond
        SetBond(1 - 1, 2 - 1, 1);
        SetBond(5 - 1, 4 - 1, 0xFF);  // nor is -1
        SetBond(2 - 1, 4 - 1, 1);
        SetBond(4 - 1, 4 - 1, 1);  // an atom "bonded" to itself is never paired
    }

    std::vector<TracedLine> DrawFrame(bool colour, COLORREF mono = 0x00FFFFFF) {
        StartTrace();
        for (int i = 0; i < MoleculeModel.AtomCount; ++i) {
            if (colour)
                DrawColorLineAtom(MoleculeModel.ViewAtoms, i);
            else
                DrawMonoLineAtom(MoleculeModel.ViewAtoms, i, mono);
        }
        return TracedLines(StopTrace());
    }
};

TEST_F(LineDrawingTest, MonoDrawsEachBondOnceFromTheFartherAtom) {
    SetUpModel(32);
    const std::vector<TracedLine> expected = {
        {12, 24, 52, 24, 3, 0x00FFFFFF},  // 3-1
        {52, 24, 52, 39, 3, 0x00FFFFFF},  // 1-2
        {52, 39, 22, 44, 3, 0x00FFFFFF},  // 2-4
    };
    EXPECT_EQ(DrawFrame(false), expected);
    EXPECT_EQ(DrawFrame(false, 0)[0].colour, 0u);
}

TEST_F(LineDrawingTest, ColourSplitsEachBondAtTheRadiiInTheElementsColours) {
    SetUpModel(32);
    // 3-1: radii 7 and 3 over dx 40 split at 12 + 28. 1-2: the second atom's radius is 0, so
    // its half shrinks to its point. 2-4: both radii are 0 and the bond is left out.
    const std::vector<TracedLine> expected = {
        {12, 24, 40, 24, 3, 0x00808080},
        {40, 24, 52, 24, 3, 0x000000FF},
        {52, 24, 52, 39, 3, 0x000000FF},
        {52, 39, 52, 39, 3, 0x00FF0000},
    };
    EXPECT_EQ(DrawFrame(true), expected);
}

TEST_F(LineDrawingTest, WithThePaletteThePensTakeTheNearestEntries) {
    SetUpModel(8);
    ASSERT_EQ(PaletteMode, 1);
    const std::vector<TracedLine> mono = DrawFrame(false);
    ASSERT_EQ(mono.size(), 3u);
    EXPECT_EQ(mono[0].colour, PALETTEINDEX(235));  // white: the brightest grey
    const std::vector<TracedLine> colour = DrawFrame(true);
    ASSERT_EQ(colour.size(), 4u);
    EXPECT_EQ(colour[0].colour, PALETTEINDEX(219));  // 0x808080: grey 134
    EXPECT_EQ(colour[1].colour, PALETTEINDEX(33));   // red 255: the brightest red
    EXPECT_EQ(colour[3].colour, PALETTEINDEX(135));  // blue 255: the brightest blue
}

TEST_F(LineDrawingTest, EveryLineHasItsOwnPenSelectedAndDeleted) {
    SetUpModel(32);
    const GdiObjectCounts before = GetGdiObjectCounts();
    StartTrace();
    DrawLine(1, 2, 3, 4, 0x00123456);
    const std::vector<std::string> trace = StopTrace();
    ASSERT_EQ(trace.size(), 6u);
    const std::vector<std::string> create = Words(trace[0]), select = Words(trace[1]),
                                   back = Words(trace[4]), remove = Words(trace[5]);
    EXPECT_EQ(trace[0], "CreatePen 0 3 0x00123456");
    ASSERT_EQ(select.size(), 3u);
    EXPECT_EQ(select[0], "SelectObject");
    EXPECT_EQ(trace[2], "MoveTo " + select[1] + " 1 2");
    EXPECT_EQ(trace[3], "LineTo " + select[1] + " 3 4");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], "SelectObject");
    EXPECT_EQ(back[1], select[1]);
    EXPECT_NE(back[2], select[2]);
    EXPECT_EQ(trace[5], "DeleteObject " + select[2]);

    DrawFrame(false);
    DrawFrame(true);
    EXPECT_EQ(GetGdiObjectCounts(), before);
}

TEST_F(LineDrawingTest, NothingIsDrawnWithoutBondsOrAtoms) {
    SetUpModel(32);
    StartTrace();
    DrawMonoLineAtom(MoleculeModel.ViewAtoms, 4, 0x00FFFFFF);  // bonds only to farther atoms
    DrawColorLineAtom(MoleculeModel.ViewAtoms, 2);             // only a -1 bond
    DrawMonoLineAtom(MoleculeModel.ViewAtoms, 5, 0x00FFFFFF);  // past the model
    DrawColorLineAtom(MoleculeModel.ViewAtoms, -1);
    MoleculeModel.AtomCount = 0;
    DrawMonoLineAtom(MoleculeModel.ViewAtoms, 0, 0x00FFFFFF);
    DrawColorLineAtom(MoleculeModel.ViewAtoms, 0);
    EXPECT_EQ(StopTrace(), std::vector<std::string>());
}

TEST_F(LineDrawingTest, LinesOffTheWindowAreClippedNotCulled) {
    SetUpModel(32);
    MoleculeModel.ViewAtoms[0].x = -1000.0f;  // far left of the window
    ClearBackBuffer();
    const std::vector<TracedLine> lines = DrawFrame(false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (TracedLine{-9968, 24, 52, 24, 3, 0x00FFFFFF}));
    // The part inside the window is drawn: row 24 is white from the left edge on.
    EXPECT_EQ(GetPixel(FrameDriver.BackBuffer.dc, 0, 24), 0x00FFFFFFu);
    EXPECT_EQ(GetPixel(FrameDriver.BackBuffer.dc, 30, 24), 0x00FFFFFFu);
    EXPECT_EQ(GetPixel(FrameDriver.BackBuffer.dc, 30, 10), 0x00000000u);
}

}  // namespace
}  // namespace qb::test
