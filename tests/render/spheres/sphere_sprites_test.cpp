// Building, painting, drawing and releasing the sphere images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/sphere_sprites.h"
#include "tests/render/render_fixture.h"

namespace qb::test {
namespace {

// Checks the sphere images from building to release, through the GDI calls in the trace, the
// pixels and the globals the builders change. A test opens a display of some depth, sets element
// rows and atoms, builds, and then inspects SphereSprites, ElementSlotMap and SpriteCount. The
// order matters: the builder reads the atoms and settings as they stand when it runs, so both must
// be in place first. StartTrace and StopTrace enclose just the calls under test, and
// GetGdiObjectCounts taken before and after shows whether objects were left behind.
constexpr COLORREF kRed = 0x000000FF;

using SphereSpritesTest = SpheresTest;

// The shades of red of a radius-40 image, ring by ring, with the rectangles k = 2 i.
struct RingCase {
    int bitsPerPixel;
    // The PaletteMode that opening a display of this depth must give; the test asserts it first,
    // because it decides how pens and brushes are compared.
    int16_t paletteMode;
    std::vector<int> rings;  // ring indices drawn
    // Parallel to rings: reds[n] belongs to ring rings[n]. Red is the low byte of a COLORREF, so
    // the bare number 72 is the colour RGB(72, 0, 0) and can be passed to GDI as it is.
    std::vector<unsigned> reds;
};

class RingShadeTest : public SpheresTest, public ::testing::WithParamInterface<RingCase> {};

// Radius 4.0 at ViewScale 10 gives a 40-pixel ball in an 80 x 80 image. Ring i must span k = 2 i
// to 80 - k, so ring 0 covers the whole square and ring 19 is the box from 38 to 42. The rings are
// matched in painting order, outermost first, since each one covers the middle of the one before.
TEST_P(RingShadeTest, PaintsTheRingsBrighterInwards) {
    const RingCase& c = GetParam();
    Open(c.bitsPerPixel);
    ASSERT_EQ(PaletteMode, c.paletteMode);
    SetElement(90, 4.0f, kRed);
    AddAtom(0, 0, 0, 90);
    StartTrace();
    ASSERT_EQ(BuildBallSprites(), 0);
    const std::vector<std::string> trace = StopTrace();
    ASSERT_EQ(SphereSprites.radius[0], 40);

    // Word 0 of a traced call is its name and word 1 the device context, so the rectangle is words
    // 2 to 5. There must be one clearing PatBlt, over the whole image.
    const auto patBlts = TracedCalls(trace, "PatBlt");
    ASSERT_EQ(patBlts.size(), 1u);
    EXPECT_EQ(patBlts[0][2] + " " + patBlts[0][3] + " " + patBlts[0][4] + " " + patBlts[0][5],
              "0 0 80 80");
    const std::vector<TracedEllipse> ellipses = TracedEllipses(trace);
    // Asserted rather than expected, because the loop below indexes rings and reds by the ellipse
    // number.
    ASSERT_EQ(ellipses.size(), c.rings.size());
    for (size_t n = 0; n < ellipses.size(); ++n) {
        const int k = 2 * c.rings[n];
        const TracedEllipse& e = ellipses[n];
        EXPECT_EQ(e.left, k);
        EXPECT_EQ(e.top, k);
        EXPECT_EQ(e.right, 80 - k);
        EXPECT_EQ(e.bottom, 80 - k);
        if (c.paletteMode == 1) {
            EXPECT_EQ(e.pen, PALETTEINDEX(GetNearestPaletteIndex(ModelPalette, c.reds[n])))
                << "ring " << c.rings[n];
            EXPECT_EQ(e.brush, e.pen);
        } else {
            // Plain RGB; with a direct-colour display the brush is what the device shows.
            EXPECT_EQ(e.pen, c.reds[n]) << "ring " << c.rings[n];
            // In mode 2 the brush is compared with GetNearestColor, whereas the pen must keep the
            // unrounded shade; in mode 0 both carry the plain RGB value.
            EXPECT_EQ(e.brush, c.paletteMode == 2 ? GetNearestColor(SphereSprites.dc[0], c.reds[n])
                                                  : c.reds[n]);
        }
    }
}

std::vector<int> AllRings() {
    std::vector<int> rings;
    for (int i = 0; i < 20; ++i)
        rings.push_back(i);
    return rings;
}

// trunc((4 + sqrt(5 i)) / 14 * 255), written out: 72, 113, 130, 143, 154, ..., 250.
const std::vector<unsigned> kReds14 = {72,  113, 130, 143, 154, 163, 172, 180, 188, 195,
                                       201, 207, 213, 219, 225, 230, 235, 240, 245, 250};

// Depths 32, 8 and 4 give modes 2, 1 and 0. The first two share one list of reds, as the palette
// lookup happens inside the test; the 4-bit display paints only every fourth ring, five in all,
// with brighter shades of their own.
INSTANTIATE_TEST_SUITE_P(
    PaletteModes, RingShadeTest,
    ::testing::Values(RingCase{32, 2, AllRings(), kReds14}, RingCase{8, 1, AllRings(), kReds14},
                      RingCase{4, 0, {0, 4, 8, 12, 16}, {117, 166, 202, 230, 253}}));

TEST_F(SphereSpritesTest, OnAPaletteDisplayRingsUseTheNearestPaletteEntries) {
    Open(8);
    ASSERT_EQ(PaletteMode, 1);
    SetElement(90, 4.0f, kRed);
    AddAtom(0, 0, 0, 90);
    StartTrace();
    ASSERT_EQ(BuildBallSprites(), 0);
    const std::vector<std::string> trace = StopTrace();
    // The slot DC realises the program's palette before it is painted.
    const std::vector<std::string> names = CallNames(trace);
    // Finds the first SelectPalette; the next call must realise it, and the first Ellipse must
    // come later, or the rings would be painted before the palette is in effect.
    const auto select = std::find(names.begin(), names.end(), "SelectPalette");
    ASSERT_NE(select, names.end());
    EXPECT_EQ(*(select + 1), "RealizePalette");
    EXPECT_LT(select - names.begin(),
              std::find(names.begin(), names.end(), "Ellipse") - names.begin());
    // Red 72 is nearest the ramp's level 70 (entry 9), red 250 its brightest (entry 33).
    const std::vector<TracedEllipse> ellipses = TracedEllipses(trace);
    ASSERT_EQ(ellipses.size(), 20u);
    EXPECT_EQ(ellipses[0].pen, PALETTEINDEX(9));
    EXPECT_EQ(ellipses[19].pen, PALETTEINDEX(33));
}

// The atoms bring the elements in the order 91, 90, 92, and the repeats must not take new slots.
// ElementSlotMap holds the slot plus one, with 0 for none, while SpriteSlotOf returns the slot
// itself or -1: element 92 is stored as 3 and looked up as 2.
TEST_F(SphereSpritesTest, SlotsFollowTheOrderElementsAreFirstMet) {
    Open();
    SetElement(90, 0.5f, kRed);         // 5 pixels
    SetElement(91, 0.25f, 0x0000FF00);  // 2.5, rounded up to 3
    SetElement(92, 1.5f, 0x00FF0000);   // 15
    for (int16_t e : {91, 90, 91, 92, 90})
        AddAtom(0, 0, 0, e);
    ASSERT_EQ(BuildBallSprites(), 0);
    EXPECT_EQ(SpriteCount, 3);
    EXPECT_EQ(ElementSlotMap[91], 1);
    EXPECT_EQ(ElementSlotMap[90], 2);
    EXPECT_EQ(ElementSlotMap[92], 3);
    EXPECT_EQ(ElementSlotMap[6], 0);
    EXPECT_EQ(SphereSprites.radius[0], 3);
    EXPECT_EQ(SphereSprites.radius[1], 5);
    EXPECT_EQ(SphereSprites.radius[2], 15);
    EXPECT_EQ(SpriteSlotOf(92), 2);
    EXPECT_EQ(SpriteSlotOf(6), -1);
    EXPECT_EQ(SpriteSlotOf(100), -1);
    EXPECT_EQ(SpriteSlotOf(-1), -1);
}

TEST_F(SphereSpritesTest, FourteenElementsFitAndTheFifteenthFailsWithTheBox) {
    Open();
    for (int16_t e = 1; e <= 14; ++e)
        AddAtom(0, 0, 0, e);
    // Counted after Open, so the window and BackBuffer are part of the baseline and only sprite
    // objects can make a difference.
    const GdiObjectCounts before = GetGdiObjectCounts();
    ASSERT_EQ(BuildBallSprites(), 0);
    EXPECT_EQ(SpriteCount, 14);
    EXPECT_TRUE(backend_.Boxes().empty());
    ReleaseSphereSprites();
    EXPECT_EQ(GetGdiObjectCounts(), before);

    // These join the fourteen atoms already in the model, so the second build makes all fourteen
    // slots again before it meets element 15.
    AddAtom(0, 0, 0, 15);
    AddAtom(0, 0, 0, 16);  // never reached
    StartTrace();
    EXPECT_EQ(BuildBallSprites(), -1);
    const std::vector<std::string> trace = StopTrace();
    EXPECT_EQ(SpriteCount, 0);
    EXPECT_EQ(GetGdiObjectCounts(), before);
    // The fifteenth device context is created before the build gives up, so fifteen have to be
    // deleted, not fourteen. The map entry for element 15 stays behind as well, while element 16
    // is never entered.
    EXPECT_EQ(TracedCalls(trace, "CreateCompatibleDC").size(), 15u);
    EXPECT_EQ(TracedCalls(trace, "DeleteDC").size(), 15u);
    EXPECT_EQ(ElementSlotMap[15], 15);
    EXPECT_EQ(ElementSlotMap[16], 0);
    ASSERT_EQ(backend_.Boxes().size(), 1u);
    EXPECT_EQ(backend_.Boxes()[0].text, "Too Many Atom Types !");
    EXPECT_FALSE(backend_.Boxes()[0].hasCaption);
    EXPECT_EQ(backend_.Boxes()[0].type, MB_OK);
    EXPECT_EQ(backend_.Boxes()[0].owner, window_);
    EXPECT_EQ(backend_.Beeps(), std::vector<UINT>{0});
    // The beep comes before the box, and the box before the release.
    const std::vector<std::string> names = CallNames(trace);
    const auto beep = std::find(names.begin(), names.end(), "MessageBeep");
    ASSERT_NE(beep, names.end());
    EXPECT_EQ(*(beep + 1), "MessageBox");
    // Counting from the beep onwards finds all fifteen deletions, and the box directly follows the
    // beep, so no image is released until the box has been answered.
    EXPECT_EQ(std::count(beep, names.end(), "DeleteDC"), 15);
}

// The bond pen is kept narrower than each ball: 2 r <= BondWidth lowers it to 2 (r - 1), and
// below 1 it becomes 1 and halves SphereDivisor for the balls that follow.
struct GuardCase {
    const char* what;
    int16_t bondWidth;
    std::vector<float> radii;  // pixels: ViewScale 1, SphereDivisor 1
    int16_t expectedWidth;
    float expectedDivisor;
    std::vector<int16_t> expectedRadii;
};

class BondWidthGuardTest : public SpheresTest, public ::testing::WithParamInterface<GuardCase> {};

// Each radius gets an element row of its own, so slot n holds radii[n] and the guard runs over the
// balls in list order. With ViewScale 1 the radii are already pixels. The divisors can be compared
// exactly because halving 1.0 has no rounding error.
TEST_P(BondWidthGuardTest, LowersTheBondWidth) {
    const GuardCase& c = GetParam();
    Open();
    ViewScale = 1.0f;
    SaverSettings.BondWidth = c.bondWidth;
    for (size_t n = 0; n < c.radii.size(); ++n) {
        SetElement(80 + static_cast<int>(n), c.radii[n], kRed);
        AddAtom(0, 0, 0, static_cast<int16_t>(80 + n));
    }
    ASSERT_EQ(BuildBallSprites(), 0);
    EXPECT_EQ(SaverSettings.BondWidth, c.expectedWidth);
    EXPECT_EQ(SaverSettings.SphereDivisor, c.expectedDivisor);
    for (size_t n = 0; n < c.expectedRadii.size(); ++n)
        EXPECT_EQ(SphereSprites.radius[n], c.expectedRadii[n]) << "slot " << n;
}

// In the first case 2 * 4 <= 10 lowers the width to 2 * 3 = 6, then 2 * 2 <= 6 lowers it to 2. For
// radius one, 2 * 1 <= 2 gives 0, which becomes 1 and halves the divisor. After two zeros the
// divisor is 0.25, so the ball of 3 is built as 3 / 0.25 = 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, BondWidthGuardTest,
    ::testing::Values(GuardCase{"ten to six to two", 10, {4, 2}, 2, 1.0f, {4, 2}},
                      GuardCase{"diameter equal to the width", 8, {4}, 6, 1.0f, {4}},
                      GuardCase{"diameter above the width", 7, {4}, 7, 1.0f, {4}},
                      GuardCase{"radius one", 2, {0.5f}, 1, 0.5f, {1}},
                      // Radius 0 always fires; the next ball is built with the halved divisor.
                      GuardCase{"radius zero", 10, {0, 3}, 1, 0.5f, {0, 6}},
                      GuardCase{"two zeros", 1, {0, 0, 3}, 1, 0.25f, {0, 0, 12}}),
    [](const auto& info) { return CaseName(info.param.what); });

// The image radius is the ceiling of the radius in pixels, formed in double precision; inputs
// that are not sizes give an empty image and huge ones are capped.
TEST_F(SphereSpritesTest, ImageRadiusIsTheCeilingInDoubleWithGarbageContained) {
    struct Case {
        float radius;
        int16_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{2.0f, 20}, Case{2.05f, 21},
                          Case{0.1f, 2},  // 0.1f is a little above 0.1: 1.0000000149 pixels
                          Case{-3.0f, 0}, Case{nan, 0}, Case{-inf, 0}, Case{inf, MaxSpriteRadius},
                          Case{1e30f, MaxSpriteRadius}}) {
        // Open runs for every case because it also restores SphereDivisor to 1, which the cases
        // with an empty image have halved through the bond width guard.
        Open(8);  // small pixels: the capped image is 4094 bytes square
        SaverSettings.BondWidth = 1;
        SetElement(90, c.radius, kRed);
        AddAtom(0, 0, 0, 90);
        ASSERT_EQ(BuildBallSprites(), 0);
        EXPECT_EQ(SphereSprites.radius[0], c.expected) << c.radius;
        ReleaseSphereSprites();
        // Called by hand so that the next Open starts afresh; the framework calls it once more
        // after the last case.
        TearDown();
    }
}

// At radius 1 each ring's rectangle is held at the full 2 x 2 square instead of shrinking to
// nothing, so the last ring painted, the brightest, decides all four pixels.
TEST_F(SphereSpritesTest, RadiusOneIsTwoPixelsOfTheBrightestRing) {
    struct Case {
        int bitsPerPixel;
        COLORREF expected;  // ring 19, or ring 16 with five rings
    };
    for (const Case& c : {Case{32, RGB(250, 0, 0)}, Case{4, RGB(253, 0, 0)}}) {
        Open(c.bitsPerPixel);
        SaverSettings.BondWidth = 1;
        SetElement(90, 0.0625f, kRed);  // 0.625 pixels
        AddAtom(0, 0, 0, 90);
        StartTrace();
        ASSERT_EQ(BuildBallSprites(), 0);
        const std::vector<TracedEllipse> ellipses = TracedEllipses(StopTrace());
        ASSERT_EQ(SphereSprites.radius[0], 1);
        // The expected value borrows the pen and brush of e itself, so this compares the rectangle
        // only; the colour is checked by the pixels below.
        for (const TracedEllipse& e : ellipses)
            EXPECT_EQ(e, (TracedEllipse{0, 0, 2, 2, e.pen, e.brush}));
        const COLORREF shown = GetNearestColor(SphereSprites.dc[0], c.expected);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(GetPixel(SphereSprites.dc[0], x, y), shown) << x << "," << y;
        ReleaseSphereSprites();
        TearDown();
    }
}

// Inside the disc the BackBuffer takes the image, outside it keeps what it held, in every depth.
class DrawSpriteTest : public SpheresTest, public ::testing::WithParamInterface<int> {};

// The ball is centred on (20, 15) with radius 8, so its 16 x 16 square starts at (12, 7). Every
// BackBuffer pixel is compared, which also catches drawing outside that square.
TEST_P(DrawSpriteTest, ReplacesOnlyTheDiscPixels) {
    Open(GetParam());
    SetElement(90, 0.75f, 0x0000FFFF);  // yellow, r = ceil(7.5) = 8
    AddAtom(0, 0, 0, 90);
    ASSERT_EQ(BuildBallSprites(), 0);
    FillBackBuffer(0x00FF0000);
    // Read back instead of using the fill colour, since a display with few colours may show a
    // different one.
    const COLORREF background = BackPixel(0, 0);
    const GdiObjectCounts before = GetGdiObjectCounts();
    StartTrace();
    DrawSphereSprite(0, 20, 15);
    const std::vector<std::string> trace = StopTrace();
    EXPECT_EQ(GetGdiObjectCounts(), before);

    int inside = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int ix = x - 12, iy = y - 7;
            COLORREF expected = background;
            if (ix >= 0 && ix < 16 && iy >= 0 && iy < 16) {
                // Black in the image marks the area outside the disc. This works as a test because
                // the ball is yellow and its rings are not black.
                const COLORREF image = GetPixel(SphereSprites.dc[0], ix, iy);
                if (image != 0) {
                    expected = image;
                    ++inside;
                }
            }
            ASSERT_EQ(BackPixel(x, y), expected) << x << "," << y;
        }
    }
    // A disc of radius 8 has about 201 pixels; the looser bound allows for the rasterised edge but
    // still fails if the image is nearly empty.
    EXPECT_GT(inside, 150);                   // about pi 8^2
    EXPECT_EQ(BackPixel(12, 7), background);  // the square's corner
    EXPECT_NE(BackPixel(20, 15), background);

    // The calls: a 16 x 16 mask, cleared, a white disc, and the two copies at (12, 7).
    const auto bitmaps = TracedCalls(trace, "CreateCompatibleBitmap");
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0][2] + " " + bitmaps[0][3], "16 16");
    const std::vector<TracedEllipse> ellipses = TracedEllipses(trace);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0], (TracedEllipse{0, 0, 16, 16, 0x00FFFFFF, 0x00FFFFFF}));
    const auto blits = TracedCalls(trace, "BitBlt");
    ASSERT_EQ(blits.size(), 2u);
    for (const auto& b : blits)
        EXPECT_EQ(b[2] + " " + b[3] + " " + b[4] + " " + b[5], "12 7 16 16");
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawSpriteTest, ::testing::Values(32, 8, 4));

// The first argument is an atom's index, not a slot: atom 0 has an empty image, atom 2 an element
// added after the build, and 3 and -1 are outside the model. The trace must be empty, so the
// function has to return before it creates its mask or makes any other GDI call.
TEST_F(SphereSpritesTest, AnEmptyImageOrAMissingSlotDrawsNothing) {
    Open();
    SetElement(90, 0.0f, kRed);
    SetElement(91, 0.5f, kRed);
    AddAtom(0, 0, 0, 90);
    AddAtom(0, 0, 0, 91);
    ASSERT_EQ(BuildBallSprites(), 0);
    AddAtom(0, 0, 0, 92);  // an element without a slot
    StartTrace();
    DrawSphereSprite(0, 10, 10);
    DrawSphereSprite(2, 10, 10);
    DrawSphereSprite(3, 10, 10);  // past the model
    DrawSphereSprite(-1, 10, 10);
    EXPECT_EQ(StopTrace(), std::vector<std::string>());
}

// With the divisor of 4 applied the radius would be ceil(1.09) = 2 rather than 5. The diameter of
// 10 is below the bond width of 30, which would make the ball builder lower the width, so the
// unchanged settings show that this builder has no such guard.
TEST_F(SphereSpritesTest, SpaceFillImagesIgnoreTheDivisorAndAreNotCleared) {
    Open();
    ViewScale = 43.507f;
    SaverSettings.SphereDivisor = 4.0f;
    SaverSettings.BondWidth = 30;
    SetElement(90, 0.1f, kRed);  // 4.3507 pixels: r 5, a diameter below the bond width
    AddAtom(0, 0, 0, 90);
    StartTrace();
    ASSERT_EQ(BuildSpaceFillSprites(), 0);
    const std::vector<std::string> trace = StopTrace();
    EXPECT_EQ(SphereSprites.radius[0], 5);
    EXPECT_EQ(TracedCalls(trace, "PatBlt").size(), 0u);
    EXPECT_EQ(TracedEllipses(trace).size(), 20u);
    EXPECT_EQ(SaverSettings.BondWidth, 30);
    EXPECT_EQ(SaverSettings.SphereDivisor, 4.0f);
    EXPECT_EQ(DepthReach, 120);  // trunc(43.507 * 2.78) = trunc(120.949)
}

// Release must be harmless when nothing is built, as TearDown calls it after every test.
TEST_F(SphereSpritesTest, ReleaseLeavesNothingAndKeepsTheSlotMap) {
    Open();
    const GdiObjectCounts before = GetGdiObjectCounts();
    StartTrace();
    ReleaseSphereSprites();  // nothing built: nothing to do
    EXPECT_EQ(StopTrace(), std::vector<std::string>());
    SetElement(90, 0.5f, kRed);
    AddAtom(0, 0, 0, 90);
    ASSERT_EQ(BuildBallSprites(), 0);
    EXPECT_NE(GetGdiObjectCounts(), before);
    ReleaseSphereSprites();
    EXPECT_EQ(GetGdiObjectCounts(), before);
    EXPECT_EQ(SpriteCount, 0);
    // The map entry outlives the image, so a nonzero entry alone doesn't mean there is something
    // to draw; SpriteSlotOf must still answer -1 after the release.
    EXPECT_EQ(ElementSlotMap[90], 1);
    EXPECT_EQ(SpriteSlotOf(90), -1);
}

}  // namespace
}  // namespace qb::test
