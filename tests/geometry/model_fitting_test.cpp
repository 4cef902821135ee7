// Fitting: centring, the bounding distance and scale, the ball floor and the depth sort.
#include <cmath>
#include <limits>

#include "model/demo_molecule.h"
#include "tests/geometry/geometry_fixture.h"

namespace qb::test {
namespace {

using ModelFittingTest = GeometryTest;

// With one atom the mean is the atom itself, so the largest distance is 0 and only the added 2
// keeps the division defined: 240 / 2 = 120.
TEST_F(ModelFittingTest, ASingleAtomMovesToTheOrigin) {
    Place(MoleculeModel.ModelAtoms, {{3.5f, -2.0f, 7.25f}});
    FitModel();
    const AtomRecord& a = MoleculeModel.ViewAtoms[0];
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(a.z, 0.0f);
    EXPECT_EQ(ViewScale, 120.0f);                    // ScreenRadius / (0 + 2)
    EXPECT_EQ(MoleculeModel.ModelAtoms[0].x, 3.5f);  // the loaded coordinates stay
}

TEST_F(ModelFittingTest, CentringRoundsTheSumsThenTheMeanToFloat) {
    // Here the mean differs in its last bit when the sum is not first rounded to float.
    const float xs[3] = {-0x1.2ddb8cp+3f, 0x1.adc782p+2f, -0x1.583b8cp+0f};
    Place(MoleculeModel.ModelAtoms, {{xs[0], 0, 0}, {xs[1], 0, 0}, {xs[2], 0, 0}});
    FitModel();
    // Casting the first operand makes the whole sum run in double, so the only rounding of the sum
    // is the explicit float cast in the next statement.
    const double sum = static_cast<double>(xs[0]) + xs[1] + xs[2];
    const float shift = static_cast<float>(-static_cast<double>(static_cast<float>(sum)) / 3);
    ASSERT_EQ(Bits(shift), Bits(0x1.5aa8a0p+0f));
    for (int i = 0; i < 3; ++i) {
        const AtomRecord& a = MoleculeModel.ViewAtoms[i];
        // The fit may reorder ViewAtoms by depth, so number - 1, not i, finds the coordinate an
        // atom was loaded with.
        EXPECT_EQ(Bits(a.x),
                  Bits(static_cast<float>(static_cast<double>(xs[a.number - 1]) + shift)));
    }
}

TEST_F(ModelFittingTest, TheDemoMoleculeOn640By480) {
    LoadDemoMolecule();
    FitModel();
    float maxd = 0.0f;
    for (int i = 0; i < DemoAtomCount; ++i) {
        const AtomRecord& a = MoleculeModel.ViewAtoms[i];
        const double x = a.x, y = a.y, z = a.z;
        maxd = std::fmax(maxd, static_cast<float>(std::sqrt(x * x + y * y + z * z)));
        if (i > 0) {
            EXPECT_LE(MoleculeModel.ViewAtoms[i - 1].z, a.z);
        }
    }
    // The exact check below reuses maxd and would follow it if centring went wrong; the two
    // literal values pin it independently: 240 / 5.5164 = 43.507.
    EXPECT_NEAR(maxd, 3.5164f, 0.0001f);
    EXPECT_EQ(ViewScale, static_cast<float>(240.0 / (static_cast<double>(maxd) + 2.0)));
    EXPECT_NEAR(ViewScale, 43.507f, 0.001f);
    // At this scale a radius of 0.828 over 4 covers about 9 pixels, far above the one-pixel floor.
    EXPECT_EQ(SaverSettings.SphereDivisor, 4.0f);
}

TEST_F(ModelFittingTest, BallFloorOfModesFiveAndSeven) {
    // Two atoms 1000 units apart on a 20-pixel radius: ViewScale = 20 / 502.
    const float scale = static_cast<float>(20.0 / 502.0);
    // This divisor makes the row 0 ball exactly one pixel: scale * 0.828 / divisor = 1. With 4 it
    // would be 0.0398 * 0.828 / 4, about 0.008 pixel, while a screen radius of 12000 gives about
    // 4.9 pixels and needs no floor.
    const float floorDivisor = static_cast<float>(static_cast<double>(scale) * 0.828f);
    struct Case {
        int16_t mode;
        int16_t screenRadius;
        float row0Radius;
        float divisor;
    } cases[] = {
        {5, 20, 0.828f, floorDivisor},
        {7, 20, 0.828f, floorDivisor},
        {3, 20, 0.828f, 4.0f},  // other modes keep it
        {4, 20, 0.828f, 4.0f},
        {6, 20, 0.828f, 4.0f},
        {5, 240 * 50, 0.828f, 4.0f},  // ball above one pixel
        {5, 20, 0.0f, 4.0f},          // a zero radius would give divisor 0: left alone
        {7, 20, -1.0f, 4.0f},         // and a negative one a negative divisor
        {5, 20, std::numeric_limits<float>::infinity(), 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " radius " << c.row0Radius
                                        << " screen " << c.screenRadius);
        // The fit writes SphereDivisor, so without a reset a floored value would leak into the
        // next case. It must come before the assignments below, which it would undo.
        ResetAll();
        SaverSettings.DisplayMode = c.mode;
        FrameDriver.ScreenRadius = c.screenRadius;
        ElementTable.radius[0] = c.row0Radius;
        Place(MoleculeModel.ModelAtoms, {{-500, 0, 0}, {500, 0, 0}});
        FitModel();
        EXPECT_EQ(SaverSettings.SphereDivisor, c.divisor);
    }
}

TEST_F(ModelFittingTest, NoAtomsChangesNothing) {
    // A marker record: with AtomCount 0 the fit has no mean to form and must leave even stale view
    // records alone.
    MoleculeModel.ViewAtoms[0] = AtomRecord{7, 1, 2, 3, 4};
    SaverSettings.DisplayMode = 5;
    FitModel();
    EXPECT_EQ(ViewScale, 10.0f);
    EXPECT_EQ(SaverSettings.SphereDivisor, 4.0f);
    EXPECT_EQ(MoleculeModel.ViewAtoms[0].number, 7);
    EXPECT_EQ(MoleculeModel.ViewAtoms[0].x, 1.0f);
}

TEST_F(ModelFittingTest, InfiniteAndNaNCoordinatesStayDefined) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A plain mean would be infinite in x and NaN in y, which spoils all four atoms, not just the
    // two odd ones.
    Place(MoleculeModel.ModelAtoms, {{inf, 0, 0}, {1, 2, 3}, {0, nan, 0}, {-1, -2, -3}});
    SaverSettings.DisplayMode = 5;
    FitModel();
    EXPECT_TRUE(std::isfinite(ViewScale));
    // Zero is allowed, since 240 / (infinity + 2) is 0; the divisor must still stay above 0,
    // though scale * radius would then be 0.
    EXPECT_GE(ViewScale, 0.0f);
    EXPECT_GT(SaverSettings.SphereDivisor, 0.0f);
    EXPECT_TRUE(std::isfinite(SaverSettings.SphereDivisor));
    // Four records setting four different flags proves the depth sort neither lost nor doubled an
    // atom.
    bool seen[4] = {};
    for (int i = 0; i < 4; ++i)
        seen[MoleculeModel.ViewAtoms[i].number - 1] = true;
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

}  // namespace
}  // namespace qb::test
