// The display test, the ramp table and colour resolution.
#include <gtest/gtest.h>

#include "render/palette.h"
#include "tests/render/render_fixture.h"

namespace qb::test {
namespace {

using PaletteTest = LinesTest;

TEST(RampTable, SevenRampsOfTheLevelsWithoutBlackOr255) {
    // The levels floor(255 k / 36), k = 1..35 without 18; grey leaves out the two darkest.
    std::vector<int> hue;
    for (int k = 1; k <= 35; ++k)
        if (k != 18)
            hue.push_back(255 * k / 36);
    const std::vector<int> grey(hue.begin() + 2, hue.end());
    const int ramps[7][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1},
                             {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};  // red, green, blue factors
    int entry = 0;
    for (int r = 0; r < 7; ++r) {
        for (int level : r == 6 ? grey : hue) {
            ASSERT_LT(entry, RampEntries);
            EXPECT_EQ(RampTable[entry][2], ramps[r][0] * level) << "entry " << entry;
            EXPECT_EQ(RampTable[entry][1], ramps[r][1] * level) << "entry " << entry;
            EXPECT_EQ(RampTable[entry][0], ramps[r][2] * level) << "entry " << entry;
            ++entry;
        }
    }
    EXPECT_EQ(entry, RampEntries);
}

struct DisplayCase {
    int bitsPerPixel, reservedEntries;
    int16_t paletteMode;
};

class PaletteModeTest : public LinesTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(PaletteModeTest, FollowsTheDisplay) {
    const DisplayCase& c = GetParam();
    Open(c.bitsPerPixel, c.reservedEntries);
    const GdiObjectCounts before = GetGdiObjectCounts();
    CreateModelPalette(window_);
    EXPECT_EQ(PaletteMode, c.paletteMode);
    EXPECT_EQ(static_cast<bool>(ModelPalette), c.paletteMode == 1);
    // The window's DC is given back and no description or other object is left over.
    GdiObjectCounts expected = before;
    expected.palettes += c.paletteMode == 1 ? 1 : 0;
    EXPECT_EQ(GetGdiObjectCounts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Displays, PaletteModeTest,
                         ::testing::Values(DisplayCase{32, 20, 2},   // direct colour
                                           DisplayCase{32, 40, 2},   // whatever the palette
                                           DisplayCase{8, 20, 1},    // 236 entries free
                                           DisplayCase{8, 21, 0},    // one too few
                                           DisplayCase{8, 128, 0},   // half reserved
                                           DisplayCase{4, 20, 0}));  // 16 colours

TEST_F(PaletteTest, TheModelPaletteHoldsTheRampTableInOrder) {
    Open(8, 20);
    StartTrace();
    CreateModelPalette(window_);
    const std::vector<std::string> trace = StopTrace();
    ASSERT_EQ(PaletteMode, 1);

    // Each entry is the nearest to its own colour, so the palette holds it at that index.
    struct Entry {
        int index, r, g, b;
    };
    for (const Entry& e :
         {Entry{0, 7, 0, 0}, Entry{17, 134, 0, 0}, Entry{33, 247, 0, 0}, Entry{135, 0, 0, 247},
          Entry{204, 21, 21, 21}, Entry{235, 247, 247, 247}})
        EXPECT_EQ(GetNearestPaletteIndex(ModelPalette, RGB(e.r, e.g, e.b)),
                  static_cast<UINT>(e.index))
            << "entry " << e.index;
    for (int i = 0; i < RampEntries; ++i) {
        const COLORREF c = RGB(RampTable[i][2], RampTable[i][1], RampTable[i][0]);
        ASSERT_EQ(GetNearestPaletteIndex(ModelPalette, c), static_cast<UINT>(i));
    }
    std::vector<std::string> creates;
    for (const std::string& line : trace)
        if (line.rfind("CreatePalette", 0) == 0)
            creates.push_back(line);
    EXPECT_EQ(creates, std::vector<std::string>{"CreatePalette 236"});
}

TEST_F(PaletteTest, ResolveColourTakesTheNearestEntryOnlyWithThePalette) {
    struct Case {
        COLORREF colour, resolved;
    };
    Open(8, 20);
    CreateModelPalette(window_);
    ASSERT_EQ(PaletteMode, 1);
    for (const Case& c : {Case{0xFF0000, PALETTEINDEX(135)},   // blue, brightest of its ramp
                          Case{0x808080, PALETTEINDEX(219)},   // grey 134
                          Case{0xFFFFFF, PALETTEINDEX(235)}})  // white: the brightest grey
        EXPECT_EQ(ResolveColour(c.colour), c.resolved) << std::hex << c.colour;

    for (int bits : {32, 4}) {
        TearDown();
        Open(bits, 20);
        CreateModelPalette(window_);
        for (COLORREF colour : {0xFF0000u, 0x808080u, 0x123456u})
            EXPECT_EQ(ResolveColour(colour), colour) << bits << " bits";
    }
}

}  // namespace
}  // namespace qb::test
