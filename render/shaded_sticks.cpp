/*
 * Draws bonds as bundles of parallel thin lines and fits them around the sphere images. For one
 * atom the code projects it and each lower-indexed atom bonded to it, and requests every stick
 * with pass 0, which either finishes with it or answers -1. Partners answered with -1 go into a
 * list, the atom's image is drawn, and those sticks are requested again with pass 1, which never
 * puts one off. Nothing is kept between calls.
 */
#include "render/shaded_sticks.h"

#include <cmath>

#include "base/numeric.h"
#include "render/line_modes.h"
#include "render/palette.h"
#include "render/sphere_sprites.h"
#include "saver/settings.h"

namespace qb {

const float StartCapProfile[CapProfileSteps] = {1.0f, 0.995f, 0.98f, 0.954f, 0.917f, 0.866f,
                                                0.8f, 0.714f, 0.6f,  0.436f, 0.0f};
// Falls from 0.45 at the axis to 0 at the edge, so in pass 1 the end at B bows less than half as
// far as the start at A.
const float EndCapProfile[CapProfileSteps] = {0.45f,  0.446f, 0.435f, 0.415f, 0.387f, 0.35f,
                                              0.303f, 0.243f, 0.168f, 0.072f, 0.0f};

namespace {

constexpr float EdgeShade = 0.24f;  // the darkest lines, at the stick's edges

// cos(asin((h - 1) / r)): how far along the axis a stick of half width h meets a sphere of
// radius r. A ratio without an arcsine is clamped to 0..1; a sphere of radius 0 counts as
// narrower than any stick wider than its axis line.
float HalfWidthCosine(int h, int r) {
    // With h = 3 and r = 10 the ratio is 0.2 and the result about 0.98; h = 1 gives 1 for any
    // radius.
    double q;
    if (r == 0)
        q = h > 1 ? 1.0 : 0.0;
    else
        q = static_cast<double>(h - 1) / r;
    if (!(q > 0.0))
        q = 0.0;
    if (q > 1.0)
        q = 1.0;
    return ToFloat(std::cos(std::asin(q)));
}

struct PointD {
    double x, y;
};

void ThinLine(PointD p, PointD q, COLORREF colour) {
    DrawThinLine(TruncToInt16(p.x), TruncToInt16(p.y), TruncToInt16(q.x), TruncToInt16(q.y),
                 colour);
}

}  // namespace

void DrawThinLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, COLORREF colour) {
    StrokeLine(2, ResolveColour(colour), x1, y1, x2, y2);
}

int16_t DrawShadedStick(int16_t xa, int16_t ya, int16_t za, int16_t ra, int16_t xb, int16_t yb,
                        int16_t zb, int16_t rb, COLORREF colourA, COLORREF colourB, int pass) {
    // Half the bond width, rounded up: 5 gives 3 and 4 gives 2. It must end up at least 1, because
    // the line loop divides by h and by its root.
    int h = (SaverSettings.BondWidth + 1) / 2;
    if (h < 1)
        h = 1;  // a pen narrower than 1 pixel is drawn as 1
    const float dx = static_cast<float>(WrapInt16(xb - xa));
    const float dy = static_cast<float>(WrapInt16(yb - ya));
    const float dz = static_cast<float>(WrapInt16(zb - za));
    const double planarSquare = static_cast<double>(dy) * dy + static_cast<double>(dx) * dx;
    const double planar = std::sqrt(planarSquare);
    const double d = std::sqrt(static_cast<double>(dz) * dz + planarSquare);
    if (d < ra + rb)
        return 0;  // the spheres overlap: no stick
    float ct, st;
    // A vertical stick gets its direction directly, so ct is exactly 0 and not the tiny remainder
    // that the cosine of a rounded half pi leaves.
    if (dx != 0.0f) {
        const double theta = std::atan2(dy, dx);
        ct = ToFloat(std::cos(theta));
        st = ToFloat(std::sin(theta));
    } else if (dy < 0.0f) {
        ct = 0.0f;
        st = -1.0f;
    } else if (dy > 0.0f) {
        ct = 0.0f;
        st = 1.0f;
    } else {
        return 0;  // one point behind the other
    }
    // The tilt out of the screen plane: cphi shortens lengths along the axis to their screen size,
    // and sphi sets how far the ends bow.
    const double phi = std::atan2(static_cast<double>(dz), planar);
    const float cphi = ToFloat(std::cos(phi));
    const float sphi = ToFloat(std::sin(phi));
    const float cB = HalfWidthCosine(h, rb);
    // With h = 3 and rb = 10, cB is about 0.98, so sticks tilted less than about 11.5 degrees are
    // put off. With h = 1, cB is 1, which cphi cannot exceed, so none are.
    if (pass == 0 && cB < cphi)
        return -1;  // flatter than the ball's edge: drawn over B's image later
    const float cA = HalfWidthCosine(h, ra);

    // The start moves from A's centre to where the stick's edge meets A's sphere, as seen on the
    // screen: 10 * 0.98 * 0.5 is 4.9 pixels.
    const double reach = static_cast<double>(ra) * cA * cphi;
    const float sx = ToFloat(xa + reach * ct);
    const float sy = ToFloat(ya + reach * st);
    float ex = 0.0f, ey = 0.0f;
    // Only pass 1 needs an end short of B's centre, since B's image is already there; pass 0 runs
    // its lines to the centre and leaves the image to cover them.
    if (pass != 0) {
        const double back = static_cast<double>(rb) * cB;
        ex = ToFloat(xb - back * ct);
        ey = ToFloat(yb - back * st);
    }
    const bool twoColours = colourB != 0 && colourB != colourA;
    const int sum = ra + rb;
    // The share of the axis in A's colour: radii 6 and 4 give 0.6. Two zero radii would divide by
    // zero, so they split the stick in the middle.
    const float m = sum != 0 ? static_cast<float>(ra) / static_cast<float>(sum) : 0.5f;
    const double nx = st, ny = -static_cast<double>(ct);

    // Runs inward from the edges so that the brighter lines, two pixels wide, overpaint their
    // darker neighbours. For h = 4 the shades are 0.24, 0.5, 0.71, 0.87 and 1.
    for (int t = h; t >= 0; --t) {
        // As t lies in 0..h, k stays in 0..10 and fits both profiles; t = 2 with h = 3 gives 6.
        const int k = 10 * t / h;  // trunc(t / h * 10) without rounding error
        float f = std::sqrt(static_cast<float>(h - t)) / std::sqrt(static_cast<float>(h));
        if (f < EdgeShade)
            f = EdgeShade;
        const COLORREF shadeA = ScaledColour(colourA, f);
        const COLORREF shadeB = twoColours ? ScaledColour(colourB, f) : 0;
        // For a stick lying in the screen plane sphi is 0, both offsets vanish and the ends are
        // straight.
        const double u = static_cast<double>(StartCapProfile[k]) * h * sphi;
        const double w = static_cast<double>(EndCapProfile[k]) * h * sphi;
        for (int sigma = 1; sigma >= -1; sigma -= 2) {
            const double ox = sigma * t * nx, oy = sigma * t * ny;
            const PointD p1{sx + ox - u * ct, sy + oy - u * st};
            const PointD p2 =
                pass == 0 ? PointD{xb + ox, yb + oy} : PointD{ex + ox - w * ct, ey + oy - w * st};
            if (!twoColours) {
                ThinLine(p1, p2, shadeA);
            } else {
                // The colour border is shifted by the start's offset u, so it curves like the end
                // at A.
                const PointD mid{xa + static_cast<double>(m) * dx + ox - u * ct,
                                 ya + static_cast<double>(m) * dy + oy - u * st};
                ThinLine(p1, mid, shadeA);
                ThinLine(mid, p2, shadeB);
            }
        }
    }
    return 0;
}

void DrawShadedStickAtom(const AtomRecord* atoms, int i, int flag) {
    if (!IsDrawnAtom(i))
        return;
    const COLORREF colourB = flag == 0 ? 0 : AtomColour(atoms[i]);
    const ProjectedAtom b = ProjectAtom(atoms[i]);
    // Every partner can be deferred, so the list holds as many as there are atoms.
    int16_t DeferredPartners[MaxAtoms];
    int deferred = 0;
    // Stopping below i draws each bond once, from its higher-indexed atom.
    for (int j = 0; j < i; ++j) {
        if (!Bonded(atoms[i], atoms[j]))
            continue;
        const ProjectedAtom a = ProjectAtom(atoms[j]);
        const COLORREF colourA = flag == 0 ? SaverSettings.BondColour : AtomColour(atoms[j]);
        if (DrawShadedStick(a.sx, a.sy, a.sz, a.sr, b.sx, b.sy, b.sz, b.sr, colourA, colourB, 0) ==
            -1)
            DeferredPartners[deferred++] = static_cast<int16_t>(j);
    }
    // Must stay between the two loops: it covers the stick ends that pass 0 ran to the centre, and
    // would hide the ends drawn by pass 1 if it came later.
    DrawSphereSprite(i, b.sx, b.sy);
    for (int n = 0; n < deferred; ++n) {
        const int j = DeferredPartners[n];
        const ProjectedAtom a = ProjectAtom(atoms[j]);
        const COLORREF colourA = flag == 0 ? SaverSettings.BondColour : AtomColour(atoms[j]);
        DrawShadedStick(a.sx, a.sy, a.sz, a.sr, b.sx, b.sy, b.sz, b.sr, colourA, colourB, 1);
    }
}

}  // namespace qb
