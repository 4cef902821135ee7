// Block transfers: clipping, copies within one surface, and the work the drawn spans save.
//
// A frame is cleared, drawn and copied to the window whole, but its picture covers a fraction
// of it. Where a surface is tracked, each row knows the span that may differ from the
// background, and a transfer works only on the columns where its operation can change a
// pixel: a clear to the background only where something was drawn, a copy between surfaces of
// one background only where either holds something else. The columns are gathered into one
// rectangle, so the kernels still run over whole blocks; the pixels it takes in beyond a row's
// own columns are ones the operation leaves as they are.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace qb::gdi {

namespace {

// Columns [a, b) of a row; empty when a >= b. Every empty value has a beyond and b below any
// column (the empty span's extremes, moved by at most a surface's width), so that the hull is
// a min and a max with no test; 64-bit, so those extremes move without overflow.
struct Cols {
    int64_t a, b;
    bool Empty() const { return a >= b; }
};
constexpr Cols kNone = {kEmptySpan.left, kEmptySpan.right};

Cols Of(const RowSpan& s) {
    return Cols{s.left, s.right};
}
RowSpan SpanOf(Cols c) {
    return c.Empty() ? kEmptySpan : RowSpan{static_cast<int>(c.a), static_cast<int>(c.b)};
}
Cols Meet(Cols p, Cols q) {
    const Cols m{std::max(p.a, q.a), std::min(p.b, q.b)};
    return m.Empty() ? kNone : m;
}
Cols Hull(Cols p, Cols q) {
    return Cols{std::min(p.a, q.a), std::max(p.b, q.b)};
}
// The hull of what is left of span when cut is taken out.
Cols Minus(Cols span, Cols cut) {
    if (span.Empty() || cut.Empty() || cut.b <= span.a || span.b <= cut.a)
        return span;
    if (cut.a <= span.a)
        return cut.b < span.b ? Cols{cut.b, span.b} : kNone;
    if (span.b <= cut.b)
        return Cols{span.a, cut.a};
    return span;  // the cut lies inside: both ends remain
}

// A rectangle of a transfer: columns [x0, x1) of rows [y0, y1).
struct Block {
    int64_t x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Runs the kernel over block b of dst, reading src at offset (ox, oy) when src is given.
void Run(Surface& dst, const Surface* src, Block b, int64_t ox, int64_t oy, uint8_t rop,
         uint32_t pattern) {
    if (b.Empty())
        return;
    const int count = static_cast<int>(b.x1 - b.x0), rows = static_cast<int>(b.y1 - b.y0);
    const int bytes = dst.format->bytesPerPixel;
    const size_t rowBytes = static_cast<size_t>(count) * bytes;
    uint8_t* d = dst.Row(static_cast<int>(b.y0)) + b.x0 * bytes;
    const uint8_t* s = src ? src->Row(static_cast<int>(b.y0 + oy)) + (b.x0 + ox) * bytes : nullptr;
    if (rowBytes == static_cast<size_t>(dst.stride) &&
        (!src || rowBytes == static_cast<size_t>(src->stride))) {
        // Whole rows lie end to end: one run over the block lets the C library's large copies
        // and fills use their fastest paths.
        dst.format->blitRows(d, 0, s, 0, count * rows, 1, pattern, rop);
    } else {
        dst.format->blitRows(d, dst.stride, s, src ? src->stride : 0, count, rows, pattern, rop);
    }
}

// Fills block b of dst with raw.
void FillBlock(Surface& dst, Block b, uint32_t raw) {
    constexpr uint8_t kPatCopy = 0xF0;
    Run(dst, nullptr, b, 0, 0, kPatCopy, raw);
}

// Within one surface each source row is copied aside first, the rows taken in an order that
// reads each before it is overwritten.
void TransferWithin(Surface& s, Block b, int64_t ox, int64_t oy, uint8_t rop, uint32_t pattern) {
    const int count = static_cast<int>(b.x1 - b.x0), rows = static_cast<int>(b.y1 - b.y0);
    const int bytes = s.format->bytesPerPixel;
    const size_t rowBytes = static_cast<size_t>(count) * bytes;
    static std::vector<uint8_t> scratch;  // one row of an overlapping copy; grows only
    if (scratch.size() < rowBytes)
        scratch.resize(rowBytes);
    const bool bottomUp = oy < 0;
    for (int i = 0; i < rows; ++i) {
        const int64_t row = bottomUp ? b.y1 - 1 - i : b.y0 + i;
        std::memcpy(scratch.data(), s.Row(static_cast<int>(row + oy)) + (b.x0 + ox) * bytes,
                    rowBytes);
        s.format->blitRows(s.Row(static_cast<int>(row)) + b.x0 * bytes, 0, scratch.data(), 0, count,
                           1, pattern, rop);
        MarkDrawn(s, static_cast<int>(row), static_cast<int>(b.x0), static_cast<int>(b.x1));
    }
}

// The columns of row y of the block where the source differs from its background, in the
// destination's columns; the whole block's columns when the source is not tracked.
Cols SourceCols(const Surface& src, Block b, int64_t y, int64_t ox, int64_t oy) {
    if (!src.drawn)
        return Cols{b.x0, b.x1};
    const Cols c = Of(src.drawn[y + oy]);
    return Meet(Cols{c.a - ox, c.b - ox}, Cols{b.x0, b.x1});
}

// An untracked destination and an operation whose result does not depend on it: the source's
// background gives the same value everywhere outside the source's spans, which is filled in
// without reading the source.
void TransferOver(Surface& dst, const Surface& src, Block b, int64_t ox, int64_t oy, uint8_t rop,
                  uint32_t pattern) {
    const uint32_t white = dst.format->white;
    const uint32_t rest = ApplyRop(rop, pattern & white, src.background, 0) & white;
    Block work{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (int64_t y = b.y0; y < b.y1; ++y) {
        const Cols c = SourceCols(src, b, y, ox, oy);
        if (c.Empty())
            continue;
        work = Block{std::min(work.x0, c.a), std::min(work.y0, y), std::max(work.x1, c.b), y + 1};
    }
    if (work.Empty()) {
        FillBlock(dst, b, rest);
        return;
    }
    // Filling around a source that covers most of the block saves little over copying it all,
    // and takes the block in pieces: copy it whole.
    if (2 * (work.x1 - work.x0) * (work.y1 - work.y0) > (b.x1 - b.x0) * (b.y1 - b.y0)) {
        Run(dst, &src, b, ox, oy, rop, pattern);
        return;
    }
    FillBlock(dst, Block{b.x0, b.y0, b.x1, work.y0}, rest);
    FillBlock(dst, Block{b.x0, work.y1, b.x1, b.y1}, rest);
    FillBlock(dst, Block{b.x0, work.y0, work.x0, work.y1}, rest);
    FillBlock(dst, Block{work.x1, work.y0, b.x1, work.y1}, rest);
    Run(dst, &src, work, ox, oy, rop, pattern);
}

// A tracked destination: each row's work and new span from the operation's behaviour on the
// backgrounds, then one kernel run over the rectangle holding every row's work.
void TransferTracked(Surface& dst, const Surface* src, Block b, int64_t ox, int64_t oy, uint8_t rop,
                     uint32_t pattern) {
    const uint32_t white = dst.format->white;
    const uint32_t p = pattern & white;
    auto result = [&](uint32_t s, uint32_t d) { return ApplyRop(rop, p, s, d) & white; };
    const bool readsD = RopUsesDestination(rop);
    // Whether the source's value is known outside its spans (no source counts as known: the
    // operation ignores it).
    const bool sourceKnown = !src || src->drawn;
    const uint32_t bs = src && src->drawn ? src->background : 0;
    // An operation that replaces the block (reads no destination) with one value wherever the
    // source shows its background: when that value is not the destination's background and
    // the block is most of the surface in full rows, it becomes the new background, so that
    // later frames cleared or copied the same way stay cheap.
    const bool replaces = !readsD && sourceKnown;
    if (replaces && result(bs, 0) != dst.background && b.x0 == 0 && b.x1 == dst.width &&
        2 * (b.y1 - b.y0) >= dst.height) {
        dst.background = result(bs, 0);
        for (int y = 0; y < dst.height; ++y)
            dst.drawn[y] = RowSpan{0, dst.width};
    }
    const uint32_t bd = dst.background;
    // The source's background leaves every destination pixel as it is; the destination's
    // background stays whatever the source; pixels where both show their backgrounds stay.
    const bool neutralS = src && src->drawn && result(bs, 0) == 0 && result(bs, white) == white;
    const bool absorbsD = result(0, bd) == bd && result(white, bd) == bd;
    const bool restStays = sourceKnown ? result(bs, bd) == bd : absorbsD;
    const Cols block{b.x0, b.x1};
    const bool resets = replaces && restStays;
    Block work{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    // Walks the rows with the rule for a row's work (from the destination's and the source's
    // columns) chosen once, so each rule's loop is short.
    auto rows = [&](auto workOf) {
        for (int64_t y = b.y0; y < b.y1; ++y) {
            RowSpan& span = dst.drawn[y];
            const Cols d = Meet(Of(span), block);
            const Cols s = src ? SourceCols(*src, b, y, ox, oy) : kNone;
            const Cols w = workOf(s, d);
            // A replacing operation leaves the background in the block outside the source's
            // spans; any other changes at most its work.
            span = SpanOf(resets ? Hull(Minus(Of(span), block), s) : Hull(Of(span), w));
            if (!w.Empty())
                work = Block{std::min(work.x0, w.a), std::min(work.y0, y), std::max(work.x1, w.b),
                             y + 1};
        }
    };
    if (absorbsD && neutralS) {
        rows([](Cols s, Cols d) { return Meet(s, d); });
    } else if (absorbsD) {
        rows([](Cols, Cols d) { return d; });
    } else if (neutralS) {
        rows([](Cols s, Cols) { return s; });
    } else if (restStays) {
        rows([](Cols s, Cols d) { return Hull(s, d); });
    } else {
        rows([block](Cols, Cols) { return block; });
    }
    Run(dst, src, work, ox, oy, rop, pattern);
}

}  // namespace

void Transfer(Surface& dst, int64_t x, int64_t y, int64_t w, int64_t h, const Surface* src,
              int64_t sx, int64_t sy, uint8_t rop, uint32_t pattern) {
    if (w <= 0 || h <= 0)
        return;
    int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    int64_t x1 = std::min<int64_t>(x + w, dst.width), y1 = std::min<int64_t>(y + h, dst.height);
    const int64_t ox = sx - x, oy = sy - y;  // source offset
    if (src) {
        x0 = std::max(x0, -ox);
        y0 = std::max(y0, -oy);
        x1 = std::min<int64_t>(x1, src->width - ox);
        y1 = std::min<int64_t>(y1, src->height - oy);
    }
    const Block b{x0, y0, x1, y1};
    if (b.Empty())
        return;
    if (src == &dst) {
        TransferWithin(dst, b, ox, oy, rop, pattern);
    } else if (dst.drawn) {
        TransferTracked(dst, src, b, ox, oy, rop, pattern);
    } else if (src && src->drawn && !RopUsesDestination(rop)) {
        TransferOver(dst, *src, b, ox, oy, rop, pattern);
    } else {
        Run(dst, src, b, ox, oy, rop, pattern);
    }
}

}  // namespace qb::gdi
