// Display modes 5 and 7: sphere images joined by shaded cylinders.
//
// The frame driver calls DrawShadedStickAtom once per atom in the depth order of ViewAtoms
// (lower index farther). Each call draws the sticks to every farther bonded atom, then the
// atom's sphere image, then the sticks it set aside: a stick steeper than the angle its half
// width subtends at the nearer ball is drawn before that ball, which covers its end; a flatter
// one is drawn after it, ending on the ball's rim. A stick is pairs of 2-pixel lines either
// side of its axis, from the edges (0.24 of the colour) to the axis (the full colour), with
// both ends curved like the cut of a tilted cylinder. Mode 5 uses BondColour; mode 7 splits a
// stick into the two atoms' element colours at ra / (ra + rb) of its length.
#pragma once

#include <cstdint>

#include "model/molecule_model.h"
#include "platform/gdi/gdi.h"

namespace qb {

constexpr int CapProfileSteps = 11;
extern const float StartCapProfile[CapProfileSteps];  // sqrt(1 - (k/10)^2), 3 decimals
extern const float EndCapProfile[CapProfileSteps];

// flag 0: sticks in the bond colour (mode 5); 1: two halves in the element colours (mode 7).
void DrawShadedStickAtom(const AtomRecord* atoms, int i, int flag);
// One stick from farther atom A to nearer atom B. colourB 0 means one colour. Pass 0 returns
// -1 without drawing when the stick must wait until B's image is drawn, else 0; pass 1 draws
// the stick ending on B's rim. Overlapping spheres and coincident points draw nothing.
int16_t DrawShadedStick(int16_t xa, int16_t ya, int16_t za, int16_t ra, int16_t xb, int16_t yb,
                        int16_t zb, int16_t rb, COLORREF colourA, COLORREF colourB, int pass);
// A 2-pixel line in ResolveColour(colour) into the BackBuffer, whatever BondWidth is.
void DrawThinLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, COLORREF colour);

}  // namespace qb
