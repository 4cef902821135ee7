#include "render/sphere_cut.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/numeric.h"
#include "geometry/model_fitting.h"
#include "geometry/rotation.h"
#include "render/line_modes.h"
#include "render/sphere_sprites.h"

namespace qb {

static_assert(std::bit_cast<uint32_t>(CutHalfPi) == 0x3FC90FD0u);

namespace {

constexpr int RotateY = 1;
constexpr int RotateZ = 2;
constexpr int Last = CurvePoints - 1;
constexpr int Middle = CurvePoints / 2;

// A half circle in steps of 18 degrees, to three decimals. The points 0, 5 and 10 (where the
// factors are 0 and +-1) are stored directly instead of multiplied.
constexpr double CurveCos[CurvePoints] = {1,      0.951,  0.809,  0.588,  0.309, 0,
                                          -0.309, -0.588, -0.809, -0.951, -1};
constexpr double CurveSin[CurvePoints] = {0,     0.309, 0.588, 0.809, 0.951, 1,
                                          0.951, 0.809, 0.588, 0.309, 0};
constexpr float Two = 2.0f;
constexpr float Half = 0.5f;

// What a level segment of a span paints up to.
enum class LevelRule { Midpoint, Start, End, None };

// The mask being cut: its DC, the image radius R and the side W = 2R.
struct Mask {
    HDC dc;
    int R;
    int W;
};

Mask MaskOf(HDC dc) {
    const int R = MaskRadius > 0 ? MaskRadius : 0;
    return Mask{dc, R, 2 * R};
}

float Square(float v) {
    return ToFloat(static_cast<double>(v) * v);
}

// A row or column index for v truncated toward zero; values beyond the mask are pulled in to
// just outside it (-2 or W + 1), so no loop starts far away and NaN never becomes a pixel.
int TruncIndex(double v, int W) {
    if (!(v > -2.0))
        return -2;
    if (v > W + 1.0)
        return W + 1;
    return TruncToInt32(v);
}

void Paint(const Mask& m, int c, int r) {
    SetPixel(m.dc, c, r, 0x000000);
}

// The columns of row r that N's disc, inscribed in the mask, may cover, with a pixel to spare
// on each side. The rest of the row is black already, so the fills leave it alone: the same
// mask, at well under half the SetPixel calls.
struct Columns {
    int first, last;
};

Columns DiscColumns(const Mask& m, int r) {
    const double R = m.R;
    const double dy = std::max(0.0, std::fabs(r + 0.5 - R) - 0.5);
    const double half = std::sqrt(std::max(0.0, R * R - dy * dy));
    return Columns{std::max(TruncToInt32(std::floor(R - half)) - 1, 0),
                   std::min(TruncToInt32(std::ceil(R + half)), m.W - 1)};
}

// Which side of a segment or point a row is painted on: from the right edge of the mask
// towards it, or from the left edge.
enum class Side { Right, Left };

// Paints row r from the side's edge while the column lies beyond limit: c = W - 1, W - 2, ...
// while c > limit (Right), or c = 0, 1, ... while c < limit (Left).
void PaintBeyond(const Mask& m, int r, double limit, Side side) {
    if (r < 0 || r >= m.W)
        return;
    const Columns disc = DiscColumns(m, r);
    if (side == Side::Right) {
        for (int c = disc.last; c >= disc.first && c > limit; --c)
            Paint(m, c, r);
    } else {
        for (int c = disc.first; c <= disc.last && c < limit; ++c)
            Paint(m, c, r);
    }
}

// Paints c = first to W - 1.
void PaintFrom(const Mask& m, int r, int first) {
    if (r < 0 || r >= m.W)
        return;
    const Columns disc = DiscColumns(m, r);
    for (int c = std::max(first, disc.first); c <= disc.last; ++c)
        Paint(m, c, r);
}

// paintRow(r) for the rows r = 0, 1, ... while r < R - Yp: the rows above point p.
template <class PaintRowAt>
void RowsAbove(const Mask& m, const AtomRecord& p, PaintRowAt paintRow) {
    for (int r = 0; r < m.W && r < m.R - static_cast<double>(p.y); ++r)
        paintRow(r);
}

// paintRow(r) for the rows r = trunc(R - Yp) to W - 1: the rows below point p.
template <class PaintRowAt>
void RowsBelow(const Mask& m, const AtomRecord& p, PaintRowAt paintRow) {
    for (int r = std::max(TruncIndex(m.R - static_cast<double>(p.y), m.W), 0); r < m.W; ++r)
        paintRow(r);
}

// Every column of the rows above, or below, point p.
void FullRowsAbove(const Mask& m, const AtomRecord& p) {
    RowsAbove(m, p, [&](int r) { PaintFrom(m, r, 0); });
}

void FullRowsBelow(const Mask& m, const AtomRecord& p) {
    RowsBelow(m, p, [&](int r) { PaintFrom(m, r, 0); });
}

// The rows of a sloped span: from trunc(R - Ys) down while R - r > Ye, each painted by
// paintRow(r, m) with m the rows since the first. Rows above the mask are skipped with m kept
// right; the condition falls as r grows, so stopping at the mask's bottom loses nothing.
template <class PaintRowAt>
void SpanRows(const Mask& m, const AtomRecord& s, const AtomRecord& e, PaintRowAt paintRow) {
    const double first = std::trunc(m.R - static_cast<double>(s.y));
    if (!(first < m.W))
        return;
    const double Ye = e.y;
    for (int r = first < 0 ? 0 : TruncToInt32(first); r < m.W && m.R - r > Ye; ++r)
        paintRow(r, r - first);
}

// The segment from s to e, painted from the side's edge of the mask to the segment. A level
// segment paints its one row up to the column its rule gives; a sloped one starts at Xs on
// its first row and moves by the segment's slope per row. The slope (Xs - Xe) / (Ys - Ye) is
// the same number as (Xe - Xs) / (Ye - Ys), since negating both operands is exact.
void Span(const Mask& m, const AtomRecord& s, const AtomRecord& e, LevelRule rule, Side side) {
    const double Xs = s.x, Ys = s.y, Xe = e.x, Ye = e.y;
    if (s.y == e.y) {
        double limit;
        switch (rule) {
            case LevelRule::Midpoint:
                limit = (Xs + Xe) * Half + m.R;
                break;
            case LevelRule::Start:
                limit = m.R + Xs;
                break;
            case LevelRule::End:
                limit = m.R + Xe;
                break;
            default:
                return;  // a level segment covers no row of a strictly monotone run
        }
        PaintBeyond(m, TruncIndex(m.R - Ys, m.W), limit, side);
        return;
    }
    SpanRows(m, s, e, [&](int r, double rows) {
        PaintBeyond(m, r, m.R + Xs - rows * (Xs - Xe) / (Ys - Ye), side);
    });
}

// RightSpan (j, j - 1) for j = from down to to.
void RightSpans(const Mask& m, const AtomRecord* p, int from, int to, LevelRule rule) {
    for (int j = from; j >= to; --j)
        Span(m, p[j], p[j - 1], rule, Side::Right);
}

// LeftSpan (j, j + 1) for j = from to to.
void LeftSpans(const Mask& m, const AtomRecord* p, int from, int to, LevelRule rule) {
    for (int j = from; j <= to; ++j)
        Span(m, p[j], p[j + 1], rule, Side::Left);
}

bool CurveFinite(const AtomRecord* p) {
    for (int j = 0; j < CurvePoints; ++j) {
        if (!std::isfinite(p[j].x) || !std::isfinite(p[j].y))
            return false;
    }
    return true;
}

AtomRecord CurvePoint(float x, float y, float z) {
    return AtomRecord{0, x, y, z, 0};
}

// Fills one curve by the routine named; FillAboveCurve and FillBelowCurve choose their own.
FillChoice FillByKind(HDC dc, const AtomRecord* curve, FillKind kind) {
    switch (kind) {
        case FillKind::RightSide:
            FillRightSide(dc, curve);
            break;
        case FillKind::LeftSide:
            FillLeftSide(dc, curve);
            break;
        case FillKind::RightAboveBelow:
            FillRightAboveBelow(dc, curve);
            break;
        case FillKind::LeftAboveBelow:
            FillLeftAboveBelow(dc, curve);
            break;
        default:
            break;
    }
    return FillChoice{kind, 0};
}

enum class CurveSide { Above, Below };

FillChoice FillBySide(HDC dc, const AtomRecord* curve, CurveSide side) {
    return side == CurveSide::Above ? FillAboveCurve(dc, curve) : FillBelowCurve(dc, curve);
}

}  // namespace

void FillRightSide(HDC dc, const AtomRecord* p) {
    const Mask m = MaskOf(dc);
    // The caps: right of P10 above it, right of P0 below it.
    if (p[Last].y >= 0) {
        const int first = TruncIndex(m.R + static_cast<double>(p[Last].x), m.W);
        RowsAbove(m, p[Last], [&](int r) { PaintFrom(m, r, first); });
    }
    RightSpans(m, p, Last, 1, LevelRule::Midpoint);
    if (p[0].y < 0) {
        const double limit = m.R + static_cast<double>(p[0].x);
        RowsBelow(m, p[0], [&](int r) { PaintBeyond(m, r, limit, Side::Right); });
    }
}

void FillRightAndAbove(HDC dc, const AtomRecord* p) {
    const Mask m = MaskOf(dc);
    FullRowsAbove(m, p[Last]);
    RightSpans(m, p, Last, 1, LevelRule::Midpoint);
}

void FillRightAndBelow(HDC dc, const AtomRecord* p) {
    const Mask m = MaskOf(dc);
    RightSpans(m, p, Last, 1, LevelRule::Midpoint);
    FullRowsBelow(m, p[0]);
}

void FillRightAboveBelow(HDC dc, const AtomRecord* p) {
    const Mask m = MaskOf(dc);
    FullRowsAbove(m, p[Last]);
    RightSpans(m, p, Last, 1, LevelRule::Midpoint);
    FullRowsBelow(m, p[0]);
}

void FillLeftSide(HDC dc, const AtomRecord* p) {
    const Mask m = MaskOf(dc);
    // The caps: left of P0 above it, left of P10 below it.
    if (p[0].y >= 0) {
        const double limit = m.R + static_cast<double>(p[0].x);
        RowsAbove(m, p[0], [&](int r) { PaintBeyond(m, r, limit, Side::Left); });
    }
    LeftSpans(m, p, 0, Last - 1, LevelRule::Midpoint);
    if (p[Last].y < 0) {
        const double limit = m.R + static_cast<double>(p[Last].x);
        RowsBelow(m, p[Last], [&](int r) { PaintBeyond(m, r, limit, Side::Left); });
    }
}

void FillLeftAndAbove(HDC dc, const AtomRecord* p) {
    const Mask m = MaskOf(dc);
    FullRowsAbove(m, p[0]);
    LeftSpans(m, p, 0, Last - 1, LevelRule::Midpoint);
}

void FillLeftAndBelow(HDC dc, const AtomRecord* p) {
    const Mask m = MaskOf(dc);
    LeftSpans(m, p, 0, Last - 1, LevelRule::Midpoint);
    FullRowsBelow(m, p[Last]);
}

void FillLeftAboveBelow(HDC dc, const AtomRecord* p) {
    const Mask m = MaskOf(dc);
    FullRowsAbove(m, p[0]);
    LeftSpans(m, p, 0, Last - 1, LevelRule::Midpoint);
    FullRowsBelow(m, p[Last]);
}

void FillAbovePeak(HDC dc, const AtomRecord* p, int k) {
    const Mask m = MaskOf(dc);
    k = std::clamp(k, 1, Last - 1);
    FullRowsAbove(m, p[k]);
    // The rising run has no level segment; on the falling part a level segment is painted to
    // its far end.
    RightSpans(m, p, k, 1, LevelRule::None);
    LeftSpans(m, p, k, Last - 1, LevelRule::End);
}

void FillBelowValley(HDC dc, const AtomRecord* p, int k) {
    const Mask m = MaskOf(dc);
    k = std::clamp(k, 1, Last - 1);
    // The falling run has no level segment; on the rising part a level segment is painted to
    // its start.
    LeftSpans(m, p, 0, k - 1, LevelRule::None);
    RightSpans(m, p, Last, k + 1, LevelRule::Start);
    FullRowsBelow(m, p[k]);
}

FillChoice FillAboveCurve(HDC dc, const AtomRecord* p) {
    int k = 0;
    while (k < Last && p[k + 1].y > p[k].y)
        ++k;
    if (k == 0) {
        FillLeftAndAbove(dc, p);
        return FillChoice{FillKind::LeftAndAbove, 0};
    }
    if (k == Last) {
        FillRightAndAbove(dc, p);
        return FillChoice{FillKind::RightAndAbove, 0};
    }
    FillAbovePeak(dc, p, k);
    return FillChoice{FillKind::AbovePeak, k};
}

FillChoice FillBelowCurve(HDC dc, const AtomRecord* p) {
    int k = 0;
    while (k < Last && p[k + 1].y < p[k].y)
        ++k;
    if (k == 0) {
        FillRightAndBelow(dc, p);
        return FillChoice{FillKind::RightAndBelow, 0};
    }
    if (k == Last) {
        FillLeftAndBelow(dc, p);
        return FillChoice{FillKind::LeftAndBelow, 0};
    }
    FillBelowValley(dc, p, k);
    return FillChoice{FillKind::BelowValley, k};
}

void CutIntersection(HDC dc, int n, int f, CutRecord* record) {
    CutRecord local{};
    CutRecord& q = record != nullptr ? *record : local;
    q = CutRecord{};
    q.outcome = CutOutcome::Unusable;

    if (!IsDrawnAtom(n) || !IsDrawnAtom(f))
        return;
    const AtomRecord& N = MoleculeModel.ViewAtoms[n];
    const AtomRecord& F = MoleculeModel.ViewAtoms[f];

    // The two spheres in pixels, relative to N's centre. An element outside the table
    // has radius 0 and cuts nothing.
    const double S = ViewScale;
    q.Rn = ToFloat(AtomRadius(N) * S);
    q.Rf = ToFloat(AtomRadius(F) * S);
    q.dX = ToFloat(F.x * S - N.x * S);
    q.dY = ToFloat(N.y * S - F.y * S);
    q.dZ = ToFloat(F.z * S - N.z * S);
    const float Rn2 = Square(q.Rn), Rf2 = Square(q.Rf);
    const float dX2 = Square(q.dX), dY2 = Square(q.dY), dZ2 = Square(q.dZ);
    const double D2 = (static_cast<double>(dY2) + dX2) + dZ2;
    const double Dwide = std::sqrt(D2);
    q.D = ToFloat(Dwide);
    // A sphere without a positive radius is not drawn and cuts nothing.
    if (!(q.Rn > 0) || !(q.Rf > 0) || !std::isfinite(q.Rf) || !std::isfinite(Rn2) ||
        !std::isfinite(Rf2) || !std::isfinite(D2) || !std::isfinite(q.D))
        return;
    const Mask m = MaskOf(dc);
    if (q.D == 0) {
        // Coinciding centres: the smaller sphere lies inside the larger one.
        if (q.Rf > q.Rn) {
            q.outcome = CutOutcome::Swallowed;
            PatBlt(dc, 0, 0, m.W, m.W, BLACKNESS);
        } else {
            q.outcome = CutOutcome::SameCentre;
        }
        return;
    }
    q.H = ToFloat((D2 - Rf2 + Rn2) / (Two * Dwide));
    q.J = ToFloat(std::sqrt(static_cast<double>(dY2) + dX2) / q.D);
    if (!std::isfinite(q.H) || !std::isfinite(q.J))
        return;
    const double H = q.H, Rn = q.Rn, J = q.J;

    // The hidden part lies on N's back half, or F does not reach into N at all.
    if (H / Rn >= J || H >= Rn) {
        q.outcome = CutOutcome::FacesAway;
        return;
    }
    // The whole circle of intersection lies on N's visible side.
    q.FullRing = H < 0 && H / Rn + J <= 0;
    // N wholly inside F: the circle does not exist and F's surface is in front everywhere.
    if (H < -Rn) {
        q.outcome = CutOutcome::Swallowed;
        PatBlt(dc, 0, 0, m.W, m.W, BLACKNESS);
        return;
    }
    // The radius of the circle of intersection.
    q.rho = ToFloat(std::sqrt(std::max(0.0, static_cast<double>(Rn2) - Square(q.H))));
    // F's direction on the screen; straight behind N, F hides nothing of it.
    if (q.dX != 0) {
        q.phi = ToFloat(std::atan2(static_cast<double>(q.dY), static_cast<double>(q.dX)));
    } else if (q.dY < 0) {
        q.phi = -CutHalfPi;
    } else if (q.dY > 0) {
        q.phi = CutHalfPi;
    } else {
        q.outcome = CutOutcome::StraightBehind;
        return;
    }
    // The tilt of the line of centres; J can exceed 1 by a rounding.
    q.beta = ToFloat(std::acos(std::min(J, 1.0)));

    const double rho = q.rho;
    AtomRecord built[2][CurvePoints];  // before the turn about z
    AtomRecord turned[CurvePoints];

    if (q.H >= 0) {
        // The plane on F's side: N's outline beyond the chord x = H, squeezed towards it by k.
        const AtomRecord reach = CurvePoint(q.H, 0, q.rho);
        AtomRecord reached;
        RotateAtoms(1, &reach, RotateY, -q.beta, &reached);
        q.Xq = reached.x;
        q.t = ToFloat(static_cast<double>(q.Xq) - H);
        q.k = ToFloat(q.t / (Rn - H));
        const float kH = ToFloat(static_cast<double>(q.k) * H);
        AtomRecord* curve = built[0];
        for (int j = 0; j < CurvePoints; ++j) {
            const float Y = ToFloat(-rho * CurveCos[j]);
            const double across = std::sqrt(std::max(0.0, static_cast<double>(Rn2) - Square(Y)));
            curve[j] = CurvePoint(ToFloat(across * q.k - kH + H), Y, 0);
        }
        curve[0] = CurvePoint(q.H, -q.rho, 0);
        curve[Middle] = CurvePoint(ToFloat(static_cast<double>(q.t) + H), 0, 0);
        curve[Last] = CurvePoint(q.H, q.rho, 0);

        RotateAtoms(CurvePoints, curve, RotateZ, q.phi, turned);
        std::copy(turned, turned + CurvePoints, q.curves[0]);
        if (!CurveFinite(turned))
            return;
        q.outcome = CutOutcome::Cut;
        const float X0 = turned[0].x, X10 = turned[Last].x;
        if (X0 >= 0 && X10 >= 0)
            q.fills[0] = FillByKind(dc, turned, FillKind::RightSide);
        else if (X0 <= 0 && X10 <= 0)
            q.fills[0] = FillByKind(dc, turned, FillKind::LeftSide);
        else if (X0 > 0)
            q.fills[0] = FillAboveCurve(dc, turned);
        else
            q.fills[0] = FillBelowCurve(dc, turned);
        return;
    }

    // The plane beyond N's centre: what stays of N is inside the outline of curves A and B.
    AtomRecord ring[CurvePoints];
    for (int j = 0; j < CurvePoints; ++j)
        ring[j] = CurvePoint(q.H, ToFloat(-rho * CurveCos[j]), ToFloat(rho * CurveSin[j]));
    ring[0] = CurvePoint(q.H, -q.rho, 0);
    ring[Middle] = CurvePoint(q.H, 0, q.rho);
    ring[Last] = CurvePoint(q.H, q.rho, 0);
    AtomRecord* A = built[0];
    AtomRecord* B = built[1];
    RotateAtoms(CurvePoints, ring, RotateY, -q.beta, A);
    if (q.FullRing) {
        // The other half of the ellipse in which the spheres meet.
        for (int j = 0; j < CurvePoints; ++j)
            ring[j] = CurvePoint(q.H, ToFloat(rho * CurveCos[j]), ToFloat(rho * CurveSin[j]));
        ring[0] = CurvePoint(q.H, q.rho, 0);
        ring[Middle] = CurvePoint(q.H, 0, q.rho);
        ring[Last] = CurvePoint(q.H, -q.rho, 0);
        RotateAtoms(CurvePoints, ring, RotateY, q.beta, B);
    } else {
        // From A's end round the side of N's outline opposite F, back to A's start. The
        // half-width Xe + Rn is held as a float, as every quantity of the curve.
        const float Xe = A[Last].x, Ye = A[Last].y;
        const double width = ToFloat(static_cast<double>(Xe) + Rn);
        for (int j = 0; j <= Middle; ++j) {
            B[j] = CurvePoint(ToFloat(Xe - width * CurveSin[j]), ToFloat(Ye * CurveCos[j]), 0);
            B[Last - j] = CurvePoint(B[j].x, ToFloat(Ye * CurveCos[Last - j]), 0);
        }
        B[0] = CurvePoint(Xe, Ye, 0);
        B[Middle] = CurvePoint(ToFloat(-width + Xe), 0, 0);
        B[Last] = CurvePoint(Xe, -Ye, 0);
    }

    RotateAtoms(CurvePoints, A, RotateZ, q.phi, turned);
    std::copy(turned, turned + CurvePoints, q.curves[0]);
    RotateAtoms(CurvePoints, B, RotateZ, q.phi, q.curves[1]);
    if (!CurveFinite(q.curves[0]) || !CurveFinite(q.curves[1]))
        return;
    q.outcome = CutOutcome::Cut;
    const float X0 = turned[0].x, Y0 = turned[0].y, X10 = turned[Last].x;
    if (X10 < X0) {
        q.fills[0] = FillBySide(dc, turned, CurveSide::Above);
        q.fills[1] = FillBySide(dc, q.curves[1], CurveSide::Below);
    } else if (X10 > X0) {
        q.fills[0] = FillBySide(dc, turned, CurveSide::Below);
        q.fills[1] = FillBySide(dc, q.curves[1], CurveSide::Above);
    } else if (Y0 > 0) {
        q.fills[0] = FillByKind(dc, turned, FillKind::LeftAboveBelow);
        q.fills[1] = FillByKind(dc, q.curves[1], FillKind::RightSide);
    } else {
        q.fills[0] = FillByKind(dc, turned, FillKind::RightAboveBelow);
        q.fills[1] = FillByKind(dc, q.curves[1], FillKind::LeftSide);
    }
}

}  // namespace qb
