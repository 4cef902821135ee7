// Displays and palettes: device capabilities, the 8-bit system palette, realisation, colour
// matching in every depth.
#include <set>

#include "tests/platform/gdi/gdi_test_support.h"

namespace qb {
namespace {

using test::Canvas;
using test::ScopedDisplay;

// A palette of n distinct colours that are none of the static ones: (3i mod 256, i/2, 77).
LOGPALETTE DistinctPalette(int n) {
    LOGPALETTE lp{0x300, static_cast<uint16_t>(n), {}};
    // Entry 100 is (44, 50, 77), as 300 mod 256 is 44. Since 3 and 256 share no factor, the red
    // value alone differs between all entries up to 256 of them.
    for (int i = 0; i < n; ++i)
        lp.palPalEntry[i] = {static_cast<uint8_t>(3 * i % 256), static_cast<uint8_t>(i / 2), 77, 0};
    return lp;
}

COLORREF EntryColour(const LOGPALETTE& lp, int i) {
    return RGB(lp.palPalEntry[i].peRed, lp.palPalEntry[i].peGreen, lp.palPalEntry[i].peBlue);
}

// Only the 8-bit display has a palette to report. The others answer 0 for both palette sizes,
// whatever number of reserved entries was asked for.
TEST(Display, AnswersItsCapabilities) {
    struct Case {
        int bits, reserved;
        int bitsPixel, sizePalette, numReserved;
    };
    const Case cases[] = {
        {32, 20, 32, 0, 0}, {8, 20, 8, 256, 20},
        {4, 20, 4, 0, 0},   {8, 40, 8, 256, 40},  // a test display that leaves fewer than 236 free
        {8, 0, 8, 256, 2},                        // clamped: black and white are always reserved
        {24, 20, 32, 0, 0},                       // unsupported depths are taken as 32
    };
    for (const Case& k : cases) {
        ScopedDisplay display(k.bits, k.reserved);
        // The canvas is made anew for each display, because a bitmap takes the depth of the
        // display at the time it is created.
        Canvas c(1, 1);
        EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL), k.bitsPixel) << k.bits;
        EXPECT_EQ(GetDeviceCaps(c.dc, SIZEPALETTE), k.sizePalette) << k.bits;
        EXPECT_EQ(GetDeviceCaps(c.dc, NUMRESERVED), k.numReserved) << k.bits;
        EXPECT_EQ(GetDeviceCaps(c.dc, 9999), 0);
        EXPECT_EQ(c.View().bitsPerPixel, k.bitsPixel);
    }
}

// With 20 reserved entries the fixed colours take slots 0 to 9 and 246 to 255, which leaves 10 to
// 245 for palettes. Raw pixel values on this display are slot numbers.
TEST(SystemPalette, HoldsTheStaticColoursAtBothEnds) {
    ScopedDisplay display(8);
    EXPECT_EQ(RawToRgb(0), RGB(0, 0, 0));
    EXPECT_EQ(RawToRgb(7), RGB(192, 192, 192));
    EXPECT_EQ(RawToRgb(9), RGB(166, 202, 240));
    EXPECT_EQ(RawToRgb(246), RGB(255, 251, 240));
    EXPECT_EQ(RawToRgb(249), RGB(255, 0, 0));
    EXPECT_EQ(RawToRgb(255), RGB(255, 255, 255));
    // Plain colours go to the nearest static entry, never to a free one.
    Canvas c(1, 1);
    struct Match {
        COLORREF in;
        uint32_t raw;
    };
    // RGB(250, 5, 5) is 5 away from the red of slot 249 in each channel, a squared distance of 75,
    // so it takes that slot.
    for (const Match& m : {Match{RGB(250, 5, 5), 249}, Match{RGB(100, 100, 100), 248},
                           Match{RGB(0, 0, 100), 4}, Match{RGB(255, 255, 255), 255}}) {
        SetPixel(c.dc, 0, 0, m.in);
        EXPECT_EQ(c.Raw(0, 0), m.raw) << std::hex << m.in;
        EXPECT_EQ(GetNearestColor(c.dc, m.in), RawToRgb(m.raw));
    }
}

// The 236 entries exactly fill the slots that the 20 static colours leave free. Each entry is
// drawn and its raw slot read back, which shows where it was placed.
TEST(RealizePalette, GivesEveryEntryAFreeSlotSharedByEveryDc) {
    ScopedDisplay display(8);
    const LOGPALETTE lp = DistinctPalette(236);
    HPALETTE palette = CreatePalette(&lp);
    Canvas a(1, 1), b(1, 1);
    SelectPalette(a.dc, palette, FALSE);
    // Before realisation a palette index is black.
    SetPixel(a.dc, 0, 0, PALETTEINDEX(5));
    EXPECT_EQ(a.Raw(0, 0), 0u);
    // The result is the number of entries newly given a slot. That is why the repeated calls
    // further down return 0.
    EXPECT_EQ(RealizePalette(a.dc), 236u);
    std::set<uint32_t> slots;
    for (int i = 0; i < 236; ++i) {
        SetPixel(a.dc, 0, 0, PALETTEINDEX(i));
        const uint32_t slot = a.Raw(0, 0);
        EXPECT_GE(slot, 10u);
        EXPECT_LT(slot, 246u);
        EXPECT_EQ(RawToRgb(slot), EntryColour(lp, i)) << i;
        EXPECT_EQ(GetNearestColor(a.dc, PALETTEINDEX(i)), EntryColour(lp, i));
        slots.insert(slot);
    }
    // As many different slots as entries means that no two entries share one.
    EXPECT_EQ(slots.size(), 236u);
    // The same palette realised again, or in another DC, keeps its slots.
    SelectPalette(b.dc, palette, FALSE);
    EXPECT_EQ(RealizePalette(b.dc), 0u);
    EXPECT_EQ(RealizePalette(a.dc), 0u);
    SetPixel(b.dc, 0, 0, PALETTEINDEX(100));
    SetPixel(a.dc, 0, 0, PALETTEINDEX(100));
    EXPECT_EQ(a.Raw(0, 0), b.Raw(0, 0));
    // Indices beyond the palette, and plain colours, do not use its entries.
    SetPixel(a.dc, 0, 0, PALETTEINDEX(236));
    // The palette's indices run from 0 to 235, so 236 is the first one past its end and draws
    // black.
    EXPECT_EQ(a.Raw(0, 0), 0u);
    SetPixel(a.dc, 0, 0, EntryColour(lp, 100));
    // The exact colour is in the system palette at this moment, but a plain RGB value is matched
    // against the static slots alone.
    EXPECT_TRUE(a.Raw(0, 0) < 10u || a.Raw(0, 0) >= 246u);
    // The default palette holds nothing for PALETTEINDEX; deleting a selected palette fails.
    SelectPalette(b.dc, HPALETTE::From(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SetPixel(b.dc, 0, 0, PALETTEINDEX(100));
    EXPECT_EQ(b.Raw(0, 0), 0u);
    // The second DC has let the palette go but the first still holds it, so deletion has to wait
    // for the next selection.
    EXPECT_FALSE(DeleteObject(palette));
    SelectPalette(a.dc, HPALETTE::From(GetStockObject(DEFAULT_PALETTE)), FALSE);
    EXPECT_TRUE(DeleteObject(palette));
}

TEST(RealizePalette, SharesIdenticalColoursAndFallsBackToTheNearestWhenFull) {
    {
        ScopedDisplay display(8);
        LOGPALETTE lp = DistinctPalette(4);
        // Entry 2 becomes a copy of entry 0, so the four entries need only three slots, and both
        // indices must draw the same raw value.
        lp.palPalEntry[2] = lp.palPalEntry[0];
        HPALETTE palette = CreatePalette(&lp);
        Canvas c(1, 1);
        SelectPalette(c.dc, palette, FALSE);
        EXPECT_EQ(RealizePalette(c.dc), 3u);
        SetPixel(c.dc, 0, 0, PALETTEINDEX(0));
        const uint32_t first = c.Raw(0, 0);
        SetPixel(c.dc, 0, 0, PALETTEINDEX(2));
        EXPECT_EQ(c.Raw(0, 0), first);
        // A second palette keeps the first one's slots and shares its equal colour.
        LOGPALETTE other = DistinctPalette(2);
        other.palPalEntry[1] = {1, 2, 3, 0};
        HPALETTE second = CreatePalette(&other);
        Canvas d(1, 1);
        SelectPalette(d.dc, second, FALSE);
        // Entry 0 of the second palette equals entry 0 of the first and takes its slot. Only (1,
        // 2, 3) is new, so one slot is added.
        EXPECT_EQ(RealizePalette(d.dc), 1u);
        SetPixel(d.dc, 0, 0, PALETTEINDEX(0));
        EXPECT_EQ(d.Raw(0, 0), first);
        SelectPalette(c.dc, HPALETTE::From(GetStockObject(DEFAULT_PALETTE)), FALSE);
        SelectPalette(d.dc, HPALETTE::From(GetStockObject(DEFAULT_PALETTE)), FALSE);
        DeleteObject(palette);
        DeleteObject(second);
    }
    {
        // 40 reserved: 216 free, so 20 entries of a 236-entry palette share the nearest.
        ScopedDisplay display(8, 40);
        const LOGPALETTE lp = DistinctPalette(236);
        HPALETTE palette = CreatePalette(&lp);
        Canvas c(1, 1);
        SelectPalette(c.dc, palette, FALSE);
        // 256 - 40 = 216 slots are free, and entries that found one are counted. The 20 left over
        // are not.
        EXPECT_EQ(RealizePalette(c.dc), 216u);
        SetPixel(c.dc, 0, 0, PALETTEINDEX(235));
        const uint32_t slot = c.Raw(0, 0);
        // The slot chosen for the last entry is not fixed by this test. It only requires that the
        // drawn pixel and GetNearestColor agree on the colour.
        EXPECT_EQ(GetNearestColor(c.dc, PALETTEINDEX(235)), RawToRgb(slot));
        SelectPalette(c.dc, HPALETTE::From(GetStockObject(DEFAULT_PALETTE)), FALSE);
        DeleteObject(palette);
    }
}

TEST(RealizePalette, MustBeRepeatedAfterTheDisplayChanges) {
    ScopedDisplay display(8);
    const LOGPALETTE lp = DistinctPalette(3);
    HPALETTE palette = CreatePalette(&lp);
    {
        Canvas c(1, 1);
        SelectPalette(c.dc, palette, FALSE);
        EXPECT_EQ(RealizePalette(c.dc), 3u);
        SelectPalette(c.dc, HPALETTE::From(GetStockObject(DEFAULT_PALETTE)), FALSE);
    }
    // Setting a display forgets all realised slots, even when the depth is the same. Index 1
    // therefore draws black until the palette is realised again, and that call counts all 3
    // entries as new, not 0.
    ScopedDisplay again(8);
    Canvas c(1, 1);
    SelectPalette(c.dc, palette, FALSE);
    SetPixel(c.dc, 0, 0, PALETTEINDEX(1));
    EXPECT_EQ(c.Raw(0, 0), 0u);
    EXPECT_EQ(RealizePalette(c.dc), 3u);
    SelectPalette(c.dc, HPALETTE::From(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(palette);
}

// Without a system palette there are no slots to give out, so RealizePalette returns 0 and an
// index works at once. At 32 bits it shows the entry's exact colour, at 4 bits the nearest of the
// sixteen.
TEST(Palettes, OnDisplaysWithoutAPaletteIndicesTakeTheEntrysColour) {
    LOGPALETTE lp{0x300, 2, {}};
    lp.palPalEntry[0] = {10, 20, 30, 0};
    lp.palPalEntry[1] = {200, 10, 10, 0};
    struct Case {
        int bits;
        COLORREF shown0, shown1;
    };
    // At 4 bits (200, 10, 10) goes to bright red: the squared distance is 55² + 10² + 10² = 3225,
    // against 5384 for the dark red (128, 0, 0).
    for (const Case& k :
         {Case{32, RGB(10, 20, 30), RGB(200, 10, 10)}, Case{4, RGB(0, 0, 0), RGB(255, 0, 0)}}) {
        ScopedDisplay display(k.bits);
        HPALETTE palette = CreatePalette(&lp);
        Canvas c(1, 1);
        SelectPalette(c.dc, palette, FALSE);
        EXPECT_EQ(RealizePalette(c.dc), 0u);
        EXPECT_EQ(GetNearestColor(c.dc, PALETTEINDEX(0)), k.shown0);
        EXPECT_EQ(GetNearestColor(c.dc, PALETTEINDEX(1)), k.shown1);
        EXPECT_EQ(GetNearestColor(c.dc, RGB(200, 10, 10)), k.shown1);
        SelectPalette(c.dc, HPALETTE::From(GetStockObject(DEFAULT_PALETTE)), FALSE);
        // With the default palette back in the DC an index has no entry to refer to, so it is
        // black here too.
        EXPECT_EQ(GetNearestColor(c.dc, PALETTEINDEX(1)), RGB(0, 0, 0));
        DeleteObject(palette);
    }
}

TEST(CreatePalette, CopiesOneTo256EntriesAndRejectsTheRest) {
    const GdiObjectCounts before = GetGdiObjectCounts();
    LOGPALETTE lp = DistinctPalette(256);
    EXPECT_FALSE(CreatePalette(nullptr));
    // Zero, the first count above the limit and the largest value that the 16-bit field can hold.
    for (int n : {0, 257, 65535}) {
        lp.palNumEntries = static_cast<uint16_t>(n);
        EXPECT_FALSE(CreatePalette(&lp)) << n;
    }
    lp.palNumEntries = 256;
    HPALETTE full = CreatePalette(&lp);
    lp.palNumEntries = 1;
    HPALETTE one = CreatePalette(&lp);
    lp.palPalEntry[0] = {9, 9, 9, 0};  // the copy is independent of the caller's memory
    EXPECT_EQ(GetNearestPaletteIndex(one, RGB(9, 9, 9)), 0u);
    // The full palette must still have its 256 entries although the caller's count has since
    // dropped to 1. Entry 255 is (253, 127, 77), which no other entry equals, so only index 255
    // matches exactly.
    EXPECT_EQ(GetNearestPaletteIndex(full, EntryColour(DistinctPalette(256), 255)), 255u);
    EXPECT_EQ(GetGdiObjectCounts().palettes, before.palettes + 2);
    DeleteObject(full);
    DeleteObject(one);
}

// RGB(5, 5, 0) lies at 25 + 25 = 50 from both entry 0 and entry 1, and the lower index wins. Entry
// 2 repeats entry 0 and so is not returned for its own colour.
TEST(GetNearestPaletteIndex, TakesTheLeastSquaredDistanceAndTheFirstOfEquals) {
    LOGPALETTE lp{0x300, 4, {}};
    lp.palPalEntry[0] = {10, 0, 0, 0};
    lp.palPalEntry[1] = {0, 10, 0, 0};
    lp.palPalEntry[2] = {10, 0, 0, 0};
    lp.palPalEntry[3] = {200, 200, 200, 0};
    HPALETTE p = CreatePalette(&lp);
    EXPECT_EQ(GetNearestPaletteIndex(p, RGB(10, 0, 0)), 0u);
    EXPECT_EQ(GetNearestPaletteIndex(p, RGB(5, 5, 0)), 0u);  // equidistant from 0 and 1
    EXPECT_EQ(GetNearestPaletteIndex(p, RGB(0, 9, 0)), 1u);
    EXPECT_EQ(GetNearestPaletteIndex(p, RGB(255, 255, 255)), 3u);
    // A null or deleted palette gives CLR_INVALID, since 0 is a valid index.
    EXPECT_EQ(GetNearestPaletteIndex(HPALETTE(), 0), CLR_INVALID);
    DeleteObject(p);
    EXPECT_EQ(GetNearestPaletteIndex(p, 0), CLR_INVALID);
}

TEST(GetNearestColor, IsTheColourEachDepthShows) {
    struct Case {
        int bits;
        COLORREF in, shown;
    };
    // Two greys at 4 bits fall on either side of the middle between 128 and 192: 100 goes to 128,
    // while 170 is 22 from 192 and 42 from 128, so it goes to 192.
    const Case cases[] = {
        {32, RGB(1, 2, 3), RGB(1, 2, 3)},
        {4, RGB(200, 10, 10), RGB(255, 0, 0)},
        {4, RGB(100, 100, 100), RGB(128, 128, 128)},
        {4, RGB(170, 170, 170), RGB(192, 192, 192)},
        {8, RGB(160, 200, 240), RGB(166, 202, 240)},
        {8, RGB(20, 20, 20), RGB(0, 0, 0)},
    };
    for (const Case& k : cases) {
        ScopedDisplay display(k.bits);
        Canvas c(1, 1);
        EXPECT_EQ(GetNearestColor(c.dc, k.in), k.shown) << k.bits << " " << std::hex << k.in;
    }
}

}  // namespace
}  // namespace qb
