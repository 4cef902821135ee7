// Modes 3 and 4: discs, highlights, sphere images and the sticks between them.
#include <gtest/gtest.h>

#include "render/ball_stick.h"
#include "render/shaded_sticks.h"
#include "tests/render/render_fixture.h"

namespace qb::test {
namespace {

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x000000FF is red. kGrey is
// the pen expected around the discs; kRed and kGreen are the two atoms' own colours.
constexpr COLORREF kRed = 0x000000FF, kGreen = 0x0000FF00, kGrey = 0x00808080;

// The ratio is taken as 100 * |a| / |b| in integer arithmetic, and the result is a sine or cosine
// in thousandths, in steps of ten degrees. With b = 100 the ratio equals a, so the pairs sit on
// both sides of each step: 26 still gives 174, 27 already gives 342. The case 65535 / 1 reaches
// 6553500, which needs more than 16 bits.
TEST(QuantizedDirection, FollowsTheTableWithTheSignsOfItsArguments) {
    struct Case {
        int32_t a, b;
        int16_t sine, cosine;
    };
    for (const Case& c : {
             Case{0, 5, 0, 1000},         Case{8, 100, 0, 1000},
             Case{9, 100, 174, 985},      Case{26, 100, 174, 985},
             Case{27, 100, 342, 940},     Case{46, 100, 342, 940},
             Case{47, 100, 500, 866},     Case{69, 100, 500, 866},
             Case{70, 100, 643, 766},     Case{99, 100, 643, 766},
             Case{100, 100, 766, 643},    Case{142, 100, 766, 643},
             Case{143, 100, 866, 500},    Case{214, 100, 866, 500},
             Case{215, 100, 940, 342},    Case{372, 100, 940, 342},
             Case{373, 100, 985, 174},    Case{1142, 100, 985, 174},
             Case{1143, 100, 1000, 0},    Case{65535, 1, 1000, 0},
             Case{-27, 100, -342, 940},                           // the sine takes the sign of a
             Case{27, -100, 342, -940},                           // the cosine the sign of b
             Case{-27, -100, -342, -940}, Case{1, 11, 174, 985},  // 100 / 11 truncates to 9
             Case{-1, 12, 0, 1000},                               // -100 / 12 truncates to -8
         }) {
        EXPECT_EQ(QuantizedSine(c.a, c.b), c.sine) << c.a << " / " << c.b;
        EXPECT_EQ(QuantizedCosine(c.a, c.b), c.cosine) << c.a << " / " << c.b;
    }
}

// Two bonded atoms: A farther at (22, 19), depth -10, radius 8, red; B nearer at (47, 29),
// depth 5, radius 6, green.
class BallStickTest : public SpheresTest {
  protected:
    // The fixture maps a model unit to 10 pixels around (32, 24), with y pointing up in the model
    // and down on the screen. A therefore lands at 32 - 10 = 22 and 24 - 5 = 19, and B at 32 + 15
    // = 47 and 24 + 5 = 29.
    void SetUpModel(int bitsPerPixel = 32) {
        Open(bitsPerPixel);
        SetElement(90, 0.8f, kRed);
        SetElement(91, 0.6f, kGreen);  // 0.6f * 10 = 6.0000002: radius 6
        AddAtom(-1.0f, 0.5f, -1.0f, 90);
        AddAtom(1.5f, -0.5f, 0.5f, 91);
        Bond(0, 1);
    }

    // Draws the atoms in index order. A is added first and lies farther away, so the nearer B is
    // painted over it and over the end of the stick. Tracing starts here, which keeps calls made
    // during set-up out of the result.
    std::vector<std::string> DrawFrame(bool sprites) {
        StartTrace();
        for (int i = 0; i < MoleculeModel.AtomCount; ++i) {
            if (sprites)
                DrawSpriteBallStickAtom(MoleculeModel.ViewAtoms, i);
            else
                DrawBallStickAtom(MoleculeModel.ViewAtoms, i);
        }
        return StopTrace();
    }
};

// The stick: dx 25, dy 10, dz 15. Direction: t = 1000 / 25 = 40, 20 degrees (940, 342);
// len = trunc(sqrt(725)) = 26; tilt: t = 1500 / 26 = 57, 30 degrees (866). Start:
// 22 + 8 * (866 * 940 / 1000) / 1000 = 22 + 6512 / 1000 = 28 and 19 + 8 * 296 / 1000 = 21.
TEST_F(BallStickTest, ModeThreeDrawsDiscsHighlightsAndAFlatStickFromTheRim) {
    SetUpModel();
    // Counted after the set-up, so the comparison below covers the drawing alone: each pen, brush
    // or other GDI object a frame creates has to be gone when it ends.
    const GdiObjectCounts before = GetGdiObjectCounts();
    const std::vector<std::string> trace = DrawFrame(false);
    EXPECT_EQ(GetGdiObjectCounts(), before);
    // Each box is centre minus radius to centre plus radius: 22 - 8 = 14 and 22 + 8 = 30 for A's
    // disc. A's highlight is moved by 8 / 3 = 2 to the right and up, and its fill is the atom's
    // colour with 0x80 set in each channel.
    const std::vector<TracedEllipse> expectedEllipses = {
        {14, 11, 30, 27, kGrey, kRed},                // disc of A
        {21, 14, 27, 20, kRed, kRed | 0x808080},      // (24, 17), radius 39 / 13 = 3
        {41, 23, 53, 35, kGrey, kGreen},              // disc of B
        {47, 25, 51, 29, kGreen, kGreen | 0x808080},  // (49, 27), radius 29 / 13 = 2
    };
    EXPECT_EQ(TracedEllipses(trace), expectedEllipses);
    // The stick runs to B's centre, not to its rim; B's disc, drawn later, hides that end.
    const std::vector<TracedLine> expectedLines = {{28, 21, 47, 29, 10, 0x00C0C0C0}};
    EXPECT_EQ(TracedLines(trace), expectedLines);
    // A's highlight is drawn with a transparent background, the stick after A's disc and
    // before B's.
    const std::vector<std::string> names = CallNames(trace);
    const std::vector<std::string> order = {"Ellipse",   "SetBkMode", "Ellipse",
                                            "SetBkMode", "LineTo",    "Ellipse",
                                            "SetBkMode", "Ellipse",   "SetBkMode"};
    // Keeps just the calls whose order matters, so creating or selecting pens and brushes cannot
    // disturb the comparison.
    std::vector<std::string> seen;
    for (const std::string& n : names)
        if (n == "Ellipse" || n == "SetBkMode" || n == "LineTo")
            seen.push_back(n);
    EXPECT_EQ(seen, order);
    // The mode goes to TRANSPARENT before the highlight and back to OPAQUE after it, so the change
    // does not carry over to the stick. The size is asserted first because the entries are then
    // indexed.
    const auto modes = TracedCalls(trace, "SetBkMode");
    ASSERT_EQ(modes.size(), 4u);
    EXPECT_EQ(modes[0][2], std::to_string(TRANSPARENT));
    EXPECT_EQ(modes[1][2], std::to_string(OPAQUE));
}

TEST_F(BallStickTest, ModeFourDrawsTheImageAndAGradedStick) {
    SetUpModel();
    // The images have to be built before mode 4 draws, and before the objects are counted, or
    // those made by the build would look like a leak of the frame.
    ASSERT_EQ(BuildBallSprites(), 0);
    const GdiObjectCounts before = GetGdiObjectCounts();
    const std::vector<std::string> trace = DrawFrame(true);
    EXPECT_EQ(GetGdiObjectCounts(), before);
    // Pen 10: widths 10, 8, 6, 4, 2, the light grey 192 divided by 3, sqrt 7, 5, 3 and 1.
    const std::vector<TracedLine> expected = {
        {28, 21, 47, 29, 10, RGB(64, 64, 64)},   {28, 21, 47, 29, 8, RGB(72, 72, 72)},
        {28, 21, 47, 29, 6, RGB(85, 85, 85)},    {28, 21, 47, 29, 4, RGB(110, 110, 110)},
        {28, 21, 47, 29, 2, RGB(192, 192, 192)},
    };
    // The order matters as much as the values: the widest and darkest line comes first, and each
    // narrower, lighter one covers its middle. For width 8 the grey is 192 / sqrt(7) = 72.6,
    // truncated to 72.
    EXPECT_EQ(TracedLines(trace), expected);
    // Each atom's image is copied before its sticks: A's two copies, the lines, B's two.
    std::vector<std::string> seen;
    for (const std::string& n : CallNames(trace))
        if (n == "BitBlt" || n == "LineTo")
            seen.push_back(n);
    EXPECT_EQ(seen, (std::vector<std::string>{"BitBlt", "BitBlt", "LineTo", "LineTo", "LineTo",
                                              "LineTo", "LineTo", "BitBlt", "BitBlt"}));
    EXPECT_TRUE(TracedEllipses(trace).size() == 2u);  // the two mask discs
}

TEST_F(BallStickTest, OnAPaletteDisplayOnlyTheHighlightFillStaysRgb) {
    SetUpModel(8);
    // Without palette mode the PALETTEINDEX values below would mean nothing, so the test stops
    // here.
    ASSERT_EQ(PaletteMode, 1);
    const std::vector<std::string> trace = DrawFrame(false);
    const std::vector<TracedEllipse> ellipses = TracedEllipses(trace);
    ASSERT_EQ(ellipses.size(), 4u);
    EXPECT_EQ(ellipses[0].pen, PALETTEINDEX(219));   // grey 134
    EXPECT_EQ(ellipses[0].brush, PALETTEINDEX(33));  // red 247
    EXPECT_EQ(ellipses[1].pen, PALETTEINDEX(33));
    // The one colour passed as plain RGB; the disc's pen and fill, the highlight's pen and the
    // stick all go through the palette.
    EXPECT_EQ(ellipses[1].brush, kRed | 0x808080);
    const std::vector<TracedLine> lines = TracedLines(trace);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, PALETTEINDEX(GetNearestPaletteIndex(ModelPalette, 0x00C0C0C0)));
}

// Both divisions truncate. For r = 13 the radius is (65 - 1) / 13 = 4, where 65 / 13 would give 5;
// for r = 0 it is -1 / 13 = 0, so it never turns negative.
TEST_F(BallStickTest, HighlightSitsAThirdOffCentreWithRadiusFiveThirteenths) {
    struct Case {
        int16_t r;
        int offset, radius;  // r / 3 and (5 r - 1) / 13
    };
    Open();
    // At scale 1 the element radius is the radius in pixels, so c.r can be used directly.
    ViewScale = 1.0f;
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 0, 0}, Case{3, 1, 1},
                          Case{13, 4, 4}, Case{26, 8, 9}, Case{40, 13, 15}}) {
        SetElement(90, c.r, kRed);
        // Emptying the model makes the next atom index 0 again, the one drawn below.
        MoleculeModel.AtomCount = 0;
        AddAtom(0, 0, 0, 90);  // at (32, 24)
        StartTrace();
        DrawBallStickAtom(MoleculeModel.ViewAtoms, 0);
        const std::vector<TracedEllipse> ellipses = TracedEllipses(StopTrace());
        ASSERT_EQ(ellipses.size(), 2u);
        // Screen y grows downwards, so subtracting the offset moves the highlight up.
        const int x = 32 + c.offset, y = 24 - c.offset;
        EXPECT_EQ(ellipses[1], (TracedEllipse{x - c.radius, y - c.radius, x + c.radius,
                                              y + c.radius, kRed, kRed | 0x808080}))
            << "r " << c.r;
    }
}

// Indices past the model draw nothing; an element row outside the table (a corrupted model)
// has no colour, no radius and no image, and is drawn without reading outside the tables.
TEST_F(BallStickTest, IndicesAndElementsOutsideTheTablesAreContained) {
    SetUpModel();
    ASSERT_EQ(BuildBallSprites(), 0);
    StartTrace();
    // One index below the range, one equal to the atom count of 2, and one far beyond it.
    for (int i : {-1, 2, 150}) {
        DrawBallStickAtom(MoleculeModel.ViewAtoms, i);
        DrawSpriteBallStickAtom(MoleculeModel.ViewAtoms, i);
        DrawShadedStickAtom(MoleculeModel.ViewAtoms, i, 1);
    }
    EXPECT_EQ(StopTrace(), std::vector<std::string>());

    for (int16_t element : {-1, 100, 32767}) {
        // Only the element changes; B keeps its place at (47, 29), which is why the disc below
        // shrinks to an empty box at that point, with fill colour 0.
        MoleculeModel.ViewAtoms[1].element = element;
        StartTrace();
        DrawBallStickAtom(MoleculeModel.ViewAtoms, 1);
        const std::vector<TracedEllipse> discs = TracedEllipses(StopTrace());
        ASSERT_EQ(discs.size(), 2u);
        EXPECT_EQ(discs[0], (TracedEllipse{47, 29, 47, 29, kGrey, 0}));
        StartTrace();
        DrawSpriteBallStickAtom(MoleculeModel.ViewAtoms, 1);
        DrawShadedStickAtom(MoleculeModel.ViewAtoms, 1, 1);
        const std::vector<std::string> trace = StopTrace();
        EXPECT_EQ(TracedCalls(trace, "BitBlt").size(), 0u) << element;
        // The lines come from the shaded stick call alone, since the ball-and-stick routines draw
        // this bond in A's turn. A bad element on B must not suppress the stick.
        EXPECT_EQ(TracedLines(trace).size(), 12u) << element;  // the shaded stick from A
    }
}

// The start is A's centre moved along the stick by rA, shortened by the tilt. "At the viewer" has
// dx 1 and dz 12, so the tilt is 90 degrees, its cosine 0, and the line starts at the centre.
// Atoms with the same x and y give no direction and no line.
TEST_F(BallStickTest, StickStartsFollowTheDirectionAndTilt) {
    struct Case {
        const char* what;
        int16_t xA, yA, zA, rA, xB, yB, zB;
        bool drawn;
        int xs, ys;
    };
    Open();
    // An odd width on purpose: the flat stick uses it unchanged, whereas graded lines round it up.
    SaverSettings.BondWidth = 3;
    for (const Case& c : {
             Case{"vertical up the screen", 30, 30, 0, 10, 30, 10, 0, true, 30, 20},
             Case{"vertical down", 30, 30, 0, 10, 30, 50, 0, true, 30, 40},
             Case{"leftwards", 30, 30, 0, 10, 10, 30, 0, true, 20, 30},
             Case{"one behind the other", 30, 30, -5, 10, 30, 30, 5, false, 0, 0},
             Case{"at the viewer", 30, 30, 0, 10, 31, 30, 12, true, 30, 30},  // t = 1200
             Case{"radius zero", 30, 30, 0, 0, 40, 35, 0, true, 30, 30},
         }) {
        StartTrace();
        DrawStickBond(c.xA, c.yA, c.zA, c.rA, c.xB, c.yB, c.zB, 99, kRed, false);
        const std::vector<TracedLine> lines = TracedLines(StopTrace());
        if (!c.drawn) {
            EXPECT_TRUE(lines.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0], (TracedLine{c.xs, c.ys, c.xB, c.yB, 3, kRed})) << c.what;
    }
}

// Widths fall by 2 down to 2, so an odd setting is raised first: 9 becomes 10 and gives five
// lines, 1 becomes 2 and gives one.
TEST_F(BallStickTest, GradedLinesRoundThePenUpToAnEvenWidth) {
    struct Case {
        int16_t bondWidth;
        std::vector<int> widths;
    };
    Open();
    for (const Case& c : {Case{1, {2}}, Case{2, {2}}, Case{3, {4, 2}}, Case{9, {10, 8, 6, 4, 2}}}) {
        SaverSettings.BondWidth = c.bondWidth;
        StartTrace();
        DrawGradedLine(1, 2, 30, 40, 0x00FFFFFF);
        std::vector<int> widths;
        for (const TracedLine& line : TracedLines(StopTrace()))
            widths.push_back(line.width);
        EXPECT_EQ(widths, c.widths) << "width " << c.bondWidth;
    }
}

}  // namespace
}  // namespace qb::test
