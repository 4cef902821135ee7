// Helpers for the drawing service's tests: a memory DC on a fresh bitmap, raw pixel access.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace qb::test {

// A memory DC with a width x height bitmap of the current display selected; cleans up after.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HBITMAP initial;
    Canvas(int width, int height) {
        dc = CreateCompatibleDC(HDC());
        bitmap = CreateCompatibleBitmap(dc, width, height);
        initial = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, initial);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SurfaceView View() const {
        SurfaceView v;
        GetSurfaceView(dc, &v);
        return v;
    }
    uint32_t Raw(int x, int y) const {
        const SurfaceView v = View();
        const uint8_t* row =
            static_cast<const uint8_t*>(v.pixels) + static_cast<size_t>(y) * v.stride;
        return v.bitsPerPixel == 32 ? reinterpret_cast<const uint32_t*>(row)[x] : row[x];
    }
    void SetRaw(int x, int y, uint32_t raw) {
        const SurfaceView v = View();
        uint8_t* row = static_cast<uint8_t*>(v.pixels) + static_cast<size_t>(y) * v.stride;
        if (v.bitsPerPixel == 32) {
            reinterpret_cast<uint32_t*>(row)[x] = raw;
        } else {
            row[x] = static_cast<uint8_t>(raw);
        }
    }
    // The pixels whose raw value is not 0, as rows of '#' and '.'.
    std::string Picture() const {
        const SurfaceView v = View();
        std::string s;
        for (int y = 0; y < v.height; ++y) {
            for (int x = 0; x < v.width; ++x)
                s += Raw(x, y) ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    // Every pixel's raw value, row by row.
    std::vector<uint32_t> Pixels() const {
        const SurfaceView v = View();
        std::vector<uint32_t> p;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x)
                p.push_back(Raw(x, y));
        return p;
    }
};

// Sets a display for one test and restores the default 32-bit display afterwards.
struct ScopedDisplay {
    explicit ScopedDisplay(int bits, int reserved = 20) {
        DisplayConfig c;
        c.bitsPerPixel = bits;
        c.reservedEntries = reserved;
        SetDisplay(c);
    }
    ~ScopedDisplay() { SetDisplay(DisplayConfig()); }
};

// All-ones raw value (white) of a depth.
inline uint32_t WhiteRaw(int bits) {
    return bits == 32 ? 0x00FFFFFFu : bits == 8 ? 0xFFu : 0x0Fu;
}

}  // namespace qb::test
