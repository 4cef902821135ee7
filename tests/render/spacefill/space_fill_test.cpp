// The space-filling frame: projection, the overlap matrix, each atom's masked copy, whole saver
// frames against golden files.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "render/palette.h"
#include "render/space_fill.h"
#include "render/sphere_cut.h"
#include "tests/render/render_fixture.h"
#include "tests/support/golden.h"

namespace qb::test {
namespace {

struct ProjectCase {
    const char* name;
    float x, y, z, radius, scale;
    int width, height;
    ScreenSphere expected;
};

class ProjectSpheresTest : public SpaceFillTest,
                           public ::testing::WithParamInterface<ProjectCase> {};

TEST_P(ProjectSpheresTest, TruncatesTheSum) {
    const ProjectCase& c = GetParam();
    FrameDriver.ClientWidth = static_cast<int16_t>(c.width);
    FrameDriver.ClientHeight = static_cast<int16_t>(c.height);
    ViewScale = c.scale;
    ElementTable.radius[NearRow] = c.radius;
    MoleculeModel.ViewAtoms[0] = AtomRecord{1, c.x, c.y, c.z, NearRow};
    MoleculeModel.AtomCount = 1;
    ProjectSpheres();
    const ScreenSphere& s = ScreenSpheres[0];
    EXPECT_EQ(s.x, c.expected.x);
    EXPECT_EQ(s.y, c.expected.y);
    EXPECT_EQ(s.z, c.expected.z);
    EXPECT_EQ(s.r, c.expected.r);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectSpheresTest,
    ::testing::Values(
        // trunc(-1.5 + 320) = 318, trunc(240 - 1.5) = 238, trunc(-1.5 + 240) = 238: the
        // product truncated first would give 319, 239, 239.
        ProjectCase{
            "SumNotProduct", -0.15f, 0.15f, -0.15f, 0.77f, 10, 640, 480, {318, 238, 238, 7}},
        // Odd sizes halve by truncation; positive parts truncate down.
        ProjectCase{"OddSize", 0.25f, -0.25f, 0.25f, 1.0f, 10, 641, 481, {322, 242, 242, 10}},
        // Below one pixel the radius is 0.
        ProjectCase{"TinyRadius", 0, 0, 0, 0.09f, 10, 64, 48, {32, 24, 24, 0}},
        // Beyond 16 bits the fields wrap; a coordinate that is no number lands on the offset.
        ProjectCase{"Wraps", 3276.8f, 0, 0, 1, 10, 64, 48, {-32736, 24, 24, 10}},
        ProjectCase{"NotANumber",
                    std::numeric_limits<float>::quiet_NaN(),
                    0,
                    0,
                    1,
                    10,
                    64,
                    48,
                    {0, 24, 24, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpaceFillTest, AtomsOfUnknownElementsHaveNoRadius) {
    MoleculeModel.ViewAtoms[0] = AtomRecord{1, 0, 0, 0, 100};
    MoleculeModel.ViewAtoms[1] = AtomRecord{2, 0, 0, 0, -1};
    MoleculeModel.AtomCount = 2;
    ProjectSpheres();
    EXPECT_EQ(ScreenSpheres[0].r, 0);
    EXPECT_EQ(ScreenSpheres[1].r, 0);
}

class OverlapTest : public SpaceFillTest {
  protected:
    void Spheres(std::initializer_list<ScreenSphere> spheres) {
        MoleculeModel.AtomCount = static_cast<int16_t>(spheres.size());
        int i = 0;
        for (const ScreenSphere& s : spheres)
            ScreenSpheres[i++] = s;
    }
    int CellAt(int f, int n) { return OverlapMatrix[f * MaxAtoms + n]; }
};

TEST_F(OverlapTest, MarksOverlappingCirclesOnly) {
    DepthReach = 100;
    // 0 and 1 touch (distance 10 = 5 + 5), 1 and 2 overlap by a pixel, 0 and 2 are apart.
    Spheres({{10, 20, 0, 5}, {20, 20, 0, 5}, {29, 20, 0, 5}});
    std::fill(std::begin(OverlapMatrix), std::end(OverlapMatrix), uint8_t{7});  // a past frame
    BuildOverlapMatrix();
    EXPECT_EQ(CellAt(0, 1), 0);
    EXPECT_EQ(CellAt(1, 2), 1);
    EXPECT_EQ(CellAt(0, 2), 0);
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            if (!(a == 1 && b == 2)) {
                EXPECT_EQ(CellAt(a, b), 0) << a << "," << b;
            }
        }
    }
    // Diagonal neighbours: dx 3, dy 4, radii 2 + 3: touching again; one pixel closer overlaps.
    Spheres({{0, 0, 0, 2}, {3, 4, 0, 3}, {3, 3, 0, 3}});
    BuildOverlapMatrix();
    EXPECT_EQ(CellAt(0, 1), 0);
    EXPECT_EQ(CellAt(0, 2), 1);
}

TEST_F(OverlapTest, TestsOnlyFartherAtomsWithinTheDepthWindow) {
    DepthReach = 27;
    // All four circles overlap; depths ascend as ViewAtoms does.
    Spheres({{30, 30, 0, 10}, {31, 30, 40, 10}, {32, 30, 67, 10}, {33, 30, 68, 10}});
    BuildOverlapMatrix();
    EXPECT_EQ(CellAt(1, 2), 1);  // 27 apart: inside the window
    EXPECT_EQ(CellAt(1, 3), 0);  // 28 apart
    EXPECT_EQ(CellAt(2, 3), 1);
    EXPECT_EQ(CellAt(0, 1), 0);  // 40 apart
    // The scan of farther atoms stops at the first one beyond the window: atom 0, put out of
    // order within reach of atom 2, is no longer tested.
    Spheres({{30, 30, 60, 10}, {31, 30, 0, 10}, {32, 30, 67, 10}});
    BuildOverlapMatrix();
    EXPECT_EQ(CellAt(0, 2), 0);
    EXPECT_EQ(CellAt(1, 2), 0);
}

TEST_F(OverlapTest, FarApartCoordinatesDoNotOverflow) {
    DepthReach = 100;
    // dx = dy = -32768 after the 16-bit differences: the squares sum to 2^31.
    Spheres({{32767, 32767, 0, 10}, {-1, -1, 0, 10}});
    BuildOverlapMatrix();
    EXPECT_EQ(CellAt(0, 1), 0);
}

// ---- Whole frames drawn into a hand-made BackBuffer ---------------------------------------

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class FrameTest : public SpaceFillTest {
  protected:
    // A BackBuffer of the window's size, cleared black, and the space-filling images of atoms.
    void Scene(std::initializer_list<AtomRecord> atoms, float scale = 10) {
        MakeBackBuffer();
        PatBlt(FrameDriver.BackBuffer.dc, 0, 0, FrameDriver.ClientWidth, FrameDriver.ClientHeight,
               BLACKNESS);
        ViewScale = scale;
        ElementTable.radius[NearRow] = 1.0f;
        ElementTable.colour[NearRow] = kRed;
        ElementTable.radius[FarRow] = 1.0f;
        ElementTable.colour[FarRow] = kBlue;
        MoleculeModel.AtomCount = static_cast<int16_t>(atoms.size());
        int i = 0;
        for (const AtomRecord& a : atoms)
            MoleculeModel.ViewAtoms[i++] = a;
        ASSERT_EQ(BuildSpaceFillSprites(), 0);
    }

    COLORREF At(int x, int y) { return GetPixel(FrameDriver.BackBuffer.dc, x, y); }

    std::vector<std::string> TracedFrame() {
        StartTrace();
        DrawSpaceFillFrame();
        return StopTrace();
    }
};

TEST_F(FrameTest, NoAtomsDrawNothing) {
    Scene({});
    EXPECT_TRUE(TracedFrame().empty());
    EXPECT_EQ(At(32, 32), 0u);
}

TEST_F(FrameTest, OneAtomIsCopiedThroughItsDisc) {
    Scene({AtomRecord{1, 0, 0, 0, NearRow}});
    const GdiObjectCounts before = GetGdiObjectCounts();
    const std::vector<std::string> trace = TracedFrame();
    EXPECT_EQ(GetGdiObjectCounts(), before);
    // The mask: made, cleared, given its disc; then three copies and the release.
    const std::vector<std::string> calls = CallNames(trace);
    const std::vector<std::string> expected = {"CreateCompatibleDC",
                                               "CreateCompatibleBitmap",
                                               "SelectObject",
                                               "PatBlt",
                                               "CreatePen",
                                               "SelectObject",
                                               "CreateSolidBrush",
                                               "SelectObject",
                                               "Ellipse",
                                               "SelectObject",
                                               "DeleteObject",
                                               "SelectObject",
                                               "DeleteObject",
                                               "BitBlt",
                                               "BitBlt",
                                               "BitBlt",
                                               "SelectObject",
                                               "DeleteDC",
                                               "DeleteObject"};
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(trace.size(), expected.size());
    EXPECT_NE(trace[1].find(" 20 20"), std::string::npos) << trace[1];
    EXPECT_NE(trace[13].find(" 22 22 20 20 "), std::string::npos) << trace[13];
    EXPECT_NE(trace[13].find("0x00220326"), std::string::npos) << trace[13];
    EXPECT_NE(trace[14].find(" 0 0 20 20 "), std::string::npos) << trace[14];
    EXPECT_NE(trace[14].find("0x008800C6"), std::string::npos) << trace[14];
    EXPECT_NE(trace[15].find("0x00EE0086"), std::string::npos) << trace[15];
    // Inside the disc the image's pixels, outside it the background.
    HDC image = SphereSprites.dc[0];
    EXPECT_EQ(At(32, 32), GetPixel(image, 10, 10));
    EXPECT_NE(At(32, 32), 0u);
    EXPECT_EQ(At(23, 32), GetPixel(image, 1, 10));
    EXPECT_EQ(At(22, 22), 0u);  // the square's corner lies outside the disc
    EXPECT_EQ(At(41, 41), 0u);
}

TEST_F(FrameTest, SpheresAtOneDepthShowTheirLineOfIntersection) {
    // Blue at x = 26, red (nearer in the array, drawn second) at x = 38, radius 10 each.
    Scene({AtomRecord{1, -0.6f, 0, 0, FarRow}, AtomRecord{2, 0.6f, 0, 0, NearRow}});
    DrawSpaceFillFrame();
    EXPECT_EQ(GetBValue(At(30, 32)) > GetRValue(At(30, 32)), true);  // blue side of the chord
    EXPECT_EQ(GetRValue(At(34, 32)) > GetBValue(At(34, 32)), true);  // red side
    EXPECT_GT(GetBValue(At(20, 32)), 0u);
}

TEST_F(FrameTest, SpheresApartInDepthAreNotCut) {
    // 30 pixels apart in depth, DepthReach 27: the red disc covers the blue one.
    Scene({AtomRecord{1, -0.6f, 0, -3, FarRow}, AtomRecord{2, 0.6f, 0, 0, NearRow}});
    ASSERT_EQ(DepthReach, 27);
    const std::vector<std::string> trace = TracedFrame();
    EXPECT_EQ(TracedCalls(trace, "SetPixel").size(), 0u);
    EXPECT_GT(GetRValue(At(30, 32)), 0u);
    EXPECT_EQ(GetBValue(At(30, 32)), 0u);
}

TEST_F(FrameTest, AtomsBelowOnePixelAreNeitherDrawnNorCut) {
    // Radius 0.05 at scale 10: r = 0, although its image has radius 1. It pokes out of the
    // red sphere's rim, so a cut by it would paint.
    Scene({AtomRecord{1, 0.98f, 0, 0, FarRow}, AtomRecord{2, 0, 0, 0, NearRow}});
    ElementTable.radius[FarRow] = 0.05f;
    ReleaseSphereSprites();
    ASSERT_EQ(BuildSpaceFillSprites(), 0);
    const std::vector<std::string> trace = TracedFrame();
    EXPECT_EQ(ScreenSpheres[0].r, 0);
    EXPECT_EQ(TracedCalls(trace, "CreateCompatibleBitmap").size(), 1u);
    EXPECT_EQ(TracedCalls(trace, "SetPixel").size(), 0u);

    OpenMask(10);
    CutRecord q;
    CutIntersection(SpriteMask, 1, 0, &q);
    EXPECT_EQ(q.outcome, CutOutcome::Cut);
}

// ---- Golden frames ------------------------------------------------------------------------

using GoldenCase = std::tuple<const char*, int>;  // molecule, depth

class SpaceFillGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(SpaceFillGoldenTest, MatchesTheStoredFrame) {
    const auto [molecule, depth] = GetParam();
    SaverFrameRun run;
    run.settings = {{"表示モード", "6"}, {"Ｙ軸回転", "1"}, {"Ｘ軸回転", "1"}};
    if (std::string(molecule) != "demo")
        run.pdbFile = std::string(QB_DATA_DIR) + "/pdb/" + molecule;
    run.depth = depth;
    run.width = 200;
    run.height = 150;
    run.ticks = 3;
    const SaverFrame frame = RenderCheckingObjects(run);
    ASSERT_TRUE(frame.ran);
    std::string name = molecule;
    name = name.substr(0, name.find('.'));
    EXPECT_TRUE(MatchesGolden(frame.image, "spacefill-" + name + "-" + std::to_string(depth)));
}

INSTANTIATE_TEST_SUITE_P(Frames, SpaceFillGoldenTest,
                         ::testing::Combine(::testing::Values("demo", "borneol.pdb",
                                                              "hsg1_sm.pdbqt"),
                                            ::testing::Values(32, 8, 4)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             name = name.substr(0, name.find('.'));
                             return name + "_" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace qb::test
