// Surfaces that know where they were drawn skip the clears and copies that cannot change a
// pixel. Whatever is skipped, they must hold the same pixels as surfaces that know nothing
// (whose raw pixels were handed out at the start), after any mixture of drawing calls.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"

namespace qb {
namespace {

using test::ScopedDisplay;

constexpr int kW = 23, kH = 17;  // the frame and its window
constexpr int kMaskSide = 9;

// A frame, its window and a mask: the surfaces of the saver's frames. In a world that knows
// nothing every surface's pixels were handed out; otherwise only the window's may be, as a
// desktop back end does to show each frame.
struct World {
    HDC back, mask, window;
    HBITMAP backBitmap, maskBitmap, backInitial, maskInitial;
    SurfaceId windowSurface;
    World(bool knowsNothing, bool windowShown) {
        back = CreateCompatibleDC(HDC());
        mask = CreateCompatibleDC(HDC());
        backBitmap = CreateCompatibleBitmap(back, kW, kH);
        maskBitmap = CreateCompatibleBitmap(mask, kMaskSide, kMaskSide);
        backInitial = SelectObject(back, backBitmap);
        maskInitial = SelectObject(mask, maskBitmap);
        windowSurface = CreateWindowSurface(kW, kH);
        window = CreateWindowDC(windowSurface);
        SurfaceView v;
        if (knowsNothing) {
            GetSurfaceView(back, &v);
            GetSurfaceView(mask, &v);
        }
        if (knowsNothing || windowShown)
            GetWindowSurfaceView(windowSurface, &v);
    }
    ~World() {
        for (HDC dc : {back, mask, window}) {
            SelectObject(dc, GetStockObject(BLACK_PEN));
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
        }
        SelectObject(back, backInitial);
        SelectObject(mask, maskInitial);
        DeleteDC(back);
        DeleteDC(mask);
        DeleteObject(backBitmap);
        DeleteObject(maskBitmap);
        ReleaseWindowDC(window);
        DestroyWindowSurface(windowSurface);
    }
    HDC Dc(int i) const { return i == 0 ? back : i == 1 ? window : mask; }
};

// Every raw pixel of the three surfaces (handing the pixels out, so it ends a run).
std::vector<uint32_t> RawPixels(const World& w) {
    std::vector<uint32_t> out;
    for (int i = 0; i < 3; ++i) {
        SurfaceView v;
        if (i == 1) {
            GetWindowSurfaceView(w.windowSurface, &v);
        } else {
            GetSurfaceView(w.Dc(i), &v);
        }
        for (int y = 0; y < v.height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(v.pixels) + y * v.stride;
            for (int x = 0; x < v.width; ++x)
                out.push_back(v.bitsPerPixel == 32 ? reinterpret_cast<const uint32_t*>(row)[x]
                                                   : row[x]);
        }
    }
    return out;
}

// The colours the three surfaces show, read without handing the pixels out.
std::vector<COLORREF> Shown(const World& w) {
    std::vector<COLORREF> out;
    for (int i = 0; i < 3; ++i) {
        const int side = i == 2 ? kMaskSide : kW, rows = i == 2 ? kMaskSide : kH;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < side; ++x)
                out.push_back(GetPixel(w.Dc(i), x, y));
    }
    return out;
}

class DrawnSpans : public ::testing::TestWithParam<int> {};

TEST_P(DrawnSpans, KnowingWhereASurfaceWasDrawnChangesNoPixel) {
    ScopedDisplay display(GetParam());
    uint32_t seed = 4242;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    const COLORREF colours[] = {RGB(0, 0, 0),   RGB(255, 255, 255), RGB(255, 0, 0),
                                RGB(0, 0, 255), RGB(128, 128, 0),   RGB(0, 255, 255)};
    const DWORD fills[] = {BLACKNESS, WHITENESS, PATCOPY, DSTINVERT, PATINVERT, 0x000F0001};
    const DWORD blits[] = {SRCCOPY,    SRCAND,     SRCPAINT,   DSna,       SRCINVERT,
                           NOTSRCCOPY, 0x00B8074A, 0x00E20746, 0x00AA0029, PATCOPY};
    for (int run = 0; run < 100; ++run) {
        auto known = std::make_unique<World>(false, run % 2 == 1);
        auto unknown = std::make_unique<World>(true, true);
        std::string log;
        for (int step = 0; step < 50; ++step) {
            // One call, its arguments drawn once and made in both worlds.
            const int kind = next(10), a = next(3), b = next(3);
            const int x = next(kW + 8) - 4, y = next(kH + 8) - 4;
            const int w = next(kW + 6) - 2, h = next(kH + 6) - 2;
            const int sx = next(kW + 8) - 4, sy = next(kH + 8) - 4;
            const COLORREF colour = colours[next(6)];
            const DWORD fill = fills[next(6)], blit = blits[next(10)];
            const int pen = 1 + next(3) * 2;
            const bool white = next(4) == 0;
            log += std::to_string(kind) + " ";
            for (World* world : {known.get(), unknown.get()}) {
                const HDC dc = world->Dc(a), other = world->Dc(b);
                HBRUSH brush = CreateSolidBrush(colour);
                HPEN thePen = CreatePen(PS_SOLID, pen, colour);
                HBRUSH oldBrush = SelectObject(dc, brush);
                HPEN oldPen = SelectObject(dc, thePen);
                switch (kind) {
                    case 0:  // the frame's clear, as the saver does it
                        PatBlt(world->back, 0, 0, kW, kH - 1, white ? WHITENESS : BLACKNESS);
                        break;
                    case 1:  // the frame's copy to the window
                        BitBlt(world->window, 0, 0, kW, kH - 1, world->back, 0, 0, SRCCOPY);
                        break;
                    case 2:
                        PatBlt(dc, x, y, w, h, fill);
                        break;
                    case 3:
                    case 4:
                        BitBlt(dc, x, y, w, h, other, sx, sy, blit);
                        break;
                    case 5:
                        Ellipse(dc, x, y, x + w, y + h);
                        break;
                    case 6:
                        MoveTo(dc, x, y);
                        LineTo(dc, sx, sy);
                        break;
                    case 7:
                        SetPixel(dc, x, y, colour);
                        break;
                    case 8:  // a part cleared to black, the background of a fresh surface
                        PatBlt(dc, x, y, w, h, BLACKNESS);
                        break;
                    default: {
                        const RECT r{x, y, x + w, y + h};
                        FillRect(dc, &r, brush);
                        break;
                    }
                }
                SelectObject(dc, oldBrush);
                SelectObject(dc, oldPen);
                DeleteObject(brush);
                DeleteObject(thePen);
            }
            ASSERT_EQ(Shown(*known), Shown(*unknown)) << "run " << run << ", calls " << log;
        }
        ASSERT_EQ(RawPixels(*known), RawPixels(*unknown)) << "run " << run << ", calls " << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawnSpans, ::testing::Values(32, 8, 4),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

}  // namespace
}  // namespace qb
