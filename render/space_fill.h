// Display mode 6: every atom a sphere of its element's full radius, without bonds, cut where
// farther spheres intersect it.
//
// Once per frame DrawSpaceFillFrame projects the atoms to ScreenSpheres, marks in the
// OverlapMatrix the pairs whose screen circles overlap and whose depths lie within DepthReach,
// and paints the atoms back to front: each through its own disc mask (SpriteMask), from which
// CutIntersection has removed the pixels where a marked farther sphere lies in front. The copy
// changes only the pixels the mask still allows, so the farther spheres show where they
// intersect the nearer one.
//
// Precondition: BuildSpaceFillSprites returned 0 for the model (every element has a slot and
// DepthReach is set), and ViewAtoms is in ascending depth order. Atoms without a slot are
// skipped. The frame allocates nothing; per drawn atom it creates one mask DC and bitmap and
// deletes them before the next atom.
#pragma once

#include <cstdint>

#include "model/molecule_model.h"

namespace qb {

// One atom on the screen, in pixels.
struct ScreenSphere {
    int16_t x;  // column of the centre
    int16_t y;  // row of the centre
    int16_t z;  // depth, offset by half the client height; only differences are used
    int16_t r;  // radius for the overlap test; 0 means the atom is not drawn
};
extern ScreenSphere ScreenSpheres[MaxAtoms];

// Cell [f][n] at byte f * MaxAtoms + n is 1 when farther atom f must cut nearer atom n.
extern uint8_t OverlapMatrix[MaxAtoms * MaxAtoms];

void DrawSpaceFillFrame();  // draws all atoms of the frame into the BackBuffer
// Fills ScreenSpheres for atoms 0..AtomCount - 1; each field truncates the sum (or the
// product, for r) once: x = trunc(x S + W/2), y = trunc(H/2 - y S), z = trunc(z S + H/2).
void ProjectSpheres();
// Fills OverlapMatrix: [f][n] = 1 for f < n when z[n] - z[f] <= DepthReach (the scan of
// farther atoms stops at the first beyond it) and the circles overlap (touching is not).
void BuildOverlapMatrix();
void DrawSpaceFillAtom(int16_t n);  // draws atom n through its cut mask
// Copies slot s's image to (x, y), w x h, through SpriteMask: the BackBuffer is cleared under
// the white mask pixels (DSna), the mask takes the image's pixels (SRCAND), and the result is
// ORed into the BackBuffer (SRCPAINT).
void MaskedSpriteBlit(int16_t s, int16_t x, int16_t y, int16_t w, int16_t h);

}  // namespace qb
