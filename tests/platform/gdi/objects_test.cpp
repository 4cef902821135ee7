// Objects: stock objects, selection and deletion, counts, bitmaps and their pool, stale
// handles, window surfaces and the window-changed hook, conversion to RGB.
#include <climits>
#include <memory>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"

namespace qb {
namespace {

using test::Canvas;
using test::ScopedDisplay;

// Each stock handle is fetched, deleted and fetched again. DeleteObject answers true for it but
// does nothing, so the same handle must come back and the counts must not move.
TEST(StockObjects, AreSharedNeverDeletedAndNotCounted) {
    const GdiObjectCounts before = GetGdiObjectCounts();
    for (int i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT,
                  DEFAULT_PALETTE}) {
        const HGDIOBJ h = GetStockObject(i);
        ASSERT_TRUE(h) << i;
        EXPECT_EQ(GetStockObject(i), h);
        EXPECT_TRUE(DeleteObject(h));
        EXPECT_EQ(GetStockObject(i), h);
    }
    // An index inside the range with no stock object behind it, a negative one and one far too
    // large all give a null handle.
    EXPECT_FALSE(GetStockObject(3));
    EXPECT_FALSE(GetStockObject(-1));
    EXPECT_FALSE(GetStockObject(1000));
    EXPECT_EQ(GetGdiObjectCounts(), before);
    // Still usable after the attempted deletion.
    Canvas c(2, 2);
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    // PATCOPY paints with the selected brush, so a white pixel shows that the stock brush still
    // works. The raw value is that of the default 32-bit display.
    PatBlt(c.dc, 0, 0, 2, 2, PATCOPY);
    EXPECT_EQ(c.Raw(1, 1), 0x00FFFFFFu);
}

// An object may be deleted only when no DC holds it. The brush sits in two DCs, so putting it back
// in one is not enough, while the pen and the palette sit in one DC each.
TEST(Selection, ReturnsTheDisplacedObjectAndDeletionWaitsForDeselection) {
    const GdiObjectCounts before = GetGdiObjectCounts();
    HDC a = CreateCompatibleDC(HDC());
    HDC b = CreateCompatibleDC(a);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    LOGPALETTE lp{0x300, 1, {}};
    HPALETTE palette = CreatePalette(&lp);
    // The five are two DCs, a pen, a brush and a palette. The stock objects that the new DCs start
    // with add nothing.
    EXPECT_EQ(GetGdiObjectCounts().total(), before.total() + 5);

    EXPECT_EQ(SelectObject(a, pen), HPEN::From(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(SelectObject(a, brush), HBRUSH::From(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(SelectObject(b, brush), HBRUSH::From(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(SelectPalette(a, palette, FALSE), HPALETTE::From(GetStockObject(DEFAULT_PALETTE)));
    // The pen is already in the DC, so it is the displaced object as well as the new one. The
    // single deselection further down must still be enough to make it deletable.
    EXPECT_EQ(SelectObject(a, pen), pen);  // selecting again displaces itself
    for (HGDIOBJ h : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(palette)})
        EXPECT_FALSE(DeleteObject(h)) << h.value;
    // A refused deletion must leave the object alive, so the count still stands at five more than
    // at the start.
    EXPECT_EQ(GetGdiObjectCounts().total(), before.total() + 5);

    // The stock handle is untyped, so the result is compared with the pen as a plain HGDIOBJ.
    EXPECT_EQ(SelectObject(a, GetStockObject(BLACK_PEN)), HGDIOBJ(pen));
    EXPECT_TRUE(DeleteObject(pen));
    SelectObject(a, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush));  // still in b
    SelectObject(b, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(SelectPalette(a, HPALETTE::From(GetStockObject(DEFAULT_PALETTE)), FALSE), palette);
    EXPECT_TRUE(DeleteObject(palette));
    // A DC is not an object for DeleteObject, and palettes are not for SelectObject.
    EXPECT_FALSE(DeleteObject(a));
    EXPECT_FALSE(SelectObject(a, GetStockObject(DEFAULT_PALETTE)));
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_EQ(GetGdiObjectCounts(), before);
}

// The bitmap and the brush are still selected when the DC goes. DeleteDC has to end both
// selections without deleting the objects, or the two deletions that follow would fail or the
// final counts would differ.
TEST(Selection, DeleteDcLeavesItsObjectsAliveAndDeletable) {
    const GdiObjectCounts before = GetGdiObjectCounts();
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HBRUSH brush = CreateSolidBrush(0);
    SelectObject(dc, bitmap);
    SelectObject(dc, brush);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetGdiObjectCounts().bitmaps, before.bitmaps + 1);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetGdiObjectCounts(), before);
}

// The counts are taken after the DC is made, so they cover only the bitmaps. Any bitmap left
// behind by a refused size would show in the final comparison.
TEST(Bitmaps, SizesOutsideTheLimitsFailWithoutAllocating) {
    HDC dc = CreateCompatibleDC(HDC());
    const GdiObjectCounts before = GetGdiObjectCounts();
    struct Size {
        int w, h;
        bool valid;
    };
    // A side of zero is valid and gives an empty bitmap. Each side needs its own check: the
    // product of the two INT_MIN sides is positive in exact arithmetic, and in int it overflows,
    // as it does for the INT_MAX pair.
    const Size sizes[] = {{0, 0, true},
                          {0, 7, true},
                          {1, 1, true},
                          {kMaxBitmapSide, 1, true},
                          {-1, 1, false},
                          {1, -1, false},
                          {kMaxBitmapSide + 1, 1, false},
                          {1, kMaxBitmapSide + 1, false},
                          {INT_MAX, INT_MAX, false},
                          {INT_MIN, INT_MIN, false}};
    for (const Size& s : sizes) {
        HBITMAP b = CreateCompatibleBitmap(dc, s.w, s.h);
        EXPECT_EQ(static_cast<bool>(b), s.valid) << s.w << "x" << s.h;
        // For the refused sizes this passes a null handle, which DeleteObject answers with false
        // and otherwise ignores.
        DeleteObject(b);
    }
    // The DC supplies the format of the new bitmap, so a null handle or one that names no live DC
    // yields no bitmap.
    EXPECT_FALSE(CreateCompatibleBitmap(HDC(), 4, 4));
    EXPECT_FALSE(CreateCompatibleBitmap(HDC(12345678), 4, 4));
    EXPECT_EQ(GetGdiObjectCounts(), before);
    DeleteDC(dc);
}

// Shapes, lines and block transfers that touch no pixel still succeed. SetPixel has to return the
// colour it set, and with no pixel there it returns CLR_INVALID.
TEST(Bitmaps, AnEmptyBitmapDrawsNothingAndCopiesNothing) {
    Canvas empty(0, 0), target(3, 3);
    SelectObject(empty.dc, GetStockObject(WHITE_PEN));
    EXPECT_TRUE(Ellipse(empty.dc, 0, 0, 2, 2));
    MoveTo(empty.dc, -5, -5);
    EXPECT_TRUE(LineTo(empty.dc, 5, 5));
    EXPECT_TRUE(PatBlt(empty.dc, 0, 0, 0, 0, WHITENESS));
    EXPECT_EQ(SetPixel(empty.dc, 0, 0, 0), CLR_INVALID);
    EXPECT_TRUE(BitBlt(target.dc, 0, 0, 3, 3, empty.dc, 0, 0, SRCCOPY));
    // A new bitmap starts with raw value 0, and copying from a source without pixels must leave
    // all nine target pixels at that value.
    EXPECT_EQ(target.Pixels(), std::vector<uint32_t>(9, 0));
}

TEST(Bitmaps, LiveInOneDcAtATimeAndMemoryDcsStartWithTheSharedStockBitmap) {
    ScopedDisplay display(8);
    const GdiObjectCounts before = GetGdiObjectCounts();
    HDC a = CreateCompatibleDC(HDC()), b = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateCompatibleBitmap(a, 2, 2);
    const HBITMAP initialA = SelectObject(a, bitmap);
    EXPECT_TRUE(initialA);
    // The bitmap is already in the first DC, so the second refuses it and keeps the bitmap it had,
    // which the next selection then returns.
    EXPECT_FALSE(SelectObject(b, bitmap));
    const HBITMAP initialB = SelectObject(b, initialA);
    EXPECT_EQ(initialA, initialB);        // shared, so selectable anywhere
    EXPECT_TRUE(DeleteObject(initialA));  // a stock object: ignored
    // A fresh memory DC makes bitmaps of the display's depth, not monochrome ones.
    HBITMAP fromFresh = CreateCompatibleBitmap(b, 3, 3);
    SelectObject(b, fromFresh);
    SurfaceView v;
    ASSERT_TRUE(GetSurfaceView(b, &v));
    EXPECT_EQ(v.bitsPerPixel, 8);
    EXPECT_EQ(v.width, 3);
    // Putting the stock bitmap back into both DCs frees the two real bitmaps for deletion.
    SelectObject(a, initialA);
    SelectObject(b, initialA);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(fromFresh));
    DeleteDC(a);
    DeleteDC(b);
    EXPECT_EQ(GetGdiObjectCounts(), before);
}

TEST(Bitmaps, FreedPixelBuffersAreReusedAndCleared) {
    // The first round may allocate; later rounds take the same buffers from the pool.
    std::vector<void*> first;
    for (int round = 0; round < 3; ++round) {
        // The mask pattern of a frame: one bitmap of each size made, painted and deleted.
        std::vector<void*> seen;
        // Each canvas is destroyed before the next is made, so its buffer is back in the pool by
        // then. Size 40 comes twice, which makes a round contain a reuse of its own.
        for (int side : {40, 12, 40, 26, 2}) {
            Canvas c(side, side);
            // The last pixel was painted white the last time this size was used, so reading 0
            // shows that a reused buffer was cleared again.
            EXPECT_EQ(c.Raw(side - 1, side - 1), 0u);
            PatBlt(c.dc, 0, 0, side, side, WHITENESS);
            // The addresses are kept only for comparison. The canvas gives its buffer back at the
            // end of this pass, so they must not be read through.
            seen.push_back(c.View().pixels);
        }
        // Round 0 fills the pool, round 1 records which buffers are handed out, and round 2 must
        // get the same ones in the same order.
        if (round == 1) {
            first = seen;
        } else if (round == 2) {
            EXPECT_EQ(seen, first);
        }
    }
}

// A call given a dead handle, or a live one of another kind, must fail without touching anything.
// Failure is false, 0 or CLR_INVALID depending on the return type; colours use CLR_INVALID because
// 0 is black.
TEST(Handles, AreNeverReusedAndStaleOrWrongKindHandlesAreIgnored) {
    const GdiObjectCounts before = GetGdiObjectCounts();
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    DeleteObject(pen);
    HPEN next = CreatePen(PS_SOLID, 1, 0);
    // The first pen is gone, yet its value is not given out again, so the old handle cannot come
    // to name the new pen.
    EXPECT_GT(next.value, pen.value);
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    DeleteDC(dc);
    // Held by pointer so that its DC and bitmap can be destroyed before the counts are compared at
    // the end.
    auto live = std::make_unique<Canvas>(2, 2);
    // The stale DC, the stale pen, and handles of the wrong kind.
    EXPECT_FALSE(SelectObject(dc, next));
    EXPECT_FALSE(SelectObject(live->dc, pen));
    // The value belongs to a live bitmap and only the handle type says pen, so the kind must be
    // checked on the stored object as well.
    EXPECT_FALSE(SelectObject(live->dc, HPEN(bitmap.value)));
    EXPECT_FALSE(SelectObject(live->dc, HBITMAP(next.value)));
    EXPECT_FALSE(SelectPalette(live->dc, HPALETTE(next.value), FALSE));
    EXPECT_FALSE(LineTo(dc, 1, 1));
    EXPECT_FALSE(Ellipse(dc, 0, 0, 2, 2));
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, BLACKNESS));
    EXPECT_FALSE(BitBlt(live->dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
    EXPECT_EQ(GetNearestColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(HGDIOBJ()));
    EXPECT_EQ(FillRect(live->dc, nullptr, HBRUSH(next.value)), 0);
    live.reset();
    DeleteObject(next);
    DeleteObject(bitmap);
    EXPECT_EQ(GetGdiObjectCounts(), before);
}

// Calls in a row on one DC reuse its lookup; every change of what the DC draws on, and the
// end of the DC or its window, must still be seen by the next call.
TEST(Handles, DrawingFollowsTheDcsCurrentBitmapAndEndsWithTheDcOrItsWindow) {
    const GdiObjectCounts before = GetGdiObjectCounts();
    const COLORREF white = RGB(255, 255, 255);
    HDC dc = CreateCompatibleDC(HDC());
    // The two bitmaps get their white pixel in opposite places, x = 0 in the first and x = 1 in
    // the second. Reading both places tells which bitmap a call really used.
    HBITMAP a = CreateCompatibleBitmap(dc, 2, 1), b = CreateCompatibleBitmap(dc, 2, 1);
    const HBITMAP initial = SelectObject(dc, a);
    EXPECT_EQ(SetPixel(dc, 0, 0, white), white);
    SelectObject(dc, b);
    EXPECT_EQ(SetPixel(dc, 1, 0, white), white);
    // Black here means the read went to the second bitmap, because the first one is white at this
    // place.
    EXPECT_EQ(GetPixel(dc, 0, 0), 0u);
    // Objects made and deleted in between move the table the DC lives in.
    std::vector<HPEN> pens;
    // The DC is used just before and just after this loop, so a pointer into the table remembered
    // from the earlier call would no longer be valid.
    for (int i = 0; i < 300; ++i)
        pens.push_back(CreatePen(PS_SOLID, 1, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), white);
    for (HPEN p : pens)
        DeleteObject(p);
    SelectObject(dc, a);
    EXPECT_EQ(GetPixel(dc, 0, 0), white);
    EXPECT_EQ(GetPixel(dc, 1, 0), 0u);
    SelectObject(dc, initial);
    EXPECT_TRUE(DeleteDC(dc));
    // The DC was the last one drawn on, so a remembered lookup would still match its handle.
    // Deleting the DC has to end that too.
    EXPECT_EQ(SetPixel(dc, 0, 0, white), CLR_INVALID);
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, WHITENESS));

    const SurfaceId id = CreateWindowSurface(2, 2);
    HDC window = CreateWindowDC(id);
    EXPECT_EQ(SetPixel(window, 1, 1, white), white);
    // This ends the window's DC as well, so no release follows, and the final counts still have to
    // match.
    DestroyWindowSurface(id);
    EXPECT_EQ(SetPixel(window, 1, 1, white), CLR_INVALID);
    EXPECT_EQ(GetPixel(window, 1, 1), CLR_INVALID);
    DeleteObject(a);
    DeleteObject(b);
    EXPECT_EQ(GetGdiObjectCounts(), before);
}

// A new DC starts as OPAQUE. An unknown mode returns 0 and changes nothing, which the last call
// shows by getting OPAQUE back as the previous mode.
TEST(SetBkMode, StoresTheModeAndReturnsThePreviousOne) {
    Canvas c(1, 1);
    EXPECT_EQ(SetBkMode(c.dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(c.dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetBkMode(c.dc, 7), 0);
    EXPECT_EQ(SetBkMode(c.dc, OPAQUE), OPAQUE);
}

// ---- Window surfaces ------------------------------------------------------------------------

std::vector<SurfaceId> g_changed;
// The hook is a plain function without a context argument, so the ids go into a global list, which
// a test has to clear before it starts recording.
void RecordChange(SurfaceId id) {
    g_changed.push_back(id);
}

TEST(WindowSurfaces, HandOutCountedDcsThatEndWithTheSurface) {
    const GdiObjectCounts before = GetGdiObjectCounts();
    // Id 0 means that no surface was made. The side limits are the same as for bitmaps.
    EXPECT_EQ(CreateWindowSurface(-1, 4), 0u);
    EXPECT_EQ(CreateWindowSurface(4, kMaxBitmapSide + 1), 0u);
    const SurfaceId id = CreateWindowSurface(6, 4);
    ASSERT_NE(id, 0u);
    HDC dc = CreateWindowDC(id);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetGdiObjectCounts().dcs, before.dcs + 1);
    EXPECT_FALSE(DeleteDC(dc));  // released, not deleted
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    // A window DC can serve as the model for a new bitmap, but it draws on its own surface and
    // takes no bitmap in its place.
    EXPECT_FALSE(SelectObject(dc, bitmap));
    EXPECT_TRUE(PatBlt(dc, 0, 0, 6, 4, WHITENESS));
    SurfaceView v;
    ASSERT_TRUE(GetWindowSurfaceView(id, &v));
    EXPECT_EQ(v.width, 6);
    // Index 23 is the last pixel of the 6 x 4 surface: row 3 times 6 pixels plus column 5. This
    // counts on rows of 32-bit pixels following each other without padding.
    EXPECT_EQ(static_cast<const uint32_t*>(v.pixels)[23], 0x00FFFFFFu);
    EXPECT_TRUE(ReleaseWindowDC(dc));
    EXPECT_FALSE(ReleaseWindowDC(dc));
    // A DC still open when the window goes ends with it.
    HDC open = CreateWindowDC(id);
    HBRUSH brush = CreateSolidBrush(0);
    // The brush is still selected when the surface is destroyed. The DC that ends with it must let
    // the brush go, or deleting the brush below would fail.
    SelectObject(open, brush);
    DestroyWindowSurface(id);
    EXPECT_FALSE(GetWindowSurfaceView(id, &v));
    EXPECT_FALSE(PatBlt(open, 0, 0, 1, 1, BLACKNESS));
    EXPECT_FALSE(CreateWindowDC(id));
    EXPECT_TRUE(DeleteObject(brush));
    DeleteObject(bitmap);
    EXPECT_EQ(GetGdiObjectCounts(), before);
}

// Only a BitBlt, PatBlt or FillRect whose destination is a window DC is reported, once per call.
// Reading from the window, or drawing shapes, lines and single pixels on it, reports nothing.
TEST(WindowSurfaces, ReportOneChangePerBlockTransferToAWindowDc) {
    const SurfaceId id = CreateWindowSurface(8, 8);
    HDC window = CreateWindowDC(id);
    Canvas memory(8, 8);
    g_changed.clear();
    SetWindowSurfaceChangedHook(RecordChange);
    const RECT r{0, 0, 8, 8};
    BitBlt(memory.dc, 0, 0, 8, 8, window, 0, 0, SRCCOPY);  // to memory: not reported
    PatBlt(memory.dc, 0, 0, 8, 8, BLACKNESS);
    Ellipse(window, 0, 0, 4, 4);  // not a block transfer
    MoveTo(window, 0, 0);
    LineTo(window, 5, 5);
    SetPixel(window, 1, 1, 0);
    EXPECT_TRUE(g_changed.empty());
    BitBlt(window, 0, 0, 8, 7, memory.dc, 0, 0, SRCCOPY);
    PatBlt(window, 0, 0, 8, 8, BLACKNESS);
    // This paints black over the black that PatBlt has just left and is reported all the same: the
    // hook counts transfers, not changed pixels.
    FillRect(window, &r, HBRUSH::From(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(g_changed, (std::vector<SurfaceId>{id, id, id}));
    // The hook is global and would go on recording in later tests. The next PatBlt shows that it
    // is off, as the list stays at three.
    SetWindowSurfaceChangedHook(nullptr);
    PatBlt(window, 0, 0, 8, 8, BLACKNESS);
    EXPECT_EQ(g_changed.size(), 3u);
    ReleaseWindowDC(window);
    DestroyWindowSurface(id);
}

// ---- Conversion to RGB ----------------------------------------------------------------------

class ToRgb : public ::testing::TestWithParam<int> {};

// The six colours exist exactly in each of the three depths, so nothing is rounded and the colour
// read back must equal the one set. Pixel 4, for example, lies at column 1 of row 1 and fills
// bytes 12 to 14.
TEST_P(ToRgb, GivesTheColoursTheDisplayShows) {
    ScopedDisplay display(GetParam());
    Canvas c(3, 2);
    const COLORREF colours[6] = {RGB(0, 0, 0),   RGB(255, 255, 255), RGB(255, 0, 0),
                                 RGB(0, 255, 0), RGB(0, 0, 255),     RGB(128, 128, 128)};
    for (int i = 0; i < 6; ++i)
        SetPixel(c.dc, i % 3, i / 3, colours[i]);
    std::vector<uint8_t> rgb(3 * 2 * 3);
    CopySurfaceToRgb(c.View(), rgb.data());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rgb[3 * i + 0], GetRValue(colours[i])) << i;
        EXPECT_EQ(rgb[3 * i + 1], GetGValue(colours[i])) << i;
        EXPECT_EQ(rgb[3 * i + 2], GetBValue(colours[i])) << i;
        EXPECT_EQ(RawToRgb(c.Raw(i % 3, i / 3)), colours[i]);
    }
}

// Rows go in blocks of sixteen and of four pixels, then one by one: every width up to past
// two blocks, with raw values of every bit pattern (beyond the depth's bits too, as a back end
// may write them), must give each pixel's RawToRgb and write not a byte past the last row.
TEST_P(ToRgb, ConvertsRowsOfEveryWidthPixelByPixel) {
    ScopedDisplay display(GetParam());
    uint32_t seed = 77;
    // Width 39 uses all the paths in one row: two blocks of sixteen, one of four and three single
    // pixels.
    for (int width = 1; width <= 40; ++width) {
        Canvas c(width, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                seed = seed * 1103515245u + 12345u;
                // The low bits of this generator have short periods, so the narrow depths take the
                // top byte. It runs from 0 to 255 and so also goes beyond the sixteen values of
                // the 4-bit depth.
                c.SetRaw(x, y, GetParam() == 32 ? seed : seed >> 24);
            }
        }
        const size_t bytes = static_cast<size_t>(width) * 3 * 3;
        // Sixteen extra bytes of a known value follow the output, and a block store that runs past
        // the last row would change them.
        std::vector<uint8_t> rgb(bytes + 16, 0xA5);
        CopySurfaceToRgb(c.View(), rgb.data());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                const COLORREF want = RawToRgb(c.Raw(x, y));
                // The output rows are packed without padding. With width 5, the pixel at column 2
                // of row 1 starts at byte 3 * (5 + 2) = 21.
                const size_t at = 3 * (static_cast<size_t>(y) * width + x);
                ASSERT_EQ(RGB(rgb[at], rgb[at + 1], rgb[at + 2]), want)
                    << "width " << width << " at " << x << "," << y;
            }
        }
        for (size_t i = bytes; i < rgb.size(); ++i)
            ASSERT_EQ(rgb[i], 0xA5) << "width " << width << ": byte " << i << " written";
    }
}

// Both ToRgb tests run once for each depth, under names that end in 32bits, 8bits or 4bits.
INSTANTIATE_TEST_SUITE_P(Depths, ToRgb, ::testing::Values(32, 8, 4),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

}  // namespace
}  // namespace qb
