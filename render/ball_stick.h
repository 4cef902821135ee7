// Display modes 3 and 4: balls (flat discs or sphere images) joined by sticks.
//
// The frame driver calls the mode's function once per atom, in the depth order of ViewAtoms
// (lower index farther). Each call draws the atom's ball and then the sticks to every nearer
// bonded atom: a stick leaves the farther ball at the rim point facing its partner,
// foreshortened by the bond's tilt out of the screen, and runs to the nearer atom's centre,
// whose ball, drawn later, covers its end. Mode 3 draws a grey-rimmed disc with a lighter
// highlight and flat sticks of BondWidth; mode 4 the atom's sphere image and graded sticks,
// dark at the edges and bright along the axis. Sticks have BondColour. Everything is drawn
// into the BackBuffer; every pen and brush lives for one shape.
#pragma once

#include <cstdint>

#include "model/molecule_model.h"
#include "platform/gdi/gdi.h"

namespace qb {

void DrawBallStickAtom(const AtomRecord* atoms, int i);        // mode 3, atom i
void DrawSpriteBallStickAtom(const AtomRecord* atoms, int i);  // mode 4, atom i

// One stick from the rim of sphere A (radius rA) towards the centre of B; rB is not used.
// Flat sticks use DrawLine, graded ones DrawGradedLine. Coincident points draw nothing.
void DrawStickBond(int16_t xA, int16_t yA, int16_t zA, int16_t rA, int16_t xB, int16_t yB,
                   int16_t zB, int16_t rB, COLORREF colour, bool graded);
// 1000 x sine and cosine of the direction whose tangent is a / b, in 10-degree steps from a
// fixed table; the sine takes the sign of a, the cosine the sign of b. b 0 reads as 90 degrees.
int16_t QuantizedSine(int32_t a, int32_t b);
int16_t QuantizedCosine(int32_t a, int32_t b);
// Disc of radius r about (x, y): 1-pixel outline and fill, both through ResolveColour.
void DrawSphereDisc(int16_t x, int16_t y, int16_t r, COLORREF outline, COLORREF fill);
// Disc with an outline in colour (through ResolveColour) and the fill colour | 0x808080 as
// a plain RGB value, drawn with a transparent background mode.
void DrawHighlightDisc(int16_t x, int16_t y, int16_t r, COLORREF colour);
// A stick as nested lines from the even width above BondWidth down to 2 pixels, each
// narrower line brighter: colour / sqrt(w - 1) for width w.
void DrawGradedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, COLORREF colour);

}  // namespace qb
