// Speed of the drawing service on a 1920 x 1080 display of 32 bits, beside the C library's
// memset and memcpy of the same bytes: clearing (PatBlt), copying (BitBlt SRCCOPY), a frame's
// clear and present (empty, and with a picture in the middle), conversion to RGB, the per-atom
// mask of the sphere modes and its three masked blits alone, a cut mask painted by SetPixel,
// ellipses, and bond lines of the widths the renderers use.
//
// A surface knows where it was drawn on until its raw pixels are handed out, and then clears
// and copies skip what cannot change. The kernel benchmarks (clear, copy) hand the pixels out
// first, so they measure every pixel done; the frame benchmarks show both.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

using namespace qb;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;

// A memory DC with a bitmap of the given size; released at the end of the benchmark. A raw
// buffer has handed its pixels out, so that nothing is known of them.
enum class Knows { Drawn, Nothing };
struct Buffer {
    HDC dc;
    HBITMAP bitmap, initial;
    Buffer(int w, int h, Knows knows = Knows::Drawn) {
        dc = CreateCompatibleDC(HDC());
        bitmap = CreateCompatibleBitmap(dc, w, h);
        initial = SelectObject(dc, bitmap);
        if (knows == Knows::Nothing) {
            SurfaceView view;
            GetSurfaceView(dc, &view);
        }
    }
    ~Buffer() {
        SelectObject(dc, initial);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

void BM_Memset(benchmark::State& state) {
    std::vector<uint8_t> bytes(kBytes, 1);
    for (auto _ : state) {
        std::memset(bytes.data(), 0, kBytes);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Memset);

void BM_PatBltBlackness(benchmark::State& state) {
    Buffer b(kWidth, kHeight, Knows::Nothing);
    for (auto _ : state) {
        PatBlt(b.dc, 0, 0, kWidth, kHeight, BLACKNESS);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_PatBltBlackness);

void BM_PatBltWhiteness(benchmark::State& state) {
    Buffer b(kWidth, kHeight, Knows::Nothing);
    for (auto _ : state) {
        PatBlt(b.dc, 0, 0, kWidth, kHeight, WHITENESS);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_PatBltWhiteness);

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> from(kBytes, 1), to(kBytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Memcpy);

void BM_BitBltSrcCopy(benchmark::State& state) {
    Buffer from(kWidth, kHeight, Knows::Nothing), to(kWidth, kHeight, Knows::Nothing);
    PatBlt(from.dc, 0, 0, kWidth, kHeight, WHITENESS);
    for (auto _ : state) {
        BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_BitBltSrcCopy);

// The frame driver's per-frame cost outside the renderers: clear the back buffer, draw a disc
// of radius r in the middle of the frame (0: nothing; 270: about a quarter of the frame, as the
// test molecules cover; 540: the full height), copy the frame to the window. known 0: neither
// surface knows where it was drawn (every pixel cleared and copied); 1: both know; 2: the
// window's pixels are handed out after each frame, as a desktop back end shows them.
void BM_Frame(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    const int known = static_cast<int>(state.range(1));
    Buffer back(kWidth, kHeight, known == 0 ? Knows::Nothing : Knows::Drawn);
    const SurfaceId window = CreateWindowSurface(kWidth, kHeight);
    const HDC windowDc = CreateWindowDC(window);
    const HBRUSH brush = CreateSolidBrush(RGB(40, 80, 160));
    const HBRUSH oldBrush = SelectObject(back.dc, brush);
    SurfaceView view;
    if (known == 0)
        GetWindowSurfaceView(window, &view);
    for (auto _ : state) {
        PatBlt(back.dc, 0, 0, kWidth, kHeight - 1, BLACKNESS);
        if (r > 0)
            Ellipse(back.dc, kWidth / 2 - r, kHeight / 2 - r, kWidth / 2 + r, kHeight / 2 + r);
        BitBlt(windowDc, 0, 0, kWidth, kHeight - 1, back.dc, 0, 0, SRCCOPY);
        if (known == 2)
            GetWindowSurfaceView(window, &view);
        benchmark::ClobberMemory();
    }
    SelectObject(back.dc, oldBrush);
    DeleteObject(brush);
    ReleaseWindowDC(windowDc);
    DestroyWindowSurface(window);
}
BENCHMARK(BM_Frame)
    ->ArgNames({"r", "known"})
    ->ArgsProduct({{0, 270, 540}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// One atom of the space-filling mode: a mask of 2R x 2R made, painted with a disc, used in
// three blits and deleted, over a drawn frame and a drawn sprite.
void BM_AtomMask(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Buffer back(kWidth, kHeight), sprite(2 * r, 2 * r);
    PatBlt(back.dc, 0, 0, kWidth, kHeight, WHITENESS);
    PatBlt(sprite.dc, 0, 0, 2 * r, 2 * r, WHITENESS);
    const HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    const HBRUSH fill = CreateSolidBrush(RGB(255, 255, 255));
    for (auto _ : state) {
        const HDC mask = CreateCompatibleDC(back.dc);
        const HBITMAP bitmap = CreateCompatibleBitmap(back.dc, 2 * r, 2 * r);
        const HBITMAP initial = SelectObject(mask, bitmap);
        PatBlt(mask, 0, 0, 2 * r, 2 * r, BLACKNESS);
        const HPEN oldPen = SelectObject(mask, white);
        const HBRUSH oldBrush = SelectObject(mask, fill);
        Ellipse(mask, 0, 0, 2 * r, 2 * r);
        SelectObject(mask, oldPen);
        SelectObject(mask, oldBrush);
        BitBlt(back.dc, 500, 400, 2 * r, 2 * r, mask, 0, 0, DSna);
        BitBlt(mask, 0, 0, 2 * r, 2 * r, sprite.dc, 0, 0, SRCAND);
        BitBlt(back.dc, 500, 400, 2 * r, 2 * r, mask, 0, 0, SRCPAINT);
        SelectObject(mask, initial);
        DeleteDC(mask);
        DeleteObject(bitmap);
    }
    DeleteObject(white);
    DeleteObject(fill);
}
BENCHMARK(BM_AtomMask)->Arg(8)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// The three blits of a sphere drawn through its mask, alone: the mask cut out of the back
// buffer (DSna), the sprite cut to the mask (SRCAND), the result painted in (SRCPAINT). The
// back buffer is a whole frame, so its rows are far apart as in the renderers. Every pixel is
// done (nothing is known of the surfaces).
void BM_MaskedBlits(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Buffer back(kWidth, kHeight, Knows::Nothing), sprite(2 * r, 2 * r, Knows::Nothing),
        mask(2 * r, 2 * r, Knows::Nothing);
    PatBlt(sprite.dc, 0, 0, 2 * r, 2 * r, WHITENESS);
    for (auto _ : state) {
        BitBlt(back.dc, 500, 400, 2 * r, 2 * r, mask.dc, 0, 0, DSna);
        BitBlt(mask.dc, 0, 0, 2 * r, 2 * r, sprite.dc, 0, 0, SRCAND);
        BitBlt(back.dc, 500, 400, 2 * r, 2 * r, mask.dc, 0, 0, SRCPAINT);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 3 * 4 * r * r);
}
BENCHMARK(BM_MaskedBlits)->Arg(8)->Arg(30)->Arg(100);

// The sprite copies of the ball-and-stick modes: a sprite copied in with SRCCOPY, every pixel.
void BM_SpriteCopy(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Buffer back(kWidth, kHeight, Knows::Nothing), sprite(2 * r, 2 * r, Knows::Nothing);
    for (auto _ : state) {
        BitBlt(back.dc, 500, 400, 2 * r, 2 * r, sprite.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpriteCopy)->Arg(8)->Arg(30);

// A cut mask painted pixel by pixel: every pixel of a 2R x 2R mask's disc set to black with
// SetPixel, as the intersection shading does (items: SetPixel calls).
void BM_SetPixelRun(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Buffer mask(2 * r, 2 * r);
    int64_t calls = 0;
    for (auto _ : state) {
        for (int y = 0; y < 2 * r; ++y) {
            const int dy = 2 * y + 1 - 2 * r;
            for (int x = 0; x < 2 * r; ++x) {
                const int dx = 2 * x + 1 - 2 * r;
                if (dx * dx + dy * dy <= 4 * r * r) {
                    SetPixel(mask.dc, x, y, 0x000000);
                    ++calls;
                }
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_SetPixelRun)->Arg(30);

// Presenting or saving a frame: the whole surface to packed RGB.
void BM_CopySurfaceToRgb(benchmark::State& state) {
    Buffer b(kWidth, kHeight, Knows::Nothing);
    PatBlt(b.dc, 0, 0, kWidth, kHeight, WHITENESS);
    SurfaceView view;
    GetSurfaceView(b.dc, &view);
    std::vector<uint8_t> rgb(size_t{kWidth} * kHeight * 3);
    for (auto _ : state) {
        CopySurfaceToRgb(view, rgb.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_CopySurfaceToRgb)->Unit(benchmark::kMicrosecond);

// A filled, outlined disc of radius r: the mask disc and the sprite rings.
void BM_Ellipse(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Buffer b(2 * r, 2 * r);
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    const HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    const HPEN oldPen = SelectObject(b.dc, pen);
    const HBRUSH oldBrush = SelectObject(b.dc, brush);
    for (auto _ : state)
        Ellipse(b.dc, 0, 0, 2 * r, 2 * r);
    SelectObject(b.dc, oldPen);
    SelectObject(b.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}
BENCHMARK(BM_Ellipse)->Arg(8)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// A bond of the ball-and-stick modes: a diagonal of about 200 pixels in a pen of the given
// width (1: the thin line, 2: the shaded sticks' strokes, 10: a stick).
void BM_Line(benchmark::State& state) {
    Buffer back(kWidth, kHeight);
    const HPEN pen = CreatePen(PS_SOLID, static_cast<int>(state.range(0)), RGB(200, 100, 50));
    const HPEN old = SelectObject(back.dc, pen);
    for (auto _ : state) {
        MoveTo(back.dc, 800, 400);
        LineTo(back.dc, 960, 520);
    }
    SelectObject(back.dc, old);
    DeleteObject(pen);
}
BENCHMARK(BM_Line)->Arg(1)->Arg(2)->Arg(10);

// Bonds in every direction: 64 lines of about 150 pixels from one centre, as a turning molecule
// draws them (the steep ones walk down the rows).
void BM_LineFan(benchmark::State& state) {
    Buffer back(kWidth, kHeight);
    const HPEN pen = CreatePen(PS_SOLID, static_cast<int>(state.range(0)), RGB(200, 100, 50));
    const HPEN old = SelectObject(back.dc, pen);
    POINT ends[64];
    for (int i = 0; i < 64; ++i) {
        // Points on a square of side 300 around the centre, 19 pixels apart.
        const int t = i * 1200 / 64;
        const int side = t / 300, along = t % 300 - 150;
        const int dx[4] = {along, 150, -along, -150}, dy[4] = {-150, along, 150, -along};
        ends[i] = POINT{960 + dx[side], 540 + dy[side]};
    }
    for (auto _ : state) {
        for (const POINT& e : ends) {
            MoveTo(back.dc, 960, 540);
            LineTo(back.dc, e.x, e.y);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 64);
    SelectObject(back.dc, old);
    DeleteObject(pen);
}
BENCHMARK(BM_LineFan)->Arg(1)->Arg(2)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
