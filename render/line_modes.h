// Display modes 1 and 2 (bonds as straight lines), and the projection and line helpers that
// the other renderers share.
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

ProjectedAtom ProjectAtom(const AtomRecord& atom);
// One line with a pen of BondWidth in ResolveColour(colour) into the BackBuffer.
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, COLORREF colour);
void DrawMonoLineAtom(const AtomRecord* atoms, int i, COLORREF colour);  // mode 1, atom i
void DrawColorLineAtom(const AtomRecord* atoms, int i);                  // mode 2, atom i

}  // namespace qb
