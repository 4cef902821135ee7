// Pixel kernels of the three depths, their colour conversions, the display and the 8-bit
// system palette.
#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi/gdi_internal.h"

namespace qb::gdi {

namespace {

// ---- Kernels ------------------------------------------------------------------------------

// Runs op over count pixels in blocks of a fixed size, which the compiler turns into vector
// instructions even where its cost model leaves loops of unknown length scalar; then the tail.
// The first form combines a source with the destination, the second the destination alone.
template <class T, class Op>
void ForEachPixel(T* __restrict d, const T* __restrict s, int count, Op op) {
    constexpr int kBlock = 16;
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (int k = 0; k < kBlock; ++k)
            d[i + k] = op(d[i + k], s[i + k]);
    }
    for (; i < count; ++i)
        d[i] = op(d[i], s[i]);
}
template <class T, class Op>
void ForEachPixel(T* __restrict d, int count, Op op) {
    constexpr int kBlock = 16;
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (int k = 0; k < kBlock; ++k)
            d[i + k] = op(d[i + k]);
    }
    for (; i < count; ++i)
        d[i] = op(d[i]);
}

// T is the stored type of one pixel, White the raw value with every bit of the depth set.
template <class T, uint32_t White>
struct Kernels {
    static T* At(uint8_t* row, int x) { return reinterpret_cast<T*>(row) + x; }

    static void Fill(T* p, int count, uint32_t raw) {
        // The spans of thin strokes are a few pixels: plain stores beat a call or a vector
        // loop's set-up.
        if (count <= 4) {
            const T v = static_cast<T>(raw);
            if (count > 0)
                p[0] = v;
            if (count > 1)
                p[1] = v;
            if (count > 2)
                p[2] = v;
            if (count > 3)
                p[3] = v;
            return;
        }
        if (raw == 0 || sizeof(T) == 1) {
            std::memset(p, static_cast<int>(raw), static_cast<size_t>(count) * sizeof(T));
        } else {
            const T v = static_cast<T>(raw);
            ForEachPixel<T>(p, count, [v](T) { return v; });
        }
    }

    static void FillSpan(uint8_t* row, int x, int count, uint32_t raw) {
        Fill(At(row, x), count, raw & White);
    }
    static void SetPixel(uint8_t* row, int x, uint32_t raw) {
        *At(row, x) = static_cast<T>(raw & White);
    }
    static uint32_t GetPixel(const uint8_t* row, int x) {
        return reinterpret_cast<const T*>(row)[x];
    }

    // Runs span(d, s, count) over rows rows, stepping the row pointers by their strides (src
    // may be null). The next row's first and last cache lines are asked for while one is
    // worked on: the rows of a sprite's place in a frame lie far apart, each would start with
    // a miss, and the processor's own prefetching takes over along a row.
    template <class Span>
    static void EachRow(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride,
                        int count, int rows, Span span) {
        const size_t last = static_cast<size_t>(count) * sizeof(T) - 1;
        for (int r = 0; r < rows; ++r) {
            if (r + 1 < rows) {
                __builtin_prefetch(dst + dstStride, 1);
                __builtin_prefetch(dst + dstStride + last, 1);
                if (src) {
                    __builtin_prefetch(src + srcStride, 0);
                    __builtin_prefetch(src + srcStride + last, 0);
                }
            }
            span(reinterpret_cast<T*>(dst), reinterpret_cast<const T*>(src), count);
            dst += dstStride;
            if (src)
                src += srcStride;
        }
    }

    // The operations the program uses have their own loops, chosen once per block; any other
    // code is evaluated from its truth table. Stored pixels never have bits beyond White, so
    // only the operations that complement need masking.
    static void BlitRows(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride,
                         int count, int rows, uint32_t pattern, uint8_t rop) {
        const T p = static_cast<T>(pattern & White);
        constexpr T w = static_cast<T>(White);
        auto each = [&](auto span) { EachRow(dst, dstStride, src, srcStride, count, rows, span); };
        // A span combining each source pixel with its destination pixel.
        auto withSource = [&](auto op) {
            each([op](T* d, const T* s, int n) { ForEachPixel<T>(d, s, n, op); });
        };
        auto filled = [&](T v) { each([v](T* d, const T*, int n) { Fill(d, n, v); }); };
        switch (rop) {
            case 0x00:  // BLACKNESS: 0
                return filled(0);
            case 0xFF:  // WHITENESS: 1
                return filled(w);
            case 0xF0:  // PATCOPY: P
                return filled(p);
            case 0xAA:  // D: nothing changes
                return;
            case 0xCC:  // SRCCOPY: S
                return each([](T* d, const T* s, int n) {
                    std::memcpy(d, s, static_cast<size_t>(n) * sizeof(T));
                });
            case 0x88:  // SRCAND: S & D
                return withSource([](T dv, T sv) { return static_cast<T>(dv & sv); });
            case 0xEE:  // SRCPAINT: S | D
                return withSource([](T dv, T sv) { return static_cast<T>(dv | sv); });
            case 0x22:  // DSna: D & ~S
                return withSource([](T dv, T sv) { return static_cast<T>(dv & ~sv); });
            case 0x66:  // SRCINVERT: S ^ D
                return withSource([](T dv, T sv) { return static_cast<T>(dv ^ sv); });
            case 0x33:  // NOTSRCCOPY: ~S
                return withSource([](T, T sv) { return static_cast<T>(~sv & w); });
            case 0x55:  // DSTINVERT: ~D
                return each([](T* d, const T*, int n) {
                    ForEachPixel<T>(d, n, [](T dv) { return static_cast<T>(dv ^ w); });
                });
            case 0x5A:  // PATINVERT: P ^ D
                return each([p](T* d, const T*, int n) {
                    ForEachPixel<T>(d, n, [p](T dv) { return static_cast<T>(dv ^ p); });
                });
            default:
                return each([p, rop](T* d, const T* s, int n) {
                    for (int i = 0; i < n; ++i) {
                        const uint32_t sv = s ? s[i] : 0u;
                        d[i] = static_cast<T>(ApplyRop(rop, p, sv, d[i]) & White);
                    }
                });
        }
    }
};

using Kernels32 = Kernels<uint32_t, 0x00FFFFFFu>;
using Kernels8 = Kernels<uint8_t, 0xFFu>;
using Kernels4 = Kernels<uint8_t, 0x0Fu>;

// ---- Colours ------------------------------------------------------------------------------

DisplayConfig g_display;  // constant-initialised: valid before any constructor runs

void ResetSystemPalette(SystemPalette* system, int reserved);

// Made on first use, so calls from other files' static constructors see a set-up palette.
SystemPalette& System() {
    static SystemPalette palette = [] {
        SystemPalette p;
        ResetSystemPalette(&p, DisplayConfig().reservedEntries);
        return p;
    }();
    return palette;
}

// The 16 standard colours of a 16-colour display, in their usual order.
constexpr COLORREF kStandard16[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// The static colours of a 256-colour display: the first ten at the bottom of the system
// palette, the last ten at its top.
constexpr COLORREF kStaticLow[10] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
};
constexpr COLORREF kStaticHigh[10] = {
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),
    RGB(0, 255, 0),     RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),
    RGB(0, 255, 255),   RGB(255, 255, 255),
};

COLORREF EntryRgb(const PALETTEENTRY& e) {
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Writes count colours, each taken by colourAt(i) as a COLORREF (R | G << 8 | B << 16), as
// packed R, G, B bytes. Little-endian machines write four pixels as one 8-byte and one 4-byte
// store instead of twelve byte stores.
template <class ColourAt>
void PutRgb(int count, uint8_t* rgb, ColourAt colourAt) {
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= count; i += 4, rgb += 12) {
            const uint64_t c0 = colourAt(i), c1 = colourAt(i + 1);
            const uint64_t c2 = colourAt(i + 2), c3 = colourAt(i + 3);
            const uint64_t first = c0 | c1 << 24 | c2 << 48;
            const uint32_t second = static_cast<uint32_t>(c2 >> 16 | c3 << 8);
            std::memcpy(rgb, &first, 8);
            std::memcpy(rgb + 8, &second, 4);
        }
    }
    for (; i < count; ++i, rgb += 3) {
        const COLORREF c = colourAt(i);
        rgb[0] = static_cast<uint8_t>(GetRValue(c));
        rgb[1] = static_cast<uint8_t>(GetGValue(c));
        rgb[2] = static_cast<uint8_t>(GetBValue(c));
    }
}

void RowToRgbThroughTable(const uint8_t* row, int count, uint8_t* rgb, const COLORREF* table,
                          uint32_t mask) {
    PutRgb(count, rgb, [&](int i) { return table[row[i] & mask] & 0x00FFFFFFu; });
}

// 32 bits: raw 0x00RRGGBB.
uint32_t RgbToRaw32(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
uint32_t PaletteIndexToRaw32(const PaletteObject* palette, unsigned index) {
    if (!palette || index >= static_cast<unsigned>(palette->count))
        return 0;
    return RgbToRaw32(EntryRgb(palette->entries[index]));
}
COLORREF RawToRgb32(uint32_t raw) {
    return RGB((raw >> 16) & 0xFFu, (raw >> 8) & 0xFFu, raw & 0xFFu);
}
#if defined(__x86_64__)
// With SSSE3 a byte shuffle turns four pixels into twelve bytes at once, and a frame converts
// at about the speed of memory: sixteen pixels per round, as three exact 16-byte stores.
// Returns the pixels done; the caller does the rest.
__attribute__((target("ssse3"))) int RowToRgb32Shuffled(const uint32_t* p, int count,
                                                        uint8_t* rgb) {
    // Bytes B G R x of each pixel to R G B; the last four lanes are cleared.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int i = 0;
    for (; i + 16 <= count; i += 16, rgb += 48) {
        // Twelve bytes of each four pixels (a lambda would lose the target).
        const __m128i* in = reinterpret_cast<const __m128i*>(p + i);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), order);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), order);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), order);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), order);
        auto* out = reinterpret_cast<__m128i*>(rgb);
        _mm_storeu_si128(out, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    return i;
}
#endif

void RowToRgb32(const uint8_t* row, int count, uint8_t* rgb) {
    const uint32_t* p = reinterpret_cast<const uint32_t*>(row);
    int done = 0;
#if defined(__x86_64__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles)
        done = RowToRgb32Shuffled(p, count, rgb);
#endif
    // 0x00RRGGBB byte-reversed is 0xBBGGRR00: the COLORREF one byte up, in two instructions.
    PutRgb(count - done, rgb + 3 * static_cast<size_t>(done),
           [p = p + done](int i) { return __builtin_bswap32(p[i]) >> 8; });
}

// 8 bits: indices into the system palette; plain colours only to the static entries, which
// are the same whatever palettes are realised.
uint32_t RgbToRaw8(COLORREF c) {
    return static_cast<uint32_t>(NearestColourIndex(System().colour, 256, c, System().reserved));
}
uint32_t PaletteIndexToRaw8(const PaletteObject* palette, unsigned index) {
    if (!palette || !palette->realised || palette->displayGeneration != DisplayGeneration() ||
        index >= static_cast<unsigned>(palette->count))
        return 0;
    return palette->slot[index];
}
COLORREF RawToRgb8(uint32_t raw) {
    return System().colour[raw & 0xFFu];
}
void RowToRgb8(const uint8_t* row, int count, uint8_t* rgb) {
    RowToRgbThroughTable(row, count, rgb, System().colour, 0xFFu);
}

// 4 bits: indices 0..15 of the standard colours.
uint32_t RgbToRaw4(COLORREF c) {
    return static_cast<uint32_t>(NearestColourIndex(kStandard16, 16, c, nullptr));
}
uint32_t PaletteIndexToRaw4(const PaletteObject* palette, unsigned index) {
    if (!palette || index >= static_cast<unsigned>(palette->count))
        return 0;
    return RgbToRaw4(EntryRgb(palette->entries[index]));
}
COLORREF RawToRgb4(uint32_t raw) {
    return kStandard16[raw & 0x0Fu];
}
void RowToRgb4(const uint8_t* row, int count, uint8_t* rgb) {
    RowToRgbThroughTable(row, count, rgb, kStandard16, 0x0Fu);
}

constexpr PixelFormat kFormat32 = {
    32,
    4,
    0x00FFFFFFu,
    Kernels32::FillSpan,
    Kernels32::SetPixel,
    Kernels32::GetPixel,
    Kernels32::BlitRows,
    RgbToRaw32,
    PaletteIndexToRaw32,
    RawToRgb32,
    RowToRgb32,
};
constexpr PixelFormat kFormat8 = {
    8,
    1,
    0xFFu,
    Kernels8::FillSpan,
    Kernels8::SetPixel,
    Kernels8::GetPixel,
    Kernels8::BlitRows,
    RgbToRaw8,
    PaletteIndexToRaw8,
    RawToRgb8,
    RowToRgb8,
};
constexpr PixelFormat kFormat4 = {
    4,
    1,
    0x0Fu,
    Kernels4::FillSpan,
    Kernels4::SetPixel,
    Kernels4::GetPixel,
    Kernels4::BlitRows,
    RgbToRaw4,
    PaletteIndexToRaw4,
    RawToRgb4,
    RowToRgb4,
};

void ResetSystemPalette(SystemPalette* system, int reserved) {
    const int low = reserved / 2;
    const int high = reserved - low;
    for (int i = 0; i < 256; ++i) {
        system->colour[i] = RGB(0, 0, 0);
        system->reserved[i] = false;
    }
    // The standard colours sit at the very ends (black at 0, white at 255); extra reserved
    // entries beyond the usual ten at each end are greys of their own index.
    for (int i = 0; i < low; ++i) {
        system->colour[i] = i < 10 ? kStaticLow[i] : RGB(i, i, i);
        system->reserved[i] = true;
    }
    for (int k = 0; k < high; ++k) {
        const int i = 255 - k;
        system->colour[i] = k < 10 ? kStaticHigh[9 - k] : RGB(i, i, i);
        system->reserved[i] = true;
    }
}

}  // namespace

const PixelFormat* FormatOfDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 8:
            return &kFormat8;
        case 4:
            return &kFormat4;
        default:
            return &kFormat32;
    }
}

const PixelFormat* DisplayFormat() {
    return FormatOfDepth(g_display.bitsPerPixel);
}

void ConfigureDisplay(const DisplayConfig& config) {
    DisplayConfig c = config;
    if (c.bitsPerPixel != 8 && c.bitsPerPixel != 4)
        c.bitsPerPixel = 32;
    c.reservedEntries = std::clamp(c.reservedEntries, 2, 256);
    g_display = c;
    ResetSystemPalette(&System(), c.reservedEntries);
}

const DisplayConfig& CurrentDisplay() {
    return g_display;
}

void StaticColours(COLORREF out[20]) {
    for (int i = 0; i < 10; ++i) {
        out[i] = kStaticLow[i];
        out[10 + i] = kStaticHigh[i];
    }
}

SystemPalette& TheSystemPalette() {
    return System();
}

int NearestColourIndex(const COLORREF* colours, int count, COLORREF rgb, const bool* allowed) {
    const int r = static_cast<int>(GetRValue(rgb));
    const int g = static_cast<int>(GetGValue(rgb));
    const int b = static_cast<int>(GetBValue(rgb));
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        if (allowed && !allowed[i])
            continue;
        const int dr = static_cast<int>(GetRValue(colours[i])) - r;
        const int dg = static_cast<int>(GetGValue(colours[i])) - g;
        const int db = static_cast<int>(GetBValue(colours[i])) - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace qb::gdi

namespace qb {

uint32_t RawToRgb(uint32_t raw) {
    return gdi::DisplayFormat()->rawToRgb(raw);
}

void CopySurfaceToRgb(const SurfaceView& view, uint8_t* rgb) {
    if (!rgb || !view.pixels || view.width <= 0 || view.height <= 0)
        return;
    const gdi::PixelFormat* format = gdi::FormatOfDepth(view.bitsPerPixel);
    const uint8_t* row = static_cast<const uint8_t*>(view.pixels);
    const size_t rowBytes = static_cast<size_t>(view.width) * 3;
    for (int y = 0; y < view.height; ++y) {
        format->rowToRgb(row, view.width, rgb);
        row += view.stride;
        rgb += rowBytes;
    }
}

}  // namespace qb
