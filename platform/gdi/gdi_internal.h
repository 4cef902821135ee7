// Internals of the drawing service, shared by its source files and by nothing else.
//
// A Surface is a block of raw pixels with a PixelFormat: the depth's pixel kernels, chosen
// once when the surface is made, and its colour conversions. Everything above the kernels
// (blits, the rasteriser, the public calls) works through the format's function pointers and
// never looks at the depth. Objects live in one table sorted by handle value; a pointer from
// FindObject stays valid until the next object is created or deleted.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gdi/gdi.h"

namespace qb::gdi {

// ---- Raster operations --------------------------------------------------------------------

// The truth-table byte of a raster operation code (bits 16..23).
constexpr uint8_t RopTable(DWORD rop) {
    return static_cast<uint8_t>((rop >> 16) & 0xFFu);
}
// Whether the result depends on the pattern, the source or the destination.
constexpr bool RopUsesPattern(uint8_t t) {
    return ((t >> 4) & 0x0Fu) != (t & 0x0Fu);
}
constexpr bool RopUsesSource(uint8_t t) {
    return ((t >> 2) & 0x33u) != (t & 0x33u);
}
constexpr bool RopUsesDestination(uint8_t t) {
    return ((t >> 1) & 0x55u) != (t & 0x55u);
}

// Bit k of the result is bit ((p_k << 2) | (s_k << 1) | d_k) of the truth table t.
constexpr uint32_t ApplyRop(uint8_t t, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    if (t & 0x01u)
        r |= ~p & ~s & ~d;
    if (t & 0x02u)
        r |= ~p & ~s & d;
    if (t & 0x04u)
        r |= ~p & s & ~d;
    if (t & 0x08u)
        r |= ~p & s & d;
    if (t & 0x10u)
        r |= p & ~s & ~d;
    if (t & 0x20u)
        r |= p & ~s & d;
    if (t & 0x40u)
        r |= p & s & ~d;
    if (t & 0x80u)
        r |= p & s & d;
    return r;
}

// ---- Pixel formats and surfaces -----------------------------------------------------------

struct PaletteObject;

// The kernels and colour conversions of one depth. Callers clip: every x, count and row
// pointer handed to a kernel lies inside its surface.
struct PixelFormat {
    int bitsPerPixel;   // 32, 8 or 4
    int bytesPerPixel;  // 4 or 1
    uint32_t white;     // all bits of a raw value
    // Sets count pixels from x to raw.
    void (*fillSpan)(uint8_t* row, int x, int count, uint32_t raw);
    void (*setPixel)(uint8_t* row, int x, uint32_t raw);
    uint32_t (*getPixel)(const uint8_t* row, int x);
    // dst[i] = rop(pattern, src[i], dst[i]) for count pixels in each of rows rows, the rows
    // dstStride and srcStride bytes apart; src may be null when the operation does not read
    // it. dst and src point at their first pixel and do not overlap.
    void (*blitRows)(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride,
                     int count, int rows, uint32_t pattern, uint8_t rop);
    // The raw value nearest a plain RGB colour.
    uint32_t (*rgbToRaw)(COLORREF rgb);
    // The raw value of PALETTEINDEX(index) through palette (null: the default palette).
    uint32_t (*paletteIndexToRaw)(const PaletteObject* palette, unsigned index);
    // The colour a raw value shows.
    COLORREF (*rawToRgb)(uint32_t raw);
    // count pixels from row to packed R, G, B bytes.
    void (*rowToRgb)(const uint8_t* row, int count, uint8_t* rgb);
};

// The format of the current display, and the format of a depth.
const PixelFormat* DisplayFormat();
const PixelFormat* FormatOfDepth(int bitsPerPixel);

// The columns [left, right) of a row that may differ from the surface's background; empty when
// left >= right. An empty span is {INT_MAX, INT_MIN}, so that widening it is a min and a max.
struct RowSpan {
    int left, right;
};
constexpr RowSpan kEmptySpan = {INT_MAX, INT_MIN};

// A surface also knows where it was drawn on, so that a frame's clear and its copy to the
// window touch only the pixels the picture covers. While it is tracked (drawn not null), every
// pixel of row y outside drawn[y] holds the raw value background. This is knowledge, never
// deferred work: the pixels always hold their true values. A surface is tracked from its
// allocation (all raw 0) until its raw pixels are handed out, as whoever has them may write.
struct Surface {
    uint8_t* pixels = nullptr;  // null for an empty surface
    size_t capacity = 0;        // bytes of the buffer behind pixels
    int width = 0, height = 0;
    int stride = 0;  // bytes per row
    const PixelFormat* format = nullptr;
    RowSpan* drawn = nullptr;  // height spans, kept in the pixel buffer; null: nothing known
    uint32_t background = 0;
    uint8_t* Row(int y) const { return pixels + static_cast<size_t>(y) * stride; }
};

// Gives surface a zeroed buffer of width x height pixels (taken from the pool where it can),
// tracked with background 0. False, with the surface left empty, when the buffer cannot be had.
bool AllocateSurface(Surface* surface, int width, int height, const PixelFormat* format);
// Returns the surface's buffer to the pool and empties it.
void FreeSurface(Surface* surface);
// Notes that [x0, x1) of row y may no longer hold the background. Callers clip.
inline void MarkDrawn(Surface& surface, int y, int x0, int x1) {
    if (surface.drawn) {
        RowSpan& span = surface.drawn[y];
        span.left = x0 < span.left ? x0 : span.left;
        span.right = x1 > span.right ? x1 : span.right;
    }
}
// Stops tracking, for good: the raw pixels are being handed out.
inline void ForgetDrawn(Surface& surface) {
    surface.drawn = nullptr;
}

// Applies rop to [x, x + w) x [y, y + h) of dst, reading src from (sx, sy) when src is given
// (only for operations that read it), with pattern as P. Clips to both surfaces; correct when
// src is dst and the rectangles overlap. Skips what the drawn spans show cannot change.
void Transfer(Surface& dst, int64_t x, int64_t y, int64_t w, int64_t h, const Surface* src,
              int64_t sx, int64_t sy, uint8_t rop, uint32_t pattern);

// ---- Display and system palette ----------------------------------------------------------

// Takes a display configuration (clamped to what is supported) and resets the system palette.
void ConfigureDisplay(const DisplayConfig& config);
const DisplayConfig& CurrentDisplay();

// The 8-bit display's system palette. Reserved entries hold the static colours; the others
// hold what RealizePalette put there (black at first).
struct SystemPalette {
    COLORREF colour[256];
    bool reserved[256];
};
SystemPalette& TheSystemPalette();
// The 20 static colours of a 256-colour display, the bottom ten then the top ten.
void StaticColours(COLORREF out[20]);

// The index of the colour nearest rgb among count colours (least squared RGB distance, the
// lowest index among equals); only indices with allowed[i] set, when allowed is given.
int NearestColourIndex(const COLORREF* colours, int count, COLORREF rgb, const bool* allowed);

// ---- Objects ------------------------------------------------------------------------------

enum class Kind : uint8_t { Dc, Pen, Brush, Bitmap, Palette, Font };

struct PaletteObject {
    int count = 0;
    PALETTEENTRY entries[kMaxPaletteEntries] = {};
    uint8_t slot[kMaxPaletteEntries] = {};  // system-palette slot of each entry once realised
    bool realised = false;
    uint32_t displayGeneration = 0;  // the display the slots belong to
};

struct DcState {
    bool window = false;
    SurfaceId windowSurface = 0;  // window DCs
    uint32_t bitmap = 0;          // memory DCs
    uint32_t pen = 0, brush = 0, font = 0, palette = 0;
    int x = 0, y = 0;  // current position
    int bkMode = OPAQUE;
};

struct Object {
    uint32_t handle = 0;
    Kind kind = Kind::Pen;
    bool stock = false;
    int selections = 0;  // DCs holding it
    // Pens and brushes.
    bool null = false;
    int width = 1;
    COLORREF colour = 0;
    // Bitmaps.
    Surface surface;
    uint32_t selectedInto = 0;
    // Palettes (null for the default palette).
    std::unique_ptr<PaletteObject> palette;
    // Device contexts.
    DcState dc;
};

// The object of a handle, or null when it is invalid, stale or of another kind.
Object* FindObject(uint32_t handle);
Object* FindObject(uint32_t handle, Kind kind);

// The state of a DC, or null for an invalid one.
DcState* FindDc(HDC dc);
// The surface a DC draws on: its bitmap's, or its window's. Null when there is none.
Surface* DcSurface(const DcState& dc);
// A DC with the surface it draws on.
struct Target {
    DcState* dc = nullptr;
    Surface* surface = nullptr;
};
// The last two DCs found by ResolveTarget, newest first (dc 0: an empty entry). Emptied by
// everything that may move an object or change what a DC draws on: creating, deleting or
// selecting an object, making or destroying a window surface.
struct ResolvedDc {
    uint32_t dc = 0;
    Target target;
};
extern ResolvedDc g_resolved[2];
// The lookup behind ResolveTarget; remembers what it finds.
Target FindTarget(HDC dc);
// A DC and its surface; the surface is null when there is none (and the DC's state too for an
// invalid DC). A run of calls on one DC, such as a mask drawn pixel by pixel, or a blit between
// two, looks nothing up again. The pointers live as long as FindObject's. Returned by value,
// so the hot callers keep both pointers in registers.
inline Target ResolveTarget(HDC dc) {
    for (const ResolvedDc& r : g_resolved) {
        if (dc.value != 0 && r.dc == dc.value)
            return r.target;
    }
    return FindTarget(dc);
}
// The palette object selected into a DC (null for the default palette).
const PaletteObject* DcPalette(const DcState& dc);
// The raw value a colour (RGB or PALETTEINDEX) takes in a DC drawing on a surface of format.
uint32_t ResolveRaw(const DcState& dc, const PixelFormat* format, COLORREF colour);
// Tells the window service that a block transfer drew on a window DC's surface.
void NotifyWindowChanged(const DcState& dc);

// A generation counter of the display, bumped by SetDisplay, so palettes notice they must be
// realised again.
uint32_t DisplayGeneration();

}  // namespace qb::gdi
