// Display modes 1 and 2 (bonds as straight lines), and the projection and line helpers that
// the other renderers share.
//
// Every bonded pair (GetBond of the two atoms' numbers - 1 is exactly 1) is drawn once, while
// its farther atom (the lower index of ViewAtoms) is visited, as a line from the farther atom
// to the nearer one. Atoms themselves are not drawn. All drawing goes to the BackBuffer's DC
// with a pen of BondWidth created and deleted per line; nothing is culled or clipped here
// (the drawing surface clips). Integer results wrap to 16 bits as on the original 16-bit
// machine; every conversion is defined for any coordinate, NaN included.
#pragma once

#include <cstdint>

#include "model/molecule_model.h"
#include "platform/gdi/gdi.h"

namespace qb {

struct ProjectedAtom {
    int16_t sx, sy;  // screen point
    int16_t sz;      // depth in pixels
    int16_t sr;      // ball radius in pixels (radius * ViewScale / SphereDivisor)
};

// Screen point, depth and ball radius of an atom: sx = trunc(x ViewScale) + W/2,
// sy = trunc(-(y ViewScale)) + H/2, sz = trunc(z ViewScale), sr as above; products in double
// from the float operands, truncated once, sums in 16 bits.
ProjectedAtom ProjectAtom(const AtomRecord& atom);
// One line with a pen of BondWidth in ResolveColour(colour) into the BackBuffer.
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, COLORREF colour);
void DrawMonoLineAtom(const AtomRecord* atoms, int i, COLORREF colour);  // mode 1, atom i
// Mode 2, atom i: each bond in two halves of the two elements' colours, split at the ratio of
// the radii trunc(radius ViewScale); a bond whose two radii sum to 0 is not drawn.
void DrawColorLineAtom(const AtomRecord* atoms, int i);

// The ElementTable radius and colour of an atom's element; 0 for a row outside the table.
float AtomRadius(const AtomRecord& atom);
COLORREF AtomColour(const AtomRecord& atom);
// The atoms the renderers visit: AtomCount, held within 0..MaxAtoms.
int DrawnAtomCount();
// Whether i indexes one of those atoms, so a stray index reads nothing.
bool IsDrawnAtom(int i);
// Whether two atoms are joined by a drawn bond: GetBond of their numbers - 1 is exactly 1.
bool Bonded(const AtomRecord& a, const AtomRecord& b);
// One line into the BackBuffer with a fresh solid pen of width and colour (passed as it is),
// selected for the line and deleted after it.
void StrokeLine(int width, COLORREF colour, int x1, int y1, int x2, int y2);
// One coordinate of the colour split: from + (rFrom * (to - from)) / (rFrom + rTo), the
// difference and the sum in 16 bits, product and quotient in 32 bits truncating toward zero,
// the result in 16 bits. A zero sum gives from.
int16_t SplitCoordinate(int16_t from, int16_t to, int16_t rFrom, int16_t rTo);

}  // namespace qb
