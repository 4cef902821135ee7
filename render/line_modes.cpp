#include "render/line_modes.h"

#include <algorithm>

#include "base/numeric.h"
#include "geometry/model_fitting.h"
#include "model/element_table.h"
#include "render/palette.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace qb {

float AtomRadius(const AtomRecord& atom) {
    if (atom.element < 0 || atom.element >= ElementRows)
        return 0.0f;
    return ElementTable.radius[atom.element];
}

COLORREF AtomColour(const AtomRecord& atom) {
    if (atom.element < 0 || atom.element >= ElementRows)
        return 0;
    return ElementTable.colour[atom.element];
}

ProjectedAtom ProjectAtom(const AtomRecord& atom) {
    const double scale = ViewScale;
    const int halfWidth = FrameDriver.ClientWidth / 2;
    const int halfHeight = FrameDriver.ClientHeight / 2;
    ProjectedAtom p;
    p.sx = WrapInt16(TruncToInt16(atom.x * scale) + halfWidth);
    p.sy = WrapInt16(TruncToInt16(-(atom.y * scale)) + halfHeight);
    p.sz = TruncToInt16(atom.z * scale);
    // A divisor of 0 (never set by the settings) would give an infinite or undefined quotient,
    // which truncates to 0 anyway; saying so keeps the division itself defined.
    const double divisor = SaverSettings.SphereDivisor;
    p.sr = divisor == 0.0 ? int16_t{0} : TruncToInt16(AtomRadius(atom) * scale / divisor);
    return p;
}

void StrokeLine(int width, COLORREF colour, int x1, int y1, int x2, int y2) {
    const HDC dc = FrameDriver.BackBuffer.dc;
    const HPEN pen = CreatePen(PS_SOLID, width, colour);
    const HPEN previous = SelectObject(dc, pen);
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, COLORREF colour) {
    StrokeLine(SaverSettings.BondWidth, ResolveColour(colour), x1, y1, x2, y2);
}

int DrawnAtomCount() {
    return std::clamp<int>(MoleculeModel.AtomCount, 0, MaxAtoms);
}

bool IsDrawnAtom(int i) {
    return i >= 0 && i < DrawnAtomCount();
}

bool Bonded(const AtomRecord& a, const AtomRecord& b) {
    return GetBond(a.number - 1, b.number - 1) == 1;
}

void DrawMonoLineAtom(const AtomRecord* atoms, int i, COLORREF colour) {
    if (!IsDrawnAtom(i))
        return;
    const ProjectedAtom pi = ProjectAtom(atoms[i]);
    for (int j = i + 1; j < DrawnAtomCount(); ++j) {
        if (!Bonded(atoms[i], atoms[j]))
            continue;
        const ProjectedAtom pj = ProjectAtom(atoms[j]);
        DrawLine(pi.sx, pi.sy, pj.sx, pj.sy, colour);
    }
}

int16_t SplitCoordinate(int16_t from, int16_t to, int16_t rFrom, int16_t rTo) {
    const int32_t delta = WrapInt16(int32_t{to} - from);  // 16-bit difference, sign-extended
    const int32_t sum = WrapInt16(int32_t{rFrom} + rTo);  // 16-bit sum, sign-extended
    // |rFrom * delta| <= 2^30 and sum is a 16-bit value, so neither the 32-bit product nor the
    // quotient can overflow; both are still formed in 64 bits and wrapped, to stay defined
    // whatever the widths above become.
    const int32_t product = WrapInt32(int64_t{rFrom} * delta);
    const int32_t quotient = sum == 0 ? 0 : WrapInt32(int64_t{product} / sum);
    return WrapInt16(int32_t{from} + quotient);
}

void DrawColorLineAtom(const AtomRecord* atoms, int i) {
    if (!IsDrawnAtom(i))
        return;
    const double scale = ViewScale;
    const AtomRecord& a = atoms[i];
    const ProjectedAtom pi = ProjectAtom(a);
    const int16_t ri = TruncToInt16(AtomRadius(a) * scale);
    for (int j = i + 1; j < DrawnAtomCount(); ++j) {
        const AtomRecord& b = atoms[j];
        if (!Bonded(a, b))
            continue;
        const ProjectedAtom pj = ProjectAtom(b);
        const int16_t rj = TruncToInt16(AtomRadius(b) * scale);
        if (WrapInt16(int32_t{ri} + rj) == 0)
            continue;  // two radii of 0 leave nothing to split the bond by
        const int16_t mx = SplitCoordinate(pi.sx, pj.sx, ri, rj);
        const int16_t my = SplitCoordinate(pi.sy, pj.sy, ri, rj);
        DrawLine(pi.sx, pi.sy, mx, my, AtomColour(a));
        DrawLine(mx, my, pj.sx, pj.sy, AtomColour(b));
    }
}

}  // namespace qb
