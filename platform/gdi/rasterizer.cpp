// Ellipses and lines. Every routine clips first, then walks the rows inside the surface.
#include "platform/gdi/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qb::gdi {

namespace {

__extension__ typedef unsigned __int128 U128;
__extension__ typedef __int128 I128;

template <class T>
T Abs(T v) {
    return v < 0 ? -v : v;
}

// Floor and ceiling of a / b for b > 0.
template <class T>
T FloorDiv(T a, T b) {
    T q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}
template <class T>
T CeilDiv(T a, T b) {
    T q = a / b;
    if (a % b != 0 && a > 0)
        ++q;
    return q;
}

// ceil(a / b) for b > 0 in 128 bits, divided in 64 where both fit (lines of ordinary
// coordinates), as a 128-bit division is a slow library call.
I128 CeilDivWide(I128 a, I128 b) {
    if (a >= INT64_MIN && a <= INT64_MAX && b <= INT64_MAX)
        return CeilDiv<int64_t>(static_cast<int64_t>(a), static_cast<int64_t>(b));
    return CeilDiv<I128>(a, b);
}
// a / b and a % b for b > 0 in 128 bits, likewise.
void DivModWide(U128 a, uint64_t b, U128* q, U128* r) {
    if (a <= UINT64_MAX) {
        *q = static_cast<uint64_t>(a) / b;
        *r = static_cast<uint64_t>(a) % b;
    } else {
        *q = a / b;
        *r = a % b;
    }
}

// floor(sqrt(n)) for n >= 0: a floating estimate, corrected exactly.
template <class T>
T Isqrt(T n) {
    T s = static_cast<T>(std::sqrt(static_cast<double>(n)));
    while (s > 0 && s * s > n)
        --s;
    while ((s + 1) * (s + 1) <= n)
        ++s;
    return s;
}

// A surface as a routine writes it: its fields copied once, as the drawn spans written with
// every row could otherwise alias them and be read back each time.
struct Writer {
    uint8_t* pixels;
    int64_t stride, width;
    RowSpan* drawn;
    const PixelFormat* format;
    explicit Writer(const Surface& s)
        : pixels(s.pixels), stride(s.stride), width(s.width), drawn(s.drawn), format(s.format) {}
    uint8_t* Row(int64_t y) const { return pixels + y * stride; }
    void Mark(int64_t y, int64_t x0, int64_t x1) const {
        if (drawn) {
            RowSpan& span = drawn[y];
            span.left = std::min(span.left, static_cast<int>(x0));
            span.right = std::max(span.right, static_cast<int>(x1));
        }
    }
    // Fills [x0, x1) of row y, clipped to the surface's width.
    void FillClipped(int64_t y, int64_t x0, int64_t x1, uint32_t raw) const {
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min<int64_t>(x1, width);
        if (x0 < x1) {
            format->fillSpan(Row(y), static_cast<int>(x0), static_cast<int>(x1 - x0), raw);
            Mark(y, x0, x1);
        }
    }
};

// ---- Wide lines ---------------------------------------------------------------------------
//
// Work in doubled coordinates, where pixel (x, y) has its centre at (2x+1, 2y+1) and the
// stroke's radius is the pen width w. A pixel belongs to the stroke when its centre lies
// within w of the segment A..B: in the disc around A or B, or in the band |cross| <= w|v|
// between the perpendiculars through A and B. On one row each of the three is an interval of
// columns, found exactly; their union is the row of the (convex) stroke.

struct Stroke {
    int64_t ax, ay, bx, by;  // end points, doubled
    int64_t vx, vy;          // B - A
    int64_t w, ww;           // radius and its square, doubled
};

// floor(n / a) and ceil(n / a), for a > 0 and an n that moves by a fixed step from one row to
// the next: kept as quotient and remainder (n = q a + r, 0 <= r < a), so no row divides.
template <class T>
struct SteppedQuotient {
    T a = 1, q = 0, r = 0, dq = 0, dr = 0;
    SteppedQuotient() = default;
    SteppedQuotient(T n, T divisor, T step) : a(divisor) {
        q = FloorDiv<T>(n, a);
        r = n - q * a;
        dq = FloorDiv<T>(step, a);
        dr = step - dq * a;
    }
    // Without a branch: the carry comes irregularly, and a mispredicted jump per row and
    // bound would cost more than the rest of the row.
    void Next() {
        q += dq;
        r += dr;
        const T carry = r >= a ? 1 : 0;
        q += carry;
        r -= carry * a;
    }
    T Floor() const { return q; }
    T Ceil() const { return r != 0 ? q + 1 : q; }
};

// The columns x of a row for which loV <= a x + c <= hiV, where c moves by step from one row
// to the next.
template <class T>
struct SteppedRange {
    bool flat;                  // a == 0: every column or none, as c alone decides
    T c, step, loV, hiV;        // for a flat range
    SteppedQuotient<T> lo, hi;  // ceil((loV - c) / a) and floor((hiV - c) / a) otherwise

    SteppedRange(T a, T c0, T rowStep, T low, T high)
        : flat(a == 0), c(c0), step(rowStep), loV(low), hiV(high) {
        if (flat)
            return;
        if (a < 0) {  // -a x - c within [-hiV, -loV]
            a = -a;
            c0 = -c0;
            rowStep = -rowStep;
            const T t = low;
            low = -high;
            high = -t;
        }
        lo = SteppedQuotient<T>(low - c0, a, -rowStep);
        hi = SteppedQuotient<T>(high - c0, a, -rowStep);
    }
    // Narrows [first, last] to this row's columns (first > last when nothing is left).
    void Clip(T& first, T& last) const {
        if (flat) {
            if (c < loV || c > hiV)
                last = first - 1;
            return;
        }
        first = std::max(first, lo.Ceil());
        last = std::min(last, hi.Floor());
    }
    void Next() {
        if (flat) {
            c += step;
        } else {
            lo.Next();
            hi.Next();
        }
    }
};

// Draws rows [first, last] of the stroke with T wide enough for its products. On rows that no
// cap reaches (full false) the stroke is the band alone: such a row lies between the ends, and
// the band's part of it lies between the perpendiculars, which cross the band only within w
// of each end's height.
template <class T>
void DrawStrokeRows(const Writer& out, const Stroke& s, T k, T vv, int64_t first, int64_t last,
                    bool full, uint32_t raw) {
    const int64_t lastColumn = out.width - 1;
    const bool hasBand = s.vx != 0 || s.vy != 0;
    // cross(P - A, v) at column x of row y is 2 vy x + (1 - ax) vy - dy vx, and the projection
    // on v is 2 vx x + (1 - ax) vx + dy vy, with dy = 2y + 1 - ay: both move by a fixed step
    // from one row to the next.
    const T vx = s.vx, vy = s.vy;
    const T one = static_cast<T>(1) - static_cast<T>(s.ax);
    const T dy0 = static_cast<T>(2 * first + 1) - static_cast<T>(s.ay);
    SteppedRange<T> band(2 * vy, one * vy - dy0 * vx, -2 * vx, -k, k);
    SteppedRange<T> along(2 * vx, one * vx + dy0 * vy, 2 * vy, 0, vv);
    for (int64_t y = first; y <= last; ++y) {
        // The row of the (convex) stroke is the union of the band between the perpendiculars
        // and the caps around the ends, each clipped to the surface.
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        if (hasBand) {
            T from = 0, to = lastColumn;
            band.Clip(from, to);
            band.Next();
            if (full) {
                along.Clip(from, to);
                along.Next();
            }
            if (from <= to) {
                lo = static_cast<int64_t>(from);
                hi = static_cast<int64_t>(to);
            }
        }
        if (full) {
            for (const auto& [cx, cy] : {std::pair{s.ax, s.ay}, std::pair{s.bx, s.by}}) {
                const int64_t dy = 2 * y + 1 - cy;
                if (Abs(dy) > s.w)
                    continue;
                // Columns whose centres lie within w of the end point.
                const int64_t r = Isqrt<int64_t>(s.ww - dy * dy);
                const int64_t a = std::max<int64_t>(CeilDiv<int64_t>(cx - r - 1, 2), 0);
                const int64_t b = std::min(FloorDiv<int64_t>(cx + r - 1, 2), lastColumn);
                if (a <= b) {
                    lo = std::min(lo, a);
                    hi = std::max(hi, b);
                }
            }
        }
        if (lo <= hi)
            out.FillClipped(y, lo, hi + 1, raw);
    }
}

// Draws rows [row0, row1] of the stroke: the rows a cap reaches (|2y + 1 - c| <= w for an end
// at doubled height c) in full, the others as the band alone.
template <class T>
void DrawStroke(const Writer& out, const Stroke& s, T k, T vv, int64_t row0, int64_t row1,
                uint32_t raw) {
    auto capRow = [&](int64_t y, int64_t c) { return Abs(2 * y + 1 - c) <= s.w; };
    // The rows where a cap's reach begins or ends split the rows into runs of one kind.
    int64_t cuts[4] = {
        CeilDiv<int64_t>(s.ay - s.w - 1, 2), FloorDiv<int64_t>(s.ay + s.w - 1, 2) + 1,
        CeilDiv<int64_t>(s.by - s.w - 1, 2), FloorDiv<int64_t>(s.by + s.w - 1, 2) + 1};
    std::sort(cuts, cuts + 4);
    int64_t y = row0;
    for (int i = 0; i <= 4 && y <= row1; ++i) {
        const int64_t end = i < 4 ? std::min(cuts[i] - 1, row1) : row1;
        if (end < y)
            continue;
        DrawStrokeRows<T>(out, s, k, vv, y, end, capRow(y, s.ay) || capRow(y, s.by), raw);
        y = end + 1;
    }
}

}  // namespace

bool EllipseRowSpan(int64_t l, int64_t t, int64_t r, int64_t b, int64_t y, int64_t* x0,
                    int64_t* x1) {
    const uint64_t w = static_cast<uint64_t>(r - l);
    const uint64_t h = static_cast<uint64_t>(b - t);
    const uint64_t dy = static_cast<uint64_t>(Abs(2 * y + 1 - (t + b)));
    if (dy >= h)
        return false;
    // Pixel x is inside when dx^2 h^2 <= w^2 (h^2 - dy^2), dx = 2x + 1 - (l + r). Each factor
    // is below 2^64 for sides below 2^32, so the products fit in 128 bits.
    const uint64_t hh = h * h;
    const U128 bound = static_cast<U128>(w * w) * (hh - dy * dy);
    auto inside = [&](int64_t x) {
        const uint64_t dx = static_cast<uint64_t>(Abs(2 * x + 1 - (l + r)));
        return static_cast<U128>(dx * dx) * hh <= bound;
    };
    // The left half runs from l to the column nearest the centre; the inside is a suffix of it.
    int64_t lo = l, hi = FloorDiv<int64_t>(l + r - 1, 2);
    if (!inside(hi))
        return false;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (inside(mid)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    *x0 = lo;
    *x1 = l + r - lo;  // the mirror image of lo, exclusive
    return true;
}

void DrawEllipse(Surface& surface, int64_t l, int64_t t, int64_t r, int64_t b,
                 const EllipsePaint& paint) {
    if (r <= l || b <= t || (!paint.hasPen && !paint.hasBrush))
        return;
    const int64_t p = paint.penWidth;
    const int64_t il = l + p, it = t + p, ir = r - p, ib = b - p;
    const bool innerExists = il < ir && it < ib;
    const int64_t row0 = std::max<int64_t>(t, 0);
    const int64_t row1 = std::min<int64_t>(b, surface.height);
    const Writer out(surface);
    for (int64_t y = row0; y < row1; ++y) {
        int64_t ox0, ox1;
        if (!EllipseRowSpan(l, t, r, b, y, &ox0, &ox1))
            continue;
        // The inside: the whole row without a pen, else the inset ellipse's span (contained
        // in the outer one, since both semi-axes shrink), or nothing.
        int64_t ix0 = ox0, ix1 = ox1;
        if (paint.hasPen &&
            !(innerExists && y >= it && y < ib && EllipseRowSpan(il, it, ir, ib, y, &ix0, &ix1)))
            ix0 = ix1 = ox1;
        if (paint.hasPen) {
            out.FillClipped(y, ox0, ix0, paint.penRaw);
            out.FillClipped(y, ix1, ox1, paint.penRaw);
        }
        if (paint.hasBrush)
            out.FillClipped(y, ix0, ix1, paint.brushRaw);
    }
}

void DrawThinLine(Surface& surface, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t raw) {
    const int64_t adx = Abs(x1 - x0), ady = Abs(y1 - y0);
    const int64_t n = std::max(adx, ady);
    if (n == 0 || surface.width == 0 || surface.height == 0)
        return;
    // Step along the major axis; pixel i (0 <= i < n) moves the minor coordinate by
    // q(i) = floor((2 i dminor + n) / 2n), tracked as quotient and remainder.
    const bool xMajor = adx >= ady;
    const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int64_t majorStep = (xMajor ? x1 - x0 : y1 - y0) < 0 ? -1 : 1;
    const int64_t minorStep = (xMajor ? y1 - y0 : x1 - x0) < 0 ? -1 : 1;
    const int64_t dMinor = xMajor ? ady : adx;
    const int64_t majorSize = xMajor ? surface.width : surface.height;
    const int64_t minorSize = xMajor ? surface.height : surface.width;
    // The steps whose major coordinate lies inside the surface.
    I128 i0, i1;
    if (majorStep > 0) {
        i0 = std::max<int64_t>(0, -major0);
        i1 = std::min<int64_t>(n, majorSize - major0);
    } else {
        i0 = std::max<int64_t>(0, major0 - majorSize + 1);
        i1 = std::min<int64_t>(n, major0 + 1);
    }
    // Of those, the ones whose minor coordinate lies inside too: q(i) runs up from 0 in steps
    // of 0 or 1, so they are the steps with q in [qLo, qHi], found exactly.
    const I128 twoN = 2 * static_cast<I128>(n), twoMinor = 2 * static_cast<I128>(dMinor);
    I128 qLo = minorStep > 0 ? -minor0 : minor0 - (minorSize - 1);
    const I128 qHi = minorStep > 0 ? minorSize - 1 - minor0 : minor0;
    qLo = std::max<I128>(qLo, 0);
    if (qLo > qHi)
        return;
    if (twoMinor == 0) {
        if (qLo > 0)
            return;  // q stays 0
    } else {
        // q(i) >= qLo when 2 i dminor + n >= qLo 2n; q(i) <= qHi when 2 i dminor + n < (qHi + 1)
        // 2n.
        i0 = std::max(i0, CeilDivWide(qLo * twoN - n, twoMinor));
        i1 = std::min(i1, CeilDivWide((qHi + 1) * twoN - n, twoMinor));
    }
    if (i0 >= i1)
        return;
    const uint64_t limit = static_cast<uint64_t>(twoN), step = static_cast<uint64_t>(twoMinor);
    U128 quotient, remainder;
    DivModWide(static_cast<U128>(i0) * step + static_cast<uint64_t>(n), limit, &quotient,
               &remainder);
    const int64_t q = static_cast<int64_t>(quotient);
    uint64_t e = static_cast<uint64_t>(remainder);
    // Walk the pixels with no more tests: x and y and the row move by fixed steps, and by the
    // minor step whenever the error term carries (without a branch, as it carries irregularly).
    const Writer out(surface);
    const int64_t first = static_cast<int64_t>(i0);
    int64_t x = xMajor ? major0 + majorStep * first : minor0 + minorStep * q;
    int64_t y = xMajor ? minor0 + minorStep * q : major0 + majorStep * first;
    const int64_t majorDx = xMajor ? majorStep : 0, majorDy = xMajor ? 0 : majorStep;
    const int64_t minorDx = xMajor ? 0 : minorStep, minorDy = xMajor ? minorStep : 0;
    for (int64_t k = static_cast<int64_t>(i1 - i0); k > 0; --k) {
        out.format->setPixel(out.Row(y), static_cast<int>(x), raw);
        out.Mark(y, x, x + 1);
        x += majorDx;
        y += majorDy;
        e += step;
        const int64_t carry = e >= limit ? 1 : 0;
        e -= carry ? limit : 0;
        x += carry * minorDx;
        y += carry * minorDy;
    }
}

void DrawWideLine(Surface& surface, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width,
                  uint32_t raw) {
    if (surface.width == 0 || surface.height == 0)
        return;
    const int64_t w = std::clamp(width, 1, kMaxPenWidth);
    // Odd widths centre on pixel centres, even ones on the pixels' top-left corners.
    const int64_t o = w % 2;
    Stroke s;
    s.ax = 2 * x0 + o;
    s.ay = 2 * y0 + o;
    s.bx = 2 * x1 + o;
    s.by = 2 * y1 + o;
    s.vx = s.bx - s.ax;
    s.vy = s.by - s.ay;
    s.w = w;
    s.ww = w * w;
    const int64_t minY = std::min(s.ay, s.by) - w, maxY = std::max(s.ay, s.by) + w;
    const int64_t row0 = std::max<int64_t>(CeilDiv<int64_t>(minY - 1, 2), 0);
    const int64_t row1 = std::min<int64_t>(FloorDiv<int64_t>(maxY - 1, 2), surface.height - 1);
    if (row0 > row1)
        return;
    const int64_t minX = std::min(s.ax, s.bx) - w, maxX = std::max(s.ax, s.bx) + w;
    if (maxX < 1 || minX > 2 * static_cast<int64_t>(surface.width) - 1)
        return;
    const U128 vv =
        static_cast<U128>(static_cast<I128>(s.vx) * s.vx + static_cast<I128>(s.vy) * s.vy);
    const U128 k = Isqrt<U128>(static_cast<U128>(s.ww) * vv);
    // 64-bit products suffice for end points within 2^23 pixels and pens up to 4096 wide
    // (all products then stay below 2^53); beyond that, 128 bits.
    constexpr int64_t kSmall = int64_t{1} << 24;
    const bool small = w <= 4096 && Abs(s.ax) <= kSmall && Abs(s.ay) <= kSmall &&
                       Abs(s.bx) <= kSmall && Abs(s.by) <= kSmall;
    if (small) {
        DrawStroke<int64_t>(Writer(surface), s, static_cast<int64_t>(k), static_cast<int64_t>(vv),
                            row0, row1, raw);
    } else {
        DrawStroke<I128>(Writer(surface), s, static_cast<I128>(k), static_cast<I128>(vv), row0,
                         row1, raw);
    }
}

}  // namespace qb::gdi
