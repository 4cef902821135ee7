// The drawing service: device contexts, pens, brushes, bitmaps, palettes, raster operations.
//
// The program draws through these calls exactly as it would on the old windowing system's
// graphics interface; names, constants and argument orders are that system's. Every object is
// a small typed handle into tables owned by this library. The library is single-threaded, like
// the program's one message loop.
//
// Pixels. A surface stores raw values of the display's depth: 32 bits (0x00RRGGBB), 8 bits
// (an index into the 256-entry system palette) or 4 bits (an index 0..15 into the 16 standard
// colours). Raster operations combine raw values bit by bit, so black is all 0 bits and white
// all 1 bits in every depth. Colours reach pixels through the display: direct in 32 bits; the
// nearest system-palette entry in 8 bits (PALETTEINDEX goes through the palette selected into
// the device context, which must have been realised); the nearest standard colour in 4 bits.
//
// Rasterisation, where the old system's habits are visible:
//   Ellipse(l, t, r, b)  fills and outlines the ellipse inscribed in [l, r) x [t, b), excluding
//                        the right and bottom edges; an empty rectangle draws nothing.
//   MoveTo/LineTo        a 1-pixel pen leaves out the end point; a wider pen draws a solid
//                        stroke of that width with round ends (end points included).
//   SetPixel             points outside the bitmap are ignored.
//   Everything           clips to the bitmap selected into the device context.
//
// Handles are never reused within a process, so a trace names each object uniquely. Invalid or
// stale handles are ignored (the call returns 0 / a null handle), never undefined behaviour.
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

// GetStockObject
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;

// GetDeviceCaps
constexpr int BITSPIXEL = 12;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;

// ---- Palettes -----------------------------------------------------------------------------

struct PALETTEENTRY {
    uint8_t peRed, peGreen, peBlue, peFlags;
};
constexpr int kMaxPaletteEntries = 256;
// palNumEntries entries of palPalEntry are used (at most kMaxPaletteEntries).
struct LOGPALETTE {
    uint16_t palVersion;
    uint16_t palNumEntries;
    PALETTEENTRY palPalEntry[kMaxPaletteEntries];
};

// ---- Device contexts and objects ----------------------------------------------------------

HDC CreateCompatibleDC(HDC dc);  // memory DC holding a 1x1 initial bitmap
BOOL DeleteDC(HDC dc);           // a window DC must be released, not deleted
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);  // contents undefined (zero)
HPEN CreatePen(int style, int width, COLORREF colour);          // width < 1 is drawn as 1
HBRUSH CreateSolidBrush(COLORREF colour);
HGDIOBJ GetStockObject(int object);  // never deleted; DeleteObject ignores it
BOOL DeleteObject(HGDIOBJ object);   // fails (FALSE) while selected into a DC

// Selects into dc, returning the object of the same kind that it displaced (null on error).
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);  // memory DCs only
HFONT SelectObject(HDC dc, HFONT font);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // dispatches on the object's kind

// ---- Drawing ------------------------------------------------------------------------------

DWORD MoveTo(HDC dc, int x, int y);  // returns the previous position, MAKELONG(x, y)
BOOL LineTo(HDC dc, int x, int y);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);  // returns the colour set
COLORREF GetPixel(HDC dc, int x, int y);                   // RGB of the pixel; 0xFFFFFFFF outside
int SetBkMode(HDC dc, int mode);                           // returns the previous mode
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// ---- Display and palettes -----------------------------------------------------------------

int GetDeviceCaps(HDC dc, int index);
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);  // maps the DC's palette into the system palette
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
COLORREF GetNearestColor(HDC dc, COLORREF colour);  // the RGB the device would show

// ---- Platform services (not part of the old interface) -----------------------------------

// The virtual display every surface of the process uses. Chosen once, before the first
// surface is made: 32, 8 or 4 bits per pixel; for 8 bits, the number of reserved system
// palette entries (20: 10 at each end, black at 0 and white at 255; more is a test setting).
struct DisplayConfig {
    int bitsPerPixel = 32;
    int reservedEntries = 20;
};
void SetDisplay(const DisplayConfig& config);
DisplayConfig GetDisplay();

// Counts of live objects of each kind (stock objects and window DCs' surfaces excluded).
struct GdiObjectCounts {
    int pens = 0, brushes = 0, bitmaps = 0, dcs = 0, palettes = 0;
    int total() const { return pens + brushes + bitmaps + dcs + palettes; }
    friend bool operator==(const GdiObjectCounts&, const GdiObjectCounts&) = default;
};
GdiObjectCounts GetGdiObjectCounts();

// Call trace: while a sink is set, every call above is written as one line, its name and
// arguments in call order separated by single spaces (handles as "h<n>", colours as "0x" and
// eight hex digits, other numbers in decimal). TraceComment writes "# text" as a line.
void SetGdiTrace(std::FILE* sink);  // nullptr stops tracing
void TraceComment(const std::string& text);
bool GdiTraceEnabled();
void TraceLine(const std::string& line);  // for the other platform services' calls

// Raw access for back ends and tests: the surface of the bitmap selected into dc (or the
// window surface of a window DC). Returns false for an invalid DC.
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

// RGB of a raw pixel value of the display (through the current system palette in 8 bits).
uint32_t RawToRgb(uint32_t raw);

}  // namespace qb
