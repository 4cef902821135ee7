// Cutting the mask of a nearer sphere where a farther sphere that intersects it lies in front.
//
// In the space-filling mode each atom's image is copied through a white disc mask, farther
// atoms first. Where a farther sphere F intersects the nearer sphere N, the part of N's
// surface inside F is hidden behind F's surface; CutIntersection paints those mask pixels
// black so that F's pixels, painted earlier, stay visible and the pair shows its line of
// intersection.
//
// The geometry is done in 32-bit floats computed in double: the circle in which the two
// surfaces meet, seen from N's centre, becomes one curve of 11 points (when its plane lies on
// F's side of N's centre) or a closed outline of two such curves (when it lies beyond). A fill
// routine then paints black, one SetPixel per pixel, every mask pixel on the far side of each
// curve. Ten fill routines cover the shapes a curve can take. The mask outside N's disc (the
// disc inscribed in the mask) is black already; the fills paint only within the disc and a
// pixel beyond it, and leave the mask's corners as they are.
//
// Mask frame: a point (X, Y) relative to N's centre, X right and Y up in pixels, lies at mask
// column R + X and row R - Y, with R = MaskRadius and the mask W = 2R pixels square. Every
// row and column loop is bounded by the mask, so any float input (NaN, infinities, huge
// values) ends in at most W rows of at most W pixels.
//
// Two pairs have no intersection circle: when N lies wholly inside F, F's surface is in front
// of every pixel of N's disc and the whole mask is blackened (one PatBlt with BLACKNESS); when
// the centres coincide, nothing is removed unless N is the smaller sphere, which is then
// inside F as before. A pair with a quantity that is not finite removes nothing.
//
// Nothing is kept between calls; the curves are scratch arrays of the call.
#pragma once

#include <cstdint>

#include "model/molecule_model.h"
#include "platform/gdi/gdi.h"

namespace qb {

constexpr int CurvePoints = 11;         // points P0..P10 of a curve
constexpr float CutHalfPi = 1.570795f;  // direction of F straight above or below, just under pi/2

// The fill routine that painted a curve.
enum class FillKind : uint8_t {
    None,
    RightSide,
    RightAndAbove,
    RightAndBelow,
    RightAboveBelow,
    LeftSide,
    LeftAndAbove,
    LeftAndBelow,
    LeftAboveBelow,
    AbovePeak,
    BelowValley,
};

// A fill routine chosen by FillAboveCurve or FillBelowCurve, with the turning point of the
// peak and valley routines (0 for the others).
struct FillChoice {
    FillKind kind;
    int k;
};

// How a cut ended.
enum class CutOutcome : uint8_t {
    Cut,             // one curve (plane on F's side) or two curves (plane beyond) were filled
    FacesAway,       // H / Rn >= J: the hidden part faces away from the viewer, or no overlap
    StraightBehind,  // F straight behind N on the screen (dX = dY = 0): nothing removed
    SameCentre,      // coinciding centres, N not the smaller: nothing removed
    Swallowed,       // N wholly inside F: the whole mask was blackened
    Unusable,        // a quantity was not finite, or an index out of range: nothing removed
};

// What one cut computed and did, for inspection. Fields not reached stay 0.
struct CutRecord {
    float Rn, Rf;      // sphere radii in pixels
    float dX, dY, dZ;  // F's centre relative to N's: right, down on the screen, towards viewer
    float D;           // distance of the centres
    float H;           // signed distance from N's centre to the circle's plane, towards F
    float J;           // cosine of the angle between the line of centres and the screen
    float rho;         // radius of the intersection circle
    float beta;        // acos(J)
    float phi;         // direction of F on the screen, from +X towards screen-down
    float Xq, t, k;    // single curve: reach of the circle towards F, Xq - H, squeeze factor
    bool FullRing;     // the whole circle lies on N's visible side
    CutOutcome outcome;
    FillChoice fills[2];                // routine of the first and the second curve
    AtomRecord curves[2][CurvePoints];  // the turned curves as filled (x, y in the mask frame)
};

// Removes from the mask the pixels of N = ViewAtoms[n] that lie behind the surface of
// F = ViewAtoms[f] (f < n, F farther). Uses MaskRadius, the ElementTable radii and ViewScale.
// Only ever paints mask pixels black, and only within N's disc (but for a swallowed N, whose
// whole mask is blackened). When record is given it is filled with what was done.
void CutIntersection(HDC mask, int n, int f, CutRecord* record = nullptr);

// The choice for a curve whose removed side lies above it (the curve runs right to left):
// by its initial strictly rising run, FillLeftAndAbove, FillRightAndAbove or FillAbovePeak.
FillChoice FillAboveCurve(HDC mask, const AtomRecord* curve);
// The same for the removed side below (the curve runs left to right), by its initial strictly
// falling run: FillRightAndBelow, FillLeftAndBelow or FillBelowValley.
FillChoice FillBelowCurve(HDC mask, const AtomRecord* curve);

// The ten fill routines, each on a curve of CurvePoints points in the mask frame of radius
// MaskRadius, painting within the disc.
void FillRightSide(HDC mask, const AtomRecord* curve);        // right of a curve, with caps
void FillRightAndAbove(HDC mask, const AtomRecord* curve);    // rows above P10, right of it
void FillRightAndBelow(HDC mask, const AtomRecord* curve);    // right of it, rows below P0
void FillRightAboveBelow(HDC mask, const AtomRecord* curve);  // above P10, right, below P0
void FillLeftSide(HDC mask, const AtomRecord* curve);         // left of a curve, with caps
void FillLeftAndAbove(HDC mask, const AtomRecord* curve);     // rows above P0, left of it
void FillLeftAndBelow(HDC mask, const AtomRecord* curve);     // left of it, rows below P10
void FillLeftAboveBelow(HDC mask, const AtomRecord* curve);   // above P0, left, below P10
// Outside an arch rising to Pk and falling after it (k 1..9, clamped to that range).
void FillAbovePeak(HDC mask, const AtomRecord* curve, int k);
// Outside a valley falling to Pk and rising after it (k 1..9, clamped to that range).
void FillBelowValley(HDC mask, const AtomRecord* curve, int k);

}  // namespace qb
