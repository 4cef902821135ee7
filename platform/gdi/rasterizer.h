// The rasteriser: ellipses and lines on a surface, in exact integer arithmetic.
//
// Coordinates are 64-bit so that any int argument, and sums of two, are representable; every
// routine clips to the surface first and then walks only rows and columns inside it, so far
// away coordinates cost no more than near ones. The pixel rules are those written in gdi.h.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_internal.h"

namespace qb::gdi {

// The pixels [*x0, *x1) of row y covered by the ellipse inscribed in [l, r) x [t, b), unclipped.
// False when the row has none. Callers pass l < r and t < b.
bool EllipseRowSpan(int64_t l, int64_t t, int64_t r, int64_t b, int64_t y, int64_t* x0,
                    int64_t* x1);

// How an ellipse is painted: outline of penWidth pixels in penRaw (when hasPen), inside in
// brushRaw (when hasBrush).
struct EllipsePaint {
    bool hasPen = false;
    int penWidth = 1;
    uint32_t penRaw = 0;
    bool hasBrush = false;
    uint32_t brushRaw = 0;
};
void DrawEllipse(Surface& surface, int64_t l, int64_t t, int64_t r, int64_t b,
                 const EllipsePaint& paint);

// A 1-pixel line from (x0, y0) towards (x1, y1), the end point left out.
void DrawThinLine(Surface& surface, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t raw);
// A stroke of width 2..kMaxPenWidth with round ends, both end points included.
void DrawWideLine(Surface& surface, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width,
                  uint32_t raw);

}  // namespace qb::gdi
