/*
 * Paints a frame of intersecting spheres in three steps that share two arrays: projection fills
 * ScreenSpheres, the overlap scan derives OverlapMatrix from it, and the atom loop uses both to
 * choose the cuts for each sprite mask. The steps depend on that order. The matrix only selects
 * candidate pairs; CutIntersection computes the cut itself from ViewAtoms and ViewScale, so these
 * must not change during a frame.
 */
#include "render/space_fill.h"

#include <cstring>

#include "base/numeric.h"
#include "geometry/model_fitting.h"
#include "platform/gdi/gdi.h"
#include "render/line_modes.h"
#include "render/sphere_cut.h"
#include "render/sphere_sprites.h"
#include "saver/frame_driver.h"

namespace qb {

ScreenSphere ScreenSpheres[MaxAtoms];
uint8_t OverlapMatrix[MaxAtoms * MaxAtoms];

namespace {

uint8_t& Cell(int f, int n) {
    return OverlapMatrix[f * MaxAtoms + n];
}

}  // namespace

void DrawSpaceFillFrame() {
    ProjectSpheres();
    BuildOverlapMatrix();
    const int count = DrawnAtomCount();
    for (int n = 0; n < count; ++n)
        DrawSpaceFillAtom(static_cast<int16_t>(n));
}

void ProjectSpheres() {
    const double S = ViewScale;
    const int halfWidth = FrameDriver.ClientWidth / 2;
    const int halfHeight = FrameDriver.ClientHeight / 2;
    const int count = DrawnAtomCount();
    for (int i = 0; i < count; ++i) {
        const AtomRecord& atom = MoleculeModel.ViewAtoms[i];
        const double a = AtomRadius(atom);
        ScreenSphere& sphere = ScreenSpheres[i];
        // The offset is added before truncating: -10.6 + 400 gives 389, where truncating first
        // would give 390.
        sphere.x = TruncToInt16(atom.x * S + halfWidth);
        sphere.y = TruncToInt16(halfHeight - atom.y * S);
        sphere.z = TruncToInt16(atom.z * S + halfHeight);
        // A radius under one pixel becomes 0, and the atom is then neither drawn nor used to cut
        // others.
        sphere.r = TruncToInt16(a * S);
    }
}

void BuildOverlapMatrix() {
    const int count = DrawnAtomCount();
    // Rows lie MaxAtoms bytes apart, so each is cleared on its own; cells beyond count may keep
    // old values, which the drawing loop does not read.
    for (int a = 0; a < count; ++a)
        std::memset(&Cell(a, 0), 0, static_cast<size_t>(count));
    for (int n = count - 1; n >= 1; --n) {
        const ScreenSphere& near = ScreenSpheres[n];
        for (int f = n - 1; f >= 0; --f) {
            const ScreenSphere& far = ScreenSpheres[f];
            // Depth order: every atom beyond f is at least as far away.
            if (WrapInt16(near.z - far.z) > DepthReach)
                break;
            // The differences wrap as 16-bit values; the squares are formed exactly in 64 bits,
            // so coordinates far off the screen cannot overflow into a false overlap.
            const int64_t dy = WrapInt16(far.y - near.y);
            const int64_t dx = WrapInt16(near.x - far.x);
            const int64_t s = static_cast<int64_t>(far.r) + near.r;
            if (dy * dy + dx * dx < s * s)
                Cell(f, n) = 1;
        }
    }
}

void DrawSpaceFillAtom(int16_t n) {
    if (n < 0 || n >= DrawnAtomCount())
        return;
    const ScreenSphere& sphere = ScreenSpheres[n];
    if (sphere.r == 0)
        return;
    const int s = SpriteSlotOf(MoleculeModel.ViewAtoms[n].element);
    if (s < 0 || SphereSprites.radius[s] <= 0)
        return;  // no image, or an empty one: nothing to copy
    // CutIntersection takes the mask's size from MaskRadius, so the image's radius, not sphere.r,
    // must be set before the first cut.
    MaskRadius = SphereSprites.radius[s];
    const int16_t size = WrapInt16(2 * MaskRadius);
    CreateSpriteMask();
    DrawMaskDisc();
    // A cut only blackens mask pixels, so the order of the cuts does not matter.
    for (int f = 0; f < n; ++f) {
        if (Cell(f, n) == 1 && ScreenSpheres[f].r != 0)
            CutIntersection(SpriteMask, n, f);
    }
    MaskedSpriteBlit(static_cast<int16_t>(s), WrapInt16(sphere.x - MaskRadius),
                     WrapInt16(sphere.y - MaskRadius), size, size);
    // The early returns all come before CreateSpriteMask, so each mask made is deleted here.
    DeleteSpriteMask();
}

void MaskedSpriteBlit(int16_t s, int16_t x, int16_t y, int16_t w, int16_t h) {
    if (s < 0 || s >= SpriteCount)
        return;
    HDC back = FrameDriver.BackBuffer.dc;
    // The buffer must be cleared first, while SpriteMask is still a mask, because the next copy
    // turns it into the cut image. Black mask pixels stay 0 under SRCAND, and ORing 0 leaves the
    // buffer as it was.
    BitBlt(back, x, y, w, h, SpriteMask, 0, 0, DSna);
    BitBlt(SpriteMask, 0, 0, w, h, SphereSprites.dc[s], 0, 0, SRCAND);
    BitBlt(back, x, y, w, h, SpriteMask, 0, 0, SRCPAINT);
}

}  // namespace qb
