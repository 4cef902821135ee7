#include "render/ball_stick.h"

#include <cmath>
#include <cstdlib>

#include "base/numeric.h"
#include "render/line_modes.h"
#include "render/palette.h"
#include "render/sphere_sprites.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace qb {

namespace {

// 100 x tangent bounds of the 10-degree steps, and the sine and cosine of each step.
struct QuantizedStep {
    int64_t lastT;  // highest |100 a / b| of the step
    int16_t sine, cosine;
};
constexpr QuantizedStep QuantizedSteps[] = {
    {8, 0, 1000},    {26, 174, 985},  {46, 342, 940},  {69, 500, 866},   {99, 643, 766},
    {142, 766, 643}, {214, 866, 500}, {372, 940, 342}, {1142, 985, 174}, {INT64_MAX, 1000, 0},
};

const QuantizedStep& StepOf(int32_t a, int32_t b) {
    if (b == 0)
        return QuantizedSteps[9];
    // 64-bit so that no input overflows; equal to the 32-bit form for every 16-bit a.
    const int64_t t = std::llabs(100 * static_cast<int64_t>(a) / b);
    int row = 0;
    while (t > QuantizedSteps[row].lastT)
        ++row;
    return QuantizedSteps[row];
}

// The highlight radius: r times the double one unit in the last place below 5/13, truncated,
// with the product taken exactly. That is (5 r - 1) / 13 in integers (13 gives 4, not 5),
// which a rounded double product would miss at every multiple of 13.
int16_t HighlightRadius(int16_t r) {
    const int magnitude = r < 0 ? -r : r;
    const int hr = (5 * magnitude - 1) / 13;
    return static_cast<int16_t>(r < 0 ? -hr : hr);
}

// Shared by modes 3 and 4: the sticks from atom i to every nearer bonded atom.
void DrawSticksToNearer(const AtomRecord* atoms, int i, const ProjectedAtom& a, bool graded) {
    for (int j = i + 1; j < DrawnAtomCount(); ++j) {
        if (!Bonded(atoms[i], atoms[j]))
            continue;
        const ProjectedAtom b = ProjectAtom(atoms[j]);
        DrawStickBond(a.sx, a.sy, a.sz, a.sr, b.sx, b.sy, b.sz, b.sr, SaverSettings.BondColour,
                      graded);
    }
}

}  // namespace

int16_t QuantizedSine(int32_t a, int32_t b) {
    const int16_t v = StepOf(a, b).sine;
    return a < 0 ? static_cast<int16_t>(-v) : v;
}

int16_t QuantizedCosine(int32_t a, int32_t b) {
    const int16_t v = StepOf(a, b).cosine;
    return b < 0 ? static_cast<int16_t>(-v) : v;
}

void DrawSphereDisc(int16_t x, int16_t y, int16_t r, COLORREF outline, COLORREF fill) {
    FilledEllipse(FrameDriver.BackBuffer.dc, ResolveColour(outline), ResolveColour(fill), x - r,
                  y - r, x + r, y + r);
}

void DrawHighlightDisc(int16_t x, int16_t y, int16_t r, COLORREF colour) {
    HDC dc = FrameDriver.BackBuffer.dc;
    HPEN pen = CreatePen(PS_SOLID, 1, ResolveColour(colour));
    HPEN oldPen = SelectObject(dc, pen);
    // The lightened fill stays a plain RGB value, also on a palette display.
    HBRUSH brush = CreateSolidBrush(colour | 0x808080u);
    HBRUSH oldBrush = SelectObject(dc, brush);
    SetBkMode(dc, TRANSPARENT);
    Ellipse(dc, x - r, y - r, x + r, y + r);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    SetBkMode(dc, OPAQUE);
}

void DrawGradedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, COLORREF colour) {
    // The widest, darkest line first; each narrower one brighter, the last 2 pixels wide.
    for (int w = (SaverSettings.BondWidth + 1) / 2 * 2; w > 1; w -= 2) {
        const double s = ToFloat(std::sqrt(static_cast<double>(w - 1)));
        const COLORREF shade = RGB(static_cast<unsigned>(TruncToInt32(GetRValue(colour) / s)),
                                   static_cast<unsigned>(TruncToInt32(GetGValue(colour) / s)),
                                   static_cast<unsigned>(TruncToInt32(GetBValue(colour) / s)));
        StrokeLine(w, ResolveColour(shade), x1, y1, x2, y2);
    }
}

void DrawStickBond(int16_t xA, int16_t yA, int16_t zA, int16_t rA, int16_t xB, int16_t yB,
                   int16_t zB, int16_t /*rB*/, COLORREF colour, bool graded) {
    const int32_t dx = WrapInt16(xB - xA);
    const int32_t dy = WrapInt16(yB - yA);
    const int32_t dz = WrapInt16(zB - zA);
    int32_t cosv, sinv;
    if (dx != 0) {
        cosv = QuantizedCosine(dy, dx);
        sinv = QuantizedSine(dy, dx);
    } else if (dy < 0) {
        cosv = 0;
        sinv = -1000;
    } else if (dy > 0) {
        cosv = 0;
        sinv = 1000;
    } else {
        return;  // one point behind the other: no stick
    }
    // The square sum in 64 bits: two differences of -32768 would overflow 32.
    const int64_t square = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy;
    const int32_t len = TruncToInt32(std::sqrt(static_cast<double>(square)));
    const int32_t c3 = QuantizedCosine(dz, len);
    const int16_t xs = WrapInt16(xA + (rA * ((c3 * cosv) / 1000)) / 1000);
    const int16_t ys = WrapInt16(yA + (rA * ((c3 * sinv) / 1000)) / 1000);
    if (graded)
        DrawGradedLine(xs, ys, xB, yB, colour);
    else
        DrawLine(xs, ys, xB, yB, colour);
}

void DrawBallStickAtom(const AtomRecord* atoms, int i) {
    if (!IsDrawnAtom(i))
        return;
    const ProjectedAtom a = ProjectAtom(atoms[i]);
    const COLORREF c = AtomColour(atoms[i]);
    DrawSphereDisc(a.sx, a.sy, a.sr, 0x808080, c);
    const int16_t hr = HighlightRadius(a.sr);
    DrawHighlightDisc(WrapInt16(a.sx + a.sr / 3), WrapInt16(a.sy - a.sr / 3), hr, c);
    DrawSticksToNearer(atoms, i, a, false);
}

void DrawSpriteBallStickAtom(const AtomRecord* atoms, int i) {
    if (!IsDrawnAtom(i))
        return;
    const ProjectedAtom a = ProjectAtom(atoms[i]);
    DrawSphereSprite(i, a.sx, a.sy);
    DrawSticksToNearer(atoms, i, a, true);
}

}  // namespace qb
