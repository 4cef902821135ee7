// Cutting a nearer sphere's mask along its intersection with a farther sphere: the quantities,
// the choice of fill routine and the mask pixels that are left.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "render/sphere_cut.h"
#include "tests/render/render_fixture.h"

namespace qb::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using Rows = std::vector<std::string>;

std::string Picture(const Rows& rows) {
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

int WhiteCount(const Rows& rows) {
    int count = 0;
    for (const std::string& row : rows) {
        for (char c : row)
            count += c == '#';
    }
    return count;
}

// The region the cut should remove, from the recorded circle and direction, tested at a point
// of the mask frame: beyond the squeezed outline arc when the circle's plane lies on F's side;
// outside the closed outline of the visible ring half and its partner when it lies beyond.
bool InRemovedRegion(const CutRecord& q, double X, double Y) {
    const double phi = q.phi, H = q.H, rho = q.rho, Rn = q.Rn, beta = q.beta;
    // Back into the frame in which F lies along +u.
    const double u = X * std::cos(phi) - Y * std::sin(phi);
    const double v = X * std::sin(phi) + Y * std::cos(phi);
    if (H >= 0) {
        if (std::fabs(v) > rho)
            return false;
        return u > H + q.k * (std::sqrt(Rn * Rn - v * v) - H);
    }
    if (std::fabs(v) >= rho)
        return true;
    const double s = std::sqrt(1.0 - (v / rho) * (v / rho));
    const double Xe = H * std::cos(beta);
    const double ax = Xe + rho * s * std::sin(beta);
    const double bx = q.FullRing ? Xe - rho * s * std::sin(beta) : Xe - (Xe + Rn) * s;
    return !(bx < u && u < ax);
}

// Whether F's front surface lies in front of N's at (X, Y): the truth the cut approximates.
bool HiddenBehindFarSphere(const SpherePair& p, double X, double Y) {
    const double n2 = double(p.Rn) * p.Rn - X * X - Y * Y;
    const double fx = X - p.dX, fy = Y + p.dY;
    const double f2 = double(p.Rf) * p.Rf - fx * fx - fy * fy;
    if (n2 < 0 || f2 < 0)
        return false;
    return p.dZ + std::sqrt(f2) > std::sqrt(n2);
}

// Compares a cut mask with a rule for the pixels of the uncut disc. Pixels whose rule is not
// the same all over the square of +-1.5 pixels about their centre lie on the boundary and may
// go either way; every other disc pixel must be removed exactly when the rule says so.
// Up to allowed pixels may differ besides.
template <class Rule>
::testing::AssertionResult MatchesRule(const Rows& before, const Rows& after, Rule rule,
                                       int* certainRemoved = nullptr, int allowed = 0) {
    const int W = static_cast<int>(before.size());
    const int R = W / 2;
    int wrong = 0, removed = 0;
    std::ostringstream where;
    for (int r = 0; r < W; ++r) {
        for (int c = 0; c < W; ++c) {
            if (before[r][c] != '#') {
                if (after[r][c] != '.')
                    return ::testing::AssertionFailure() << "pixel outside the disc turned white";
                continue;
            }
            const double X = c - R + 0.5, Y = R - r - 0.5;
            const bool centre = rule(X, Y);
            bool uniform = true;
            for (int i = -3; i <= 3 && uniform; ++i) {
                for (int j = -3; j <= 3 && uniform; ++j)
                    uniform = rule(X + 0.5 * i, Y + 0.5 * j) == centre;
            }
            if (!uniform)
                continue;
            removed += centre;
            if ((after[r][c] == '.') != centre) {
                if (++wrong <= 5)
                    where << " (" << c << "," << r << ")";
            }
        }
    }
    if (certainRemoved != nullptr)
        *certainRemoved = removed;
    if (wrong <= allowed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels wrong, e.g." << where.str() << "\n"
                                         << Picture(after);
}

class CutTest : public SpaceFillTest {
  protected:
    // Places the pair, opens N's mask and cuts it; returns the mask before the cut.
    Rows Cut(const SpherePair& p, CutRecord* q) {
        PlacePair(p);
        const float r = std::ceil(p.Rn);
        OpenMask(static_cast<int16_t>(r > 0 && r < 200 ? r : 10));
        const Rows before = MaskRows();
        CutIntersection(SpriteMask, 1, 0, q);
        return before;
    }
};

TEST_F(CutTest, WorkedExampleRemovesTheCrescentBeyondTheCurve) {
    CutRecord q;
    const SpherePair pair{10, 10, 12, 0, -3};
    const Rows before = Cut(pair, &q);
    EXPECT_NEAR(q.D, 12.37, 0.005);
    EXPECT_NEAR(q.H, 6.18, 0.005);
    EXPECT_NEAR(q.J, 0.970, 0.0005);
    EXPECT_NEAR(q.rho, 7.86, 0.005);
    EXPECT_NEAR(q.beta, 0.245, 0.0005);
    EXPECT_EQ(q.phi, 0.0f);
    EXPECT_NEAR(q.Xq, 7.91, 0.005);
    EXPECT_NEAR(q.k, 0.451, 0.0005);
    EXPECT_FALSE(q.FullRing);
    EXPECT_EQ(q.outcome, CutOutcome::Cut);
    EXPECT_EQ(q.fills[0].kind, FillKind::RightSide);
    EXPECT_EQ(q.fills[1].kind, FillKind::None);
    // The curve from (H, -rho) through (Xq, 0) to (H, rho).
    EXPECT_EQ(q.curves[0][0].x, q.H);
    EXPECT_EQ(q.curves[0][0].y, -q.rho);
    EXPECT_NEAR(q.curves[0][5].x, 7.91, 0.005);
    EXPECT_EQ(q.curves[0][10].y, q.rho);

    const Rows after = MaskRows();
    // Each row loses the pixels right of the curve (columns beyond 10 + X), nothing else.
    const std::string expected =
        ".......######.......\n"
        ".....##########.....\n"
        "...#############....\n"
        "..###############...\n"
        "..################..\n"
        ".#################..\n"
        ".#################..\n"
        "##################..\n"
        "##################..\n"
        "##################..\n"
        "##################..\n"
        "##################..\n"
        "##################..\n"
        ".#################..\n"
        ".#################..\n"
        "..################..\n"
        "..###############...\n"
        "...##############...\n"
        ".....##########.....\n"
        ".......######.......\n";
    EXPECT_EQ(Picture(after), expected);
    EXPECT_EQ(WhiteCount(before) - WhiteCount(after), 19);
}

TEST_F(CutTest, EqualSpheresAtOneDepthLoseEverythingBeyondTheChord) {
    // J = 1, beta = 0, k = 0: the cut is the chord x = H = D / 2 = 18.
    CutRecord q;
    const Rows before = Cut({30, 30, 36, 0, 0}, &q);
    EXPECT_EQ(q.H, 18.0f);
    EXPECT_EQ(q.beta, 0.0f);
    EXPECT_EQ(q.k, 0.0f);
    EXPECT_EQ(q.fills[0].kind, FillKind::RightSide);
    const Rows after = MaskRows();
    for (int r = 0; r < 60; ++r) {
        for (int c = 0; c < 60; ++c) {
            const char want = c > 30 + 18 ? '.' : before[r][c];
            ASSERT_EQ(after[r][c], want) << "column " << c << " row " << r;
        }
    }
}

TEST_F(CutTest, CutsThePixelsWhereTheFarSphereIsInFront) {
    // Close to the screen plane the curve follows the true line of intersection. It leaves
    // N's outline at (H, +-rho), a little inside the point where that line meets it, which
    // may cost a pixel or two at each end.
    for (const SpherePair& p : {SpherePair{40, 40, 48, 0, -12}, SpherePair{40, 40, -20, 30, -10},
                                SpherePair{40, 40, 0, -50, -5}}) {
        CutRecord q;
        const Rows before = Cut(p, &q);
        ASSERT_EQ(q.outcome, CutOutcome::Cut);
        int removed = 0;
        EXPECT_TRUE(MatchesRule(
            before, MaskRows(), [&](double X, double Y) { return HiddenBehindFarSphere(p, X, Y); },
            &removed, 4))
            << "F at " << p.dX << "," << p.dY << "," << p.dZ;
        EXPECT_GT(removed, 50);
    }
}

struct CutCase {
    const char* name;
    SpherePair pair;
    CutOutcome outcome;
    FillKind first, second;
    bool fullRing;
};

class CutCaseTest : public CutTest, public ::testing::WithParamInterface<CutCase> {};

// Every routine, every early return and both pairs without an intersection circle, each
// checked on the pixels of N's mask.
TEST_P(CutCaseTest, ChoosesTheRoutineAndCutsTheMask) {
    const CutCase& c = GetParam();
    CutRecord q;
    const Rows before = Cut(c.pair, &q);
    const Rows after = MaskRows();
    EXPECT_EQ(q.outcome, c.outcome);
    EXPECT_EQ(q.fills[0].kind, c.first);
    EXPECT_EQ(q.fills[1].kind, c.second);
    EXPECT_EQ(q.FullRing, c.fullRing);
    if (c.pair.dX == 0 && c.pair.dY != 0 && c.outcome == CutOutcome::Cut) {
        EXPECT_EQ(q.phi, c.pair.dY < 0 ? -CutHalfPi : CutHalfPi);
    }
    switch (c.outcome) {
        case CutOutcome::Cut: {
            int removed = 0;
            EXPECT_TRUE(MatchesRule(
                before, after, [&](double X, double Y) { return InRemovedRegion(q, X, Y); },
                &removed));
            EXPECT_GT(removed, 20);
            EXPECT_LT(WhiteCount(after), WhiteCount(before));
            EXPECT_GT(WhiteCount(after), 0);
            break;
        }
        case CutOutcome::Swallowed:
            EXPECT_EQ(WhiteCount(after), 0);
            break;
        default:
            EXPECT_EQ(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CutCaseTest,
                         ::testing::Values(
                             // Plane on F's side: one curve.
                             CutCase{"Right",
                                     {30, 30, 36, 0, -9},
                                     CutOutcome::Cut,
                                     FillKind::RightSide,
                                     FillKind::None,
                                     false},
                             CutCase{"Left",
                                     {30, 30, -36, 0, -9},
                                     CutOutcome::Cut,
                                     FillKind::LeftSide,
                                     FillKind::None,
                                     false},
                             CutCase{"StraightUp",
                                     {30, 30, 0, -36, -9},
                                     CutOutcome::Cut,
                                     FillKind::AbovePeak,
                                     FillKind::None,
                                     false},
                             CutCase{"StraightDown",
                                     {30, 30, 0, 36, -9},
                                     CutOutcome::Cut,
                                     FillKind::BelowValley,
                                     FillKind::None,
                                     false},
                             CutCase{"UpRight",
                                     {30, 30, 18, -31.18f, 0},
                                     CutOutcome::Cut,
                                     FillKind::RightAndAbove,
                                     FillKind::None,
                                     false},
                             CutCase{"UpLeft",
                                     {30, 30, -18, -31.18f, 0},
                                     CutOutcome::Cut,
                                     FillKind::LeftAndAbove,
                                     FillKind::None,
                                     false},
                             CutCase{"DownRight",
                                     {30, 30, 18, 31.18f, 0},
                                     CutOutcome::Cut,
                                     FillKind::RightAndBelow,
                                     FillKind::None,
                                     false},
                             CutCase{"DownLeft",
                                     {30, 30, -18, 31.18f, 0},
                                     CutOutcome::Cut,
                                     FillKind::LeftAndBelow,
                                     FillKind::None,
                                     false},
                             // Plane beyond N's centre: the outline of curves A and B.
                             CutCase{"BeyondRight",
                                     {30, 50, 20, 0, -20},
                                     CutOutcome::Cut,
                                     FillKind::RightAboveBelow,
                                     FillKind::LeftSide,
                                     false},
                             CutCase{"BeyondLeft",
                                     {40, 48.83f, -10, 0, -1},
                                     CutOutcome::Cut,
                                     FillKind::LeftAboveBelow,
                                     FillKind::RightSide,
                                     false},
                             CutCase{"BeyondUp",
                                     {30, 50, 0, -20, -20},
                                     CutOutcome::Cut,
                                     FillKind::AbovePeak,
                                     FillKind::BelowValley,
                                     false},
                             CutCase{"BeyondDown",
                                     {30, 50, 0, 20, -20},
                                     CutOutcome::Cut,
                                     FillKind::BelowValley,
                                     FillKind::AbovePeak,
                                     false},
                             CutCase{"FullRing",
                                     {30, 60, 3, -4, -40},
                                     CutOutcome::Cut,
                                     FillKind::AbovePeak,
                                     FillKind::BelowValley,
                                     true},
                             CutCase{"FullRingRight",
                                     {30, 60, 5, 0, -40},
                                     CutOutcome::Cut,
                                     FillKind::RightAboveBelow,
                                     FillKind::LeftSide,
                                     true},
                             // Nothing to remove.
                             CutCase{"Apart",
                                     {30, 30, 70, 0, 0},
                                     CutOutcome::FacesAway,
                                     FillKind::None,
                                     FillKind::None,
                                     false},
                             CutCase{"FarInsideNear",
                                     {30, 10, 5, 0, -5},
                                     CutOutcome::FacesAway,
                                     FillKind::None,
                                     FillKind::None,
                                     false},
                             CutCase{"OnTheBackHalf",
                                     {30, 30, 10, 0, -40},
                                     CutOutcome::FacesAway,
                                     FillKind::None,
                                     FillKind::None,
                                     false},
                             CutCase{"StraightBehind",
                                     {30, 40, 0, 0, -20},
                                     CutOutcome::StraightBehind,
                                     FillKind::None,
                                     FillKind::None,
                                     true},
                             CutCase{"SameCentreSmallerFar",
                                     {30, 20, 0, 0, 0},
                                     CutOutcome::SameCentre,
                                     FillKind::None,
                                     FillKind::None,
                                     false},
                             CutCase{"SameCentreEqual",
                                     {30, 30, 0, 0, 0},
                                     CutOutcome::SameCentre,
                                     FillKind::None,
                                     FillKind::None,
                                     false},
                             // N wholly inside F: F's surface is in front of all of N's disc.
                             CutCase{"NearInsideFar",
                                     {10, 50, 5, 0, -5},
                                     CutOutcome::Swallowed,
                                     FillKind::None,
                                     FillKind::None,
                                     true},
                             CutCase{"SameCentreLargerFar",
                                     {30, 40, 0, 0, 0},
                                     CutOutcome::Swallowed,
                                     FillKind::None,
                                     FillKind::None,
                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutTest, PaintsOnlyBlackPixels) {
    PlacePair({30, 50, 0, -20, -20});
    OpenMask(30);
    StartTrace();
    CutIntersection(SpriteMask, 1, 0);
    const std::vector<std::string> trace = StopTrace();
    for (const std::string& line : trace) {
        ASSERT_EQ(line.rfind("SetPixel ", 0), 0u) << line;
        ASSERT_EQ(line.substr(line.size() - 11), " 0x00000000") << line;
    }
    EXPECT_GT(trace.size(), 1000u);
}

// Inputs that are not numbers, or beyond any screen, leave the mask as it was.
TEST_F(CutTest, UnusableInputRemovesNothing) {
    const SpherePair pairs[] = {
        {30, 30, kNaN, 0, -9},      {30, 30, 36, kInf, -9}, {30, 30, 36, 0, -kInf},
        {30, 30, 1e30f, 0, -9},     {30, kNaN, 36, 0, -9},  {30, kInf, 36, 0, -9},
        {kNaN, 30, 36, 0, -9},      {0, 30, 5, 0, -9},      {-30, 30, 5, 0, -9},
        {30, 30, 3e19f, 3e19f, -9}, {30, -30, 5, 0, -9},
    };
    for (const SpherePair& p : pairs) {
        CutRecord q;
        const Rows before = Cut(p, &q);
        EXPECT_EQ(q.outcome, CutOutcome::Unusable) << p.Rn << " " << p.Rf << " " << p.dX;
        EXPECT_EQ(MaskRows(), before);
    }
    // Indices outside the model, and an element outside the table.
    PlacePair({30, 30, 36, 0, -9});
    OpenMask(30);
    const Rows before = MaskRows();
    CutRecord q;
    for (const auto& [n, f] : {std::pair{2, 0}, std::pair{1, -1}, std::pair{-1, 0}}) {
        CutIntersection(SpriteMask, n, f, &q);
        EXPECT_EQ(q.outcome, CutOutcome::Unusable);
    }
    MoleculeModel.ViewAtoms[0].element = 100;
    CutIntersection(SpriteMask, 1, 0, &q);
    EXPECT_EQ(q.outcome, CutOutcome::Unusable);
    EXPECT_EQ(MaskRows(), before);
}

// A sphere far larger than its (capped) image still cuts within the mask.
TEST_F(CutTest, HugeSpheresStayInsideTheMask) {
    PlacePair({1e6f, 1e6f, 1.2e6f, 0, -3e5f});
    OpenMask(20);
    const Rows before = MaskRows();
    CutRecord q;
    CutIntersection(SpriteMask, 1, 0, &q);
    EXPECT_EQ(q.outcome, CutOutcome::Cut);
    EXPECT_EQ(MaskRows(), before);  // the cut lies some 600,000 pixels to the right
}

// ---- The fill routines on hand-made curves ------------------------------------------------

AtomRecord P(float x, float y) {
    return AtomRecord{0, x, y, 0, 0};
}

class FillTest : public CutTest {
  protected:
    // A 10 x 10 mask (R = 5) with its white disc.
    void OpenDisc() { OpenMask(5); }
    std::string Row(int r) { return MaskRows()[r]; }
};

// An arch rising to P3 and falling with a level segment P6-P7 at Y = 0 (row 5), drawn
// leftwards (P7 left of P6) so that the two rules for that row differ.
const AtomRecord kArch[CurvePoints] = {P(4, -4),  P(3, -1),     P(2, 1),     P(1, 3),
                                       P(0, 2),   P(-1, 1),     P(0, 0),     P(-3, 0),
                                       P(-4, -1), P(-4.5f, -2), P(-4.5f, -4)};

TEST_F(FillTest, PeakPaintsALevelSegmentToItsFarEnd) {
    OpenDisc();
    FillAbovePeak(SpriteMask, kArch, 3);
    // Row 5 (Y 0): c < R + X7 = 2 from the level rule; the span after it starts there too.
    EXPECT_EQ(Row(5).substr(0, 4), "..##");
    OpenDisc();
    FillLeftSide(SpriteMask, kArch);
    // The side routines use the midpoint: c < R + (X6 + X7) / 2 = 3.5.
    EXPECT_EQ(Row(5).substr(0, 5), "....#");
}

// A valley falling to P7 and rising with a level segment P9-P8 at Y = 0 (row 5), drawn
// leftwards (P8 right of P9).
const AtomRecord kValley[CurvePoints] = {P(-4.5f, 4), P(-4, 3),    P(-3, 2),    P(-2, 1),
                                         P(-1, 0.5f), P(0, -0.5f), P(1, -1.5f), P(2, -3),
                                         P(3, 0),     P(1, 0),     P(4, 4)};

TEST_F(FillTest, ValleyPaintsALevelSegmentFromItsStart) {
    OpenDisc();
    FillBelowValley(SpriteMask, kValley, 7);
    // Row 5: c > R + X9 = 6 from the level rule (the span after it reaches only c > 8).
    EXPECT_EQ(Row(5).substr(5), "##...");
    OpenDisc();
    FillRightSide(SpriteMask, kValley);
    // The midpoint: c > R + (X9 + X8) / 2 = 7.
    EXPECT_EQ(Row(5).substr(5), "###..");
}

TEST_F(FillTest, SpansFollowTheSlopeFromTheirFirstRow) {
    // One descending segment per span, from (2, 4.5) to (-2, -4.5): the rows start at
    // trunc(5 - 4.5) = 0 and move 4 / 9 of a column per row.
    AtomRecord line[CurvePoints];
    for (int j = 0; j < CurvePoints; ++j)
        line[j] = P(-2 + 0.4f * j, -4.5f + 0.9f * j);
    OpenDisc();
    const Rows disc = MaskRows();
    FillRightSide(SpriteMask, line);
    const Rows rows = MaskRows();
    for (int r = 0; r < 10; ++r) {
        // Row r paints c > 5 + 2 - r * 4 / 9 within each span, give or take the span seams.
        const double limit = 7 - r * 0.4 / 0.9;
        for (int c = 0; c < 10; ++c) {
            if (disc[r][c] == '#' && std::fabs(c - limit) > 0.5) {
                EXPECT_EQ(rows[r][c], c > limit ? '.' : '#') << "column " << c << " row " << r;
            }
        }
    }
}

// The fills leave out the columns outside the disc, which are black already. A curve wholly
// beyond the mask on the far side must still remove every white pixel, from either side and by
// full rows, for masks of any radius.
TEST_F(FillTest, FillsReachEveryPixelOfTheDisc) {
    for (int16_t R = 1; R <= 64; ++R) {
        const float far = 2.0f * R;
        AtomRecord down[CurvePoints], up[CurvePoints], below[CurvePoints];
        for (int j = 0; j < CurvePoints; ++j) {
            const float y = far - 0.4f * far * j;  // from +2R down to -2R
            down[j] = P(far, y);                   // right of the mask, falling
            up[j] = P(-far, -y);                   // left of it, rising
            below[j] = P(0, -5.0f * R);            // under it
        }
        const struct {
            const char* what;
            void (*fill)(HDC, const AtomRecord*);
            const AtomRecord* curve;
        } cases[] = {{"left side", FillLeftSide, down},
                     {"right side", FillRightSide, up},
                     {"full rows", FillRightAndAbove, below}};
        for (const auto& c : cases) {
            OpenMask(R);
            ASSERT_GT(WhiteCount(MaskRows()), 0);
            c.fill(SpriteMask, c.curve);
            ASSERT_EQ(WhiteCount(MaskRows()), 0) << c.what << ", R " << R << "\n"
                                                 << Picture(MaskRows());
        }
    }
}

// Curves of any float values paint black pixels inside the mask and end.
TEST_F(FillTest, ArbitraryCurvesEnd) {
    const float values[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 3e9f, -3e9f, 0.5f, -7.25f};
    using Fill = void (*)(HDC, const AtomRecord*);
    const Fill fills[] = {FillRightSide, FillRightAndAbove, FillRightAndBelow, FillRightAboveBelow,
                          FillLeftSide,  FillLeftAndAbove,  FillLeftAndBelow,  FillLeftAboveBelow};
    AtomRecord curve[CurvePoints];
    unsigned seed = 1;
    for (int trial = 0; trial < 40; ++trial) {
        for (AtomRecord& p : curve) {
            seed = seed * 1103515245u + 12345u;
            p = P(values[(seed >> 8) % 9], values[(seed >> 16) % 9]);
        }
        OpenDisc();
        for (Fill fill : fills)
            fill(SpriteMask, curve);
        FillAbovePeak(SpriteMask, curve, trial % 12 - 1);
        FillBelowValley(SpriteMask, curve, 11 - trial % 12);
        FillAboveCurve(SpriteMask, curve);
        FillBelowCurve(SpriteMask, curve);
    }
    SUCCEED();
}

}  // namespace
}  // namespace qb::test
