// The drawing service: device contexts, pens, brushes, bitmaps, palettes, raster operations.
//
// The program draws through these calls exactly as it would on the old windowing system's
// graphics interface; names, constants and argument orders are that system's. Every object is
// a small typed handle into tables owned by this library. The library is single-threaded, like
// the program's one message loop.
//
// Sections: basic types, constants, palettes, device contexts and objects, drawing, display and
// palettes, platform services (display, counts, trace, surfaces).
//
// Pixels. A surface stores raw values of the display's depth: 32 bits (0x00RRGGBB), 8 bits
// (an index into the 256-entry system palette) or 4 bits (an index 0..15 into the 16 standard
// colours, stored one index per byte). Raster operations combine raw values bit by bit, so
// black is all 0 bits and white all 1 bits in every depth (0x00FFFFFF, 255, 15). Colours
// reach pixels through the display:
//   32 bits   RGB directly; PALETTEINDEX(i) is entry i of the DC's logical palette.
//   8 bits    RGB: the nearest static (reserved) entry of the system palette; PALETTEINDEX(i):
//             the system slot that RealizePalette gave entry i of the DC's palette.
//   4 bits    the nearest of the 16 standard colours (PALETTEINDEX through the entry's RGB).
// PALETTEINDEX with the default palette, with an index beyond the palette, or (8 bits) before
// the palette was realised gives black. "Nearest" is the least squared RGB distance, the
// lowest index among equals.
//
// Rasterisation, in integer arithmetic, the same pixels on every run:
//   Ellipse(l, t, r, b)  covers the pixels whose centres lie in the ellipse inscribed in
//                        [l, r) x [t, b): pixel (x, y) when (2x+1-l-r)^2 h^2 + (2y+1-t-b)^2 w^2
//                        <= w^2 h^2 with w = r-l, h = b-t. A rectangle given the wrong way
//                        round is swapped; an empty one draws nothing. The outline is the part
//                        of that set outside the ellipse of (l+p, t+p, r-p, b-p), p the pen
//                        width, in the pen colour; the rest is filled with the brush. With
//                        NULL_PEN the brush fills the whole set, with NULL_BRUSH the inside is
//                        left alone; so a rectangle covers the same pixels whatever the pen and
//                        brush, and Ellipse(0, 0, 2, 2) covers exactly the 2x2 pixels.
//   MoveTo/LineTo        a 1-pixel pen draws a Bresenham line from the current position,
//                        leaving out the end point (pixel i of n: the minor coordinate moves by
//                        floor((2 i dminor + n) / 2n)); a line to the current position draws
//                        nothing. A wider pen of width w draws every pixel whose centre lies
//                        within w/2 of the segment, round ends and both end points included;
//                        an odd width is centred on the pixel centres, an even one on the
//                        pixels' top-left corners, so a horizontal stroke is exactly w rows.
//                        Widths above kMaxPenWidth draw as kMaxPenWidth.
//   SetPixel             points outside the bitmap are ignored.
//   Everything           clips to the bitmap selected into the device context; coordinates
//                        anywhere in the int range clip in time bounded by the bitmap size.
// Block transfers (PatBlt, BitBlt, FillRect) with a width or height of 0 or less draw nothing.
// BitBlt clips to the source and the destination surface and is correct when both rectangles
// overlap in one surface. Only bits 16..23 of a raster operation code count: the truth table,
// in which bit ((P << 2) | (S << 1) | D) is the result for pattern, source and destination
// bits P, S and D (so the pattern alone is 0xF0, the source 0xCC, the destination 0xAA).
// PatBlt with an operation that reads the source fails; an operation that reads the pattern
// draws nothing when the brush is NULL_BRUSH. Surfaces of different depths (possible only when
// SetDisplay changed the depth while objects lived) are never combined: BitBlt fails.
//
// Objects. A memory DC starts with the stock 1x1 bitmap (a bitmap of the display's depth, not
// monochrome, shared by every memory DC, never deleted and not counted), BLACK_PEN, WHITE_BRUSH,
// SYSTEM_FONT and DEFAULT_PALETTE selected. A bitmap is selected into at most one DC at a time;
// pens, brushes and palettes into any number. DeleteObject fails for an object still selected
// into a DC (it stays alive and counted until it is deselected and deleted), so a leak shows
// in GetGdiObjectCounts. DeleteDC leaves the objects it held alive. Pixel buffers of deleted
// bitmaps are kept in a small pool and reused, so creating and deleting a mask per atom costs
// no allocation once the first frame has run. Bitmaps are at most kMaxBitmapSide pixels on
// each side; larger or negative sizes fail with a null handle. 0 x 0 is a valid, empty bitmap.
//
// Handle values are unique among live objects and windows, and a value is not handed out again
// until about a billion others have been (values below 2^30 are used in turn, skipping live
// ones), so a trace names each object uniquely and a saver can run for weeks. Invalid or stale
// handles are ignored (the call returns 0 / a null handle), never undefined behaviour.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qb {

// ---- Basic types --------------------------------------------------------------------------

using BOOL = int;
using UINT = unsigned int;
using DWORD = uint32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR, or 0x01000000 | index for PALETTEINDEX

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct RECT {
    int left, top, right, bottom;
};
struct POINT {
    int x, y;
};

// A handle: 0 is "no object". The tag makes each kind a distinct type; every kind converts
// implicitly to the generic HGDIOBJ (for SelectObject and DeleteObject).
struct Handle {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(Handle a, Handle b) { return a.value == b.value; }
};
template <class Tag>
struct TypedHandle : Handle {
    TypedHandle() = default;
    explicit TypedHandle(uint32_t v) { value = v; }
    static TypedHandle From(Handle h) { return TypedHandle(h.value); }
};
using HGDIOBJ = Handle;
using HDC = TypedHandle<struct DcTag>;
using HPEN = TypedHandle<struct PenTag>;
using HBRUSH = TypedHandle<struct BrushTag>;
using HBITMAP = TypedHandle<struct BitmapTag>;
using HPALETTE = TypedHandle<struct PaletteTag>;
using HFONT = TypedHandle<struct FontTag>;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned GetRValue(COLORREF c) {
    return c & 0xFFu;
}
constexpr unsigned GetGValue(COLORREF c) {
    return (c >> 8) & 0xFFu;
}
constexpr unsigned GetBValue(COLORREF c) {
    return (c >> 16) & 0xFFu;
}
constexpr COLORREF PALETTEINDEX(unsigned i) {
    return 0x01000000u | (i & 0xFFFFu);
}

// ---- Constants ----------------------------------------------------------------------------

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;  // draws nothing, like NULL_PEN
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD DSna = 0x00220326;  // destination AND NOT source
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;  // GetPixel/SetPixel outside, errors

// GetStockObject
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_PALETTE = 15;  // selected into every new DC; selecting it deselects

// GetDeviceCaps. SIZEPALETTE and NUMRESERVED are 0 on the displays without a palette (32 and
// 4 bits), as on the old system; 256 and the reserved count on the 8-bit display.
constexpr int BITSPIXEL = 12;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;

// ---- Palettes -----------------------------------------------------------------------------

struct PALETTEENTRY {
    uint8_t peRed, peGreen, peBlue, peFlags;
};
constexpr int kMaxPaletteEntries = 256;
constexpr int kMaxBitmapSide = 16384;  // CreateCompatibleBitmap's limit per side
constexpr int kMaxPenWidth = 1 << 20;  // wider pens draw at this width
// palNumEntries entries of palPalEntry are used (at most kMaxPaletteEntries).
struct LOGPALETTE {
    uint16_t palVersion;
    uint16_t palNumEntries;
    PALETTEENTRY palPalEntry[kMaxPaletteEntries];
};

// ---- Device contexts and objects ----------------------------------------------------------

// A memory DC holding the stock 1x1 bitmap; dc may be null (the display) or any valid DC.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);  // memory DCs only: a window DC must be released, not deleted
// A bitmap of the display's depth, filled with raw 0; null for sizes outside 0..kMaxBitmapSide
// or an invalid dc.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HPEN CreatePen(int style, int width, COLORREF colour);  // width < 1 is drawn as 1
HBRUSH CreateSolidBrush(COLORREF colour);
HGDIOBJ GetStockObject(int object);  // never deleted (DeleteObject returns TRUE, does nothing)
BOOL DeleteObject(HGDIOBJ object);   // FALSE while selected into a DC, for DCs and stale handles

// Selects into dc, returning the object of the same kind that it displaced (null on error).
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);  // memory DCs only; null if selected elsewhere
HFONT SelectObject(HDC dc, HFONT font);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // dispatches on the kind; palettes: SelectPalette

// ---- Drawing ------------------------------------------------------------------------------

DWORD MoveTo(HDC dc, int x, int y);  // returns the previous position, MAKELONG(x, y)
BOOL LineTo(HDC dc, int x, int y);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);  // the RGB set; CLR_INVALID outside
COLORREF GetPixel(HDC dc, int x, int y);                   // RGB of the pixel; CLR_INVALID outside
int SetBkMode(HDC dc, int mode);  // stored only (solid drawing has no gaps); the previous mode
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);  // P is the DC's brush
// Copies with a raster operation; src may be null when the operation does not read the source.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);  // [left, right) x [top, bottom), PATCOPY

// ---- Display and palettes -----------------------------------------------------------------

int GetDeviceCaps(HDC dc, int index);  // BITSPIXEL, SIZEPALETTE, NUMRESERVED; others 0
// Copies palNumEntries entries; null for a null pointer, 0 entries or more than 256.
HPALETTE CreatePalette(const LOGPALETTE* palette);
// Returns the palette displaced (null on error). forceBackground is accepted and ignored: the
// program's palette is the only one and always realised in the foreground.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// 8 bits: gives every entry of the DC's palette a system-palette slot (an entry whose colour
// equals one already held by a free slot shares it; when the free slots run out, the nearest
// colour held); slots held by other live palettes are kept. Returns the number of entries that
// took a new slot, 0 when the palette was realised already, on other depths and for the
// default palette.
UINT RealizePalette(HDC dc);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);  // CLR_INVALID for a bad palette
COLORREF GetNearestColor(HDC dc, COLORREF colour);               // the RGB the device would show

// ---- Platform services (not part of the old interface) -----------------------------------

// The virtual display every surface of the process uses. Chosen before the first surface is
// made: 32, 8 or 4 bits per pixel (other values are taken as 32); for 8 bits, the number of
// reserved system palette entries, 2..256 (20: 10 at each end, the 20 static colours of a
// 256-colour display, black at 0 and white at 255; more is a test setting, the extra entries
// being greys). Surfaces keep the depth they were made with; SetDisplay resets the system
// palette, so palettes must be realised again.
struct DisplayConfig {
    int bitsPerPixel = 32;
    int reservedEntries = 20;
};
void SetDisplay(const DisplayConfig& config);
DisplayConfig GetDisplay();

// Counts of live objects of each kind. Stock objects and window surfaces are not counted;
// window DCs (GetDC not yet released) are.
struct GdiObjectCounts {
    int pens = 0, brushes = 0, bitmaps = 0, dcs = 0, palettes = 0;
    int total() const { return pens + brushes + bitmaps + dcs + palettes; }
    friend bool operator==(const GdiObjectCounts&, const GdiObjectCounts&) = default;
};
GdiObjectCounts GetGdiObjectCounts();

// Handle values for the window service: a value no drawing object takes while it is reserved,
// so windows and drawing objects never share a number. Released when the window is freed.
uint32_t ReserveHandleValue();
void ReleaseHandleValue(uint32_t value);
// For tests of the wrap-around: the next value handed out (ignored outside the dynamic range).
void SetNextHandleValue(uint32_t value);

// Call trace: while a sink is set, every call of the old interface above (not the platform
// services of this section) writes one line: its name, then its arguments in call order, all
// separated by single spaces. Handles are "h<n>" (h0 for null), COLORREF arguments and raster
// operation codes "0x" and eight upper-case hex digits, RECT arguments their four numbers
// (left top right bottom; "null" for a null pointer), a LOGPALETTE its entry count ("null"),
// every other number decimal. Results are not written. Examples:
//   CreatePen 0 10 0x00FFFFFF
//   MoveTo h3 320 240
//   Ellipse h3 10 10 20 20
//   BitBlt h5 0 0 640 479 h3 0 0 0x00CC0020
//   FillRect h5 0 0 640 480 h2
// Calls the platform makes inside its own services are not traced. This format is stable.
void SetGdiTrace(std::FILE* sink);           // nullptr stops tracing; the sink is not owned
void TraceComment(const std::string& text);  // writes "# text" while tracing
bool GdiTraceEnabled();
void TraceLine(const std::string& line);  // one line as it stands, for the other services

// Raw access for back ends and tests: the surface of the bitmap selected into dc (or the
// window surface of a window DC). Returns false for an invalid DC.
// A surface knows where it was drawn on, so that clearing it and copying it skip what cannot
// change; once its raw pixels are handed out that knowledge is dropped for good (they may be
// written), and its clears and copies then do every pixel.
struct SurfaceView {
    void* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;         // bytes per row
    int bitsPerPixel = 32;  // 32, 8 or 4 (4 is stored one index per byte)
};
bool GetSurfaceView(HDC dc, SurfaceView* view);
// Window surfaces, for the window service: a window owns one surface of its client size;
// GetDC hands out device contexts on it and ReleaseDC ends them.
using SurfaceId = uint32_t;
SurfaceId CreateWindowSurface(int width, int height);  // filled with raw 0
void DestroyWindowSurface(SurfaceId surface);
HDC CreateWindowDC(SurfaceId surface);  // a DC drawing on the window's surface
BOOL ReleaseWindowDC(HDC dc);           // ends a window DC; its selections are dropped
bool GetWindowSurfaceView(SurfaceId surface, SurfaceView* view);
// Installed by the window service: called once after each block transfer (BitBlt, PatBlt,
// FillRect) whose destination is a window DC, so a back end presents once per frame. nullptr
// removes it.
void SetWindowSurfaceChangedHook(void (*hook)(SurfaceId surface));

// Converts a surface to tightly packed 8-bit R, G, B triples, width * height * 3 bytes, rows
// top to bottom (8 bits through the current system palette).
void CopySurfaceToRgb(const SurfaceView& view, uint8_t* rgb);

// The COLORREF (0x00BBGGRR) of a raw pixel value of the current display (through the current
// system palette in 8 bits); raw values beyond the depth's bits are masked.
uint32_t RawToRgb(uint32_t raw);

}  // namespace qb
