// Rotation steps bit for bit, the depth order (NaN included) and the copy back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/rotation.h"
#include "tests/geometry/geometry_fixture.h"

namespace qb::test {
namespace {

using RotationTest = GeometryTest;

// The step as the formulas state it, written out per atom: three turns about X, Y, Z with
// float angles, float sines and cosines, and each coordinate rounded once from double.
Point ExpectedStep(Point p, int a, int b, int c) {
    const double factor = 0.01745329251783605;
    // The inputs come by value and widen to double, so both results use the old pair and each is
    // rounded to float once. Sine and cosine are rounded to float before they are widened again;
    // skipping that rounding would change last bits.
    auto turn = [](double u, double v, int degrees, double factor, float* u2, float* v2) {
        const float angle = static_cast<float>(degrees * factor);
        const double s = static_cast<float>(std::sin(static_cast<double>(angle)));
        const double co = static_cast<float>(std::cos(static_cast<double>(angle)));
        *u2 = static_cast<float>(u * co + v * s);
        *v2 = static_cast<float>(v * co - u * s);
    };
    // Each turn starts from a copy of the previous point, which carries over the coordinate along
    // the turning axis. The order X, Y, Z matters, because each turn reads the rounded output of
    // the one before.
    Point q = p;
    turn(p.y, p.z, a, factor, &q.y, &q.z);  // X: y' = y c + z s, z' = z c - y s
    Point r = q;
    turn(q.z, q.x, b, factor, &r.z, &r.x);  // Y: z' = z c + x s, x' = x c - z s
    Point t = r;
    turn(r.x, r.y, c, factor, &t.x, &t.y);  // Z: x' = x c + y s, y' = y c - x s
    return t;
}

TEST_F(RotationTest, StepsMatchTheFormulasBitForBit) {
    const Point atoms[] = {{1.5f, -0.25f, 3.0f}, {-2.349f, 0.681f, 0.17f}, {0.0f, 7.0f, -1e-3f}};
    // The angles cover single axes, a mixed step, negative values, more than a full turn and both
    // ends of the int16_t range, 32767 and -32768.
    const int angles[][3] = {{10, 0, 0},    {0, 10, 0},           {0, 0, 10},       {10, 10, 10},
                             {-7, 33, 181}, {1833, -2325, 32767}, {-32768, 90, -90}};
    for (const auto& angle : angles) {
        SCOPED_TRACE(testing::Message() << angle[0] << "," << angle[1] << "," << angle[2]);
        ResetAll();
        Place(MoleculeModel.ViewAtoms, {atoms[0], atoms[1], atoms[2]});
        RotateStep(static_cast<int16_t>(angle[0]), static_cast<int16_t>(angle[1]),
                   static_cast<int16_t>(angle[2]));
        for (int i = 0; i < 3; ++i) {
            const AtomRecord& got = MoleculeModel.ViewAtoms[i];
            // RotateStep sorts by depth after turning, so the atom's number, not its slot, selects
            // the starting point.
            const Point want = ExpectedStep(atoms[got.number - 1], angle[0], angle[1], angle[2]);
            EXPECT_EQ(Bits(got.x), Bits(want.x)) << "atom " << got.number;
            EXPECT_EQ(Bits(got.y), Bits(want.y)) << "atom " << got.number;
            EXPECT_EQ(Bits(got.z), Bits(want.z)) << "atom " << got.number;
            EXPECT_EQ(got.element, 6);
        }
        for (int i = 1; i < 3; ++i)
            EXPECT_LE(MoleculeModel.ViewAtoms[i - 1].z, MoleculeModel.ViewAtoms[i].z);
        for (int i = 0; i < 3; ++i)  // the scratch array ends holding the same records
            EXPECT_TRUE(SameRecord(MoleculeModel.ModelAtoms[i], MoleculeModel.ViewAtoms[i]));
    }
}

// The float nearest to 90 degrees lies slightly above pi / 2, so the cosine is a tiny negative
// number and not 0. For turns of 90 about X, then Y, (0, 0, 1) becomes (0, 1, c90) and then (-c90,
// 1, c90 * c90).
TEST_F(RotationTest, KnownTurnsAndTheirOrder) {
    // 90 degrees is the float 0x1.921fb6p+0: cos -0x1.777a5cp-25, sin 1.
    const float c90 = -0x1.777a5cp-25f;
    struct Case {
        int16_t a, b, c;
        Point from, to;
    } cases[] = {
        {0, 0, 90, {1, 0, 0}, {c90, -1, 0}},
        {0, 0, 90, {0, 1, 0}, {1, c90, 0}},
        {90, 0, 0, {0, 0, 1}, {0, 1, c90}},
        {90, 90, 0, {0, 0, 1}, {-c90, 1, c90 * c90}},  // X first, then Y: not (-1, 0, 0)
        {0, 0, 0, {0.1f, -0.2f, 0.3f}, {0.1f, -0.2f, 0.3f}},
    };
    for (const Case& k : cases) {
        ResetAll();
        Place(MoleculeModel.ViewAtoms, {k.from});
        RotateStep(k.a, k.b, k.c);
        const AtomRecord& got = MoleculeModel.ViewAtoms[0];
        // Comparing bits also tells -0.0 from 0.0, which a float comparison treats as equal.
        EXPECT_EQ(Bits(got.x), Bits(k.to.x)) << k.a << "," << k.b << "," << k.c;
        EXPECT_EQ(Bits(got.y), Bits(k.to.y)) << k.a << "," << k.b << "," << k.c;
        EXPECT_EQ(Bits(got.z), Bits(k.to.z)) << k.a << "," << k.b << "," << k.c;
    }

    // The degree factor is the program's own: at 1833 degrees pi / 180 would round differently.
    Place(MoleculeModel.ViewAtoms, {{1, 0, 0}});
    RotateStep(0, 0, 1833);
    // The angle already rounded to float, about 31.992 radians. For the point (1, 0, 0) a Z turn
    // leaves just the cosine in x and the negated sine in y.
    const double theta = 0x1.ffdec2p+4f;
    EXPECT_EQ(Bits(MoleculeModel.ViewAtoms[0].x), Bits(static_cast<float>(std::cos(theta))));
    EXPECT_EQ(Bits(MoleculeModel.ViewAtoms[0].y), Bits(-static_cast<float>(std::sin(theta))));
}

TEST_F(RotationTest, ZeroStepKeepsBitsAndOrderAndNoAtomsTouchNothing) {
    // The depths -3, 0.5 and 6 already ascend, so the sort has nothing to move. No coordinate is
    // -0.0, because by the formulas -0.0 * 1 + v * 0 becomes +0.0 for a positive v and would
    // change bits.
    Place(MoleculeModel.ViewAtoms, {{1, 2, -3}, {-7.5f, 1e-30f, 0.5f}, {4, 5, 6}});
    AtomRecord before[3];
    std::memcpy(before, MoleculeModel.ViewAtoms, sizeof before);
    RotateStep(0, 0, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameRecord(before[i], MoleculeModel.ViewAtoms[i])) << i;

    ResetAll();
    // A non-zero pattern in every byte, padding included, makes a stray write show up in the raw
    // comparison. AtomCount is set afterwards because the fill overwrites it too.
    std::memset(&MoleculeModel, 0x5A, sizeof MoleculeModel);
    MoleculeModel.AtomCount = 0;
    std::vector<unsigned char> snapshot(sizeof MoleculeModel);
    std::memcpy(snapshot.data(), &MoleculeModel, sizeof MoleculeModel);
    RotateStep(10, 20, 30);
    EXPECT_EQ(std::memcmp(snapshot.data(), &MoleculeModel, sizeof MoleculeModel), 0);
}

TEST_F(RotationTest, ManyStepsKeepEveryAtomOnce) {
    // The remainders by 7, 5 and 3 repeat together after 105 atoms, so atoms i and i + 105 start
    // at the same point. The sort therefore has to handle equal depths as well as distinct ones.
    for (int i = 0; i < MaxAtoms; ++i)
        MoleculeModel.ViewAtoms[i] =
            AtomRecord{static_cast<int16_t>(i + 1), static_cast<float>(i % 7) - 3.0f,
                       static_cast<float>(i % 5) - 2.0f, static_cast<float>(i % 3) - 1.0f, 6};
    MoleculeModel.AtomCount = MaxAtoms;
    for (int step = 0; step < 500; ++step)
        RotateStep(10, 7, -3);
    std::vector<int> numbers;
    for (int i = 0; i < MaxAtoms; ++i)
        numbers.push_back(MoleculeModel.ViewAtoms[i].number);
    // Sorted, the numbers must run from 1 to MaxAtoms without a gap; a lost or doubled record
    // would break the run.
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; i < MaxAtoms; ++i)
        EXPECT_EQ(numbers[i], i + 1);
}

TEST_F(RotationTest, DepthOrderIsTotalWithNaNDeepest) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only z varies; the other fields are equal, so they cannot decide the result.
    auto at = [](float z) { return AtomRecord{1, 0, 0, z, 0}; };
    struct Case {
        float p, q;
        int16_t result;
    } cases[] = {
        {2, 1, 1},      {1, 2, -1},    {1, 1, 0},      {-0.0f, 0.0f, 0}, {inf, 1e38f, 1},
        {-inf, -1, -1}, {nan, inf, 1}, {inf, nan, -1}, {nan, nan, 0},    {nan, -inf, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareDepth(at(c.p), at(c.q)), c.result) << c.p << " vs " << c.q;

    // A sort over NaN-ridden depths stays well defined: numbers ascending, then the NaNs.
    AtomRecord atoms[40];
    // NaN goes to i = 0, 3, ..., 39, which is 14 records; the other 26 share the values 0 to 10,
    // so duplicates occur.
    for (int i = 0; i < 40; ++i)
        atoms[i] = AtomRecord{static_cast<int16_t>(i + 1), 0, 0,
                              i % 3 == 0 ? nan : static_cast<float>((i * 17) % 11), 0};
    SortByDepth(40, atoms);
    // 40 stands for no NaN seen yet, so numbers pass the check below until the first NaN lowers
    // it.
    int firstNaN = 40;
    for (int i = 0; i < 40; ++i) {
        if (std::isnan(atoms[i].z)) {
            firstNaN = std::min(firstNaN, i);
            continue;
        }
        EXPECT_LT(i, firstNaN) << "a number after a NaN";
        if (i > 0) {
            EXPECT_LE(atoms[i - 1].z, atoms[i].z);
        }
    }
    // All 14 NaNs sit at the end, so the first is at index 26.
    EXPECT_EQ(firstNaN, 40 - 14);
}

TEST_F(RotationTest, RotateAndScaleSingleArrays) {
    const AtomRecord source[2] = {{5, 1.0f, 2.0f, 3.0f, 42}, {9, -1.0f, 0.5f, 0.25f, 7}};
    AtomRecord destination[2];
    // The fill pattern gives the destination known bytes, so the comparison below can show that a
    // bad axis wrote nothing.
    std::memset(destination, 0x33, sizeof destination);
    RotateAtoms(2, source, 3, 1.0f, destination);  // no such axis: nothing written
    RotateAtoms(2, source, -1, 1.0f, destination);
    AtomRecord untouched[2];
    std::memset(untouched, 0x33, sizeof untouched);
    EXPECT_EQ(std::memcmp(destination, untouched, sizeof destination), 0);

    ScaleAtoms(2, source, 3.0f, destination);
    EXPECT_EQ(destination[0].number, 5);
    EXPECT_EQ(destination[0].element, 42);
    EXPECT_EQ(destination[1].x, -3.0f);
    EXPECT_EQ(destination[1].z, 0.75f);
    // With a factor of 3e38, x = 1 still fits in a float, but z = 3 would give 9e38, above the
    // float maximum of about 3.4e38.
    ScaleAtoms(1, source, 3e38f, destination);  // products beyond float give infinity
    EXPECT_EQ(destination[0].x, 3e38f);
    EXPECT_EQ(destination[0].z, std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace qb::test
