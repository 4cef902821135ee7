// The drawing calls: positions, lines, ellipses, single pixels and block transfers.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/rasterizer.h"
#include "platform/gdi/trace.h"

namespace qb {

using gdi::Kind;
using gdi::Object;
using gdi::TraceCall;
using gdi::Tracing;

namespace {

using gdi::Target;

// The raw value of a pen's or brush's colour on the target.
uint32_t RawOf(const Target& t, COLORREF colour) {
    // Callers check t.surface before coming here, since both pointers are dereferenced. The
    // encoding is the target surface's own format, so the value suits the depth that surface was
    // made with.
    return gdi::ResolveRaw(*t.dc, t.surface->format, colour);
}

// The pattern of a transfer: the brush's raw value. False when the operation reads the
// pattern and the brush paints nothing.
bool PatternOf(const Target& t, const Object* brush, uint8_t rop, uint32_t* pattern) {
    *pattern = 0;
    // The zero stored above gives operations that ignore the pattern a defined value. DSTINVERT
    // has table 0x55, whose two halves are equal, so P has no effect and even a null brush passes.
    if (!gdi::RopUsesPattern(rop))
        return true;
    // False tells the caller to skip the transfer; it is not an error, and the drawing call still
    // reports success.
    if (!brush || brush->null)
        return false;
    *pattern = RawOf(t, brush->colour);
    return true;
}

}  // namespace

DWORD MoveTo(HDC dc, int x, int y) {
    if (Tracing())
        TraceCall("MoveTo").Handle(dc).Number(x).Number(y);
    gdi::DcState* state = gdi::FindDc(dc);
    if (!state)
        return 0;
    // Each coordinate keeps only its low 16 bits, and masking x stops the sign bits of a negative
    // value from spilling into y's half. A position of (-1, 2) is returned as 0x0002FFFF. A
    // previous position of (0, 0) gives 0, the same as an invalid DC.
    const DWORD previous =
        (static_cast<DWORD>(state->x) & 0xFFFFu) | ((static_cast<DWORD>(state->y) & 0xFFFFu) << 16);
    state->x = x;
    state->y = y;
    return previous;
}

BOOL LineTo(HDC dc, int x, int y) {
    if (Tracing())
        TraceCall("LineTo").Handle(dc).Number(x).Number(y);
    const Target t = gdi::ResolveTarget(dc);
    if (!t.surface)
        return FALSE;
    // The start point is saved before the current position is overwritten. The position moves even
    // when the pen draws nothing, so a chain of LineTo calls stays connected.
    const int x0 = t.dc->x, y0 = t.dc->y;
    t.dc->x = x;
    t.dc->y = y;
    const Object* pen = gdi::FindObject(t.dc->pen, Kind::Pen);
    if (!pen || pen->null)
        return TRUE;
    const uint32_t raw = RawOf(t, pen->colour);
    if (pen->width <= 1) {
        gdi::DrawThinLine(*t.surface, x0, y0, x, y, raw);
    } else {
        gdi::DrawWideLine(*t.surface, x0, y0, x, y, pen->width, raw);
    }
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (Tracing())
        TraceCall("Ellipse").Handle(dc).Number(left).Number(top).Number(right).Number(bottom);
    const Target t = gdi::ResolveTarget(dc);
    if (!t.surface)
        return FALSE;
    const Object* pen = gdi::FindObject(t.dc->pen, Kind::Pen);
    const Object* brush = gdi::FindObject(t.dc->brush, Kind::Brush);
    gdi::EllipsePaint paint;
    if (pen && !pen->null) {
        paint.hasPen = true;
        paint.penWidth = pen->width;
        paint.penRaw = RawOf(t, pen->colour);
    }
    if (brush && !brush->null) {
        paint.hasBrush = true;
        paint.brushRaw = RawOf(t, brush->colour);
    }
    // Each axis is ordered separately, so the rasterizer receives left <= right and top <= bottom:
    // corners (20, 10) and (10, 30) become 10, 10, 20, 30.
    gdi::DrawEllipse(*t.surface, std::min(left, right), std::min(top, bottom),
                     std::max(left, right), std::max(top, bottom), paint);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    if (Tracing())
        TraceCall("SetPixel").Handle(dc).Number(x).Number(y).Hex(colour);
    const Target t = gdi::ResolveTarget(dc);
    // The surface test must come first because the others read its size. The rest keep the row
    // lookup and the pixel write below inside the buffer.
    if (!t.surface || x < 0 || y < 0 || x >= t.surface->width || y >= t.surface->height)
        return CLR_INVALID;
    const uint32_t raw = RawOf(t, colour);
    t.surface->format->setPixel(t.surface->Row(y), x, raw);
    // The pixel was written directly, so the surface has to be told about it; otherwise its record
    // of drawn areas, which clears and copies rely on, would miss this one. The span is half-open:
    // x to x + 1 is one pixel.
    gdi::MarkDrawn(*t.surface, y, x, x + 1);
    // Converting the raw value back gives the colour actually stored, which can differ from the
    // one requested on 8-bit and 4-bit surfaces.
    return t.surface->format->rawToRgb(raw);
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (Tracing())
        TraceCall("GetPixel").Handle(dc).Number(x).Number(y);
    const Target t = gdi::ResolveTarget(dc);
    if (!t.surface || x < 0 || y < 0 || x >= t.surface->width || y >= t.surface->height)
        return CLR_INVALID;
    return t.surface->format->rawToRgb(t.surface->format->getPixel(t.surface->Row(y), x));
}

int SetBkMode(HDC dc, int mode) {
    if (Tracing())
        TraceCall("SetBkMode").Handle(dc).Number(mode);
    gdi::DcState* state = gdi::FindDc(dc);
    // An unknown mode leaves the stored one unchanged. The 0 returned is neither TRANSPARENT (1)
    // nor OPAQUE (2).
    if (!state || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = state->bkMode;
    state->bkMode = mode;
    return previous;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    if (Tracing())
        TraceCall("PatBlt").Handle(dc).Number(x).Number(y).Number(width).Number(height).Hex(rop);
    const Target t = gdi::ResolveTarget(dc);
    const uint8_t table = gdi::RopTable(rop);
    // The transfer below is given no source surface, so an operation that reads one, such as
    // SRCCOPY, has to be refused here.
    if (!t.surface || gdi::RopUsesSource(table))
        return FALSE;
    uint32_t pattern;
    if (PatternOf(t, gdi::FindObject(t.dc->brush, Kind::Brush), table, &pattern))
        gdi::Transfer(*t.surface, x, y, width, height, nullptr, 0, 0, table, pattern);
    // This is reached even when a null brush made the transfer a no-op; only the failure return
    // above bypasses it.
    gdi::NotifyWindowChanged(*t.dc);
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
    if (Tracing())
        TraceCall("BitBlt")
            .Handle(dst)
            .Number(x)
            .Number(y)
            .Number(width)
            .Number(height)
            .Handle(src)
            .Number(sx)
            .Number(sy)
            .Hex(rop);
    const Target t = gdi::ResolveTarget(dst);
    if (!t.surface)
        return FALSE;
    const uint8_t table = gdi::RopTable(rop);
    const gdi::Surface* source = nullptr;
    // The source DC is looked up only if the operation reads it, so BLACKNESS (table 0x00) works
    // with any src value.
    if (gdi::RopUsesSource(table)) {
        const Target s = gdi::ResolveTarget(src);
        if (!s.surface || s.surface->format != t.surface->format)
            return FALSE;
        source = s.surface;
    }
    uint32_t pattern;
    if (PatternOf(t, gdi::FindObject(t.dc->brush, Kind::Brush), table, &pattern))
        gdi::Transfer(*t.surface, x, y, width, height, source, sx, sy, table, pattern);
    gdi::NotifyWindowChanged(*t.dc);
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (Tracing())
        TraceCall("FillRect").Handle(dc).Rect(rect).Handle(brush);
    const Target t = gdi::ResolveTarget(dc);
    // The brush comes from the argument and need not be selected into the DC, whose own brush is
    // neither read nor changed.
    const Object* b = gdi::FindObject(brush.value, Kind::Brush);
    if (!t.surface || !rect || !b)
        return 0;
    constexpr uint8_t kPatCopy = gdi::RopTable(PATCOPY);
    uint32_t pattern;
    if (PatternOf(t, b, kPatCopy, &pattern)) {
        // Widening before the subtraction avoids int overflow: left -2000000000 and right
        // 2000000000 give a width of 4000000000.
        gdi::Transfer(*t.surface, rect->left, rect->top, int64_t{rect->right} - rect->left,
                      int64_t{rect->bottom} - rect->top, nullptr, 0, 0, kPatCopy, pattern);
    }
    gdi::NotifyWindowChanged(*t.dc);
    return 1;
}

}  // namespace qb
