// Whole saver frames of the line-drawing modes: the drawing calls checked against the model
// they were drawn from, and golden frames on each display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/model_fitting.h"
#include "model/element_table.h"
#include "model/molecule_model.h"
#include "render/palette.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"
#include "tests/render/render_fixture.h"
#include "tests/support/golden.h"

namespace qb::test {
namespace {

// Renders whole frames through the saver's own frame driver and checks them in two ways. For
// traced runs, a callback on the last tick rebuilds the expected lines from the model state still
// held in the globals, and these are compared with the pen and line calls recorded for that same
// tick. For image runs, the finished pixels are checked for their set of colours or matched with a
// stored picture. Tests that look inside a frame assert first that it ran, so that an empty result
// cannot pass for a good one.
const std::string kBorneol = std::string(QB_DATA_DIR) + "/pdb/borneol.pdb";

// The lines a frame must draw, worked out here from the model the frame was drawn from, with
// the projection and the split written out afresh.
std::vector<TracedLine> ExpectedLines(int mode, COLORREF mono) {
    // As a double, the scale makes each product below a double too: 0.7f * 10 is 6.99999988 and
    // truncates to 6, where a float product would round to 7 and move the line by a pixel.
    const double scale = ViewScale;
    const int w = FrameDriver.ClientWidth, h = FrameDriver.ClientHeight;
    const int width = SaverSettings.BondWidth;
    auto sx = [&](const AtomRecord& a) {
        // Truncation comes before the centre is added, so fractions go toward the middle of the
        // window: -3.5 in a window 65 wide gives 32 - 3 = 29.
        return static_cast<int>(std::trunc(a.x * scale)) + w / 2;
    };
    auto sy = [&](const AtomRecord& a) {
        return static_cast<int>(std::trunc(-(a.y * scale))) + h / 2;
    };
    auto r = [&](const AtomRecord& a) {
        // Radii are cut to whole pixels before the split. The 64-bit type keeps the products below
        // from overflowing, and no 16-bit wrapping is imitated, so the list matches the drawing
        // code only for coordinates within that range.
        return static_cast<int64_t>(std::trunc(ElementTable.radius[a.element] * scale));
    };
    std::vector<TracedLine> lines;
    const AtomRecord* atoms = MoleculeModel.ViewAtoms;
    for (int i = 0; i < MoleculeModel.AtomCount; ++i) {
        // Starting at i + 1 meets each pair once and never pairs an atom with itself. The line
        // starts at the atom earlier in ViewAtoms; the order matters because the lists are
        // compared element by element.
        for (int j = i + 1; j < MoleculeModel.AtomCount; ++j) {
            // Bonds are looked up by atom number, counted from 1, and not by position in
            // ViewAtoms, which is in depth order. Codes other than 1 draw nothing.
            if (GetBond(atoms[i].number - 1, atoms[j].number - 1) != 1)
                continue;
            const int x1 = sx(atoms[i]), y1 = sy(atoms[i]), x2 = sx(atoms[j]), y2 = sy(atoms[j]);
            if (mode == 1) {
                lines.push_back({x1, y1, x2, y2, width, mono});
                continue;
            }
            const int64_t ri = r(atoms[i]), sum = ri + r(atoms[j]);
            // Two radii of 0 leave no ratio to split at and would divide by zero. Mode 2 leaves
            // such a bond out, while mode 1 has already drawn it above.
            if (sum == 0)
                continue;
            // Multiplying before dividing keeps the ratio in whole numbers: from x 12 to 52 with
            // radii 7 and 3, 7 * 40 / 10 = 28 puts the split at 40.
            const int mx = x1 + static_cast<int>(ri * (x2 - x1) / sum);
            const int my = y1 + static_cast<int>(ri * (y2 - y1) / sum);
            // Both halves share the split point, so they meet without a gap. The colours come
            // straight from the table, without ResolveColour, so they equal the traced pens only
            // where no palette is in use.
            lines.push_back({x1, y1, mx, my, width, ElementTable.colour[atoms[i].element]});
            lines.push_back({mx, my, x2, y2, width, ElementTable.colour[atoms[j].element]});
        }
    }
    return lines;
}

// The trace lines of one tick: from "# tick N" to the next comment.
std::vector<std::string> TickTrace(const std::vector<std::string>& trace, int tick) {
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : trace) {
        if (line.rfind("# ", 0) == 0) {
            // The whole line must match, so tick 1 does not also pick up "# tick 10". Any other
            // comment line ends the section.
            inside = line == "# tick " + std::to_string(tick);
            continue;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

struct TracedRun {
    SaverFrame frame;
    std::vector<std::string> trace;
    std::vector<TracedLine> expected;  // worked out from the model of the last tick
    int atomCount = 0;
};

// The run is taken by value because its trace and afterTick are replaced here. The callback holds
// references to this copy and to the result, so both must outlive RenderSaverFrame, as they do.
TracedRun RunTraced(SaverFrameRun run, int mode, COLORREF mono = 0x00FFFFFF) {
    TracedRun result;
    MemoryTrace sink;
    run.trace = sink.file();
    run.afterTick = [&](HWND, int tick) {
        // Only the last tick is kept, so a caller must compare with TickTrace for run.ticks and no
        // other tick.
        if (tick == run.ticks) {
            result.expected = ExpectedLines(mode, mono);
            result.atomCount = MoleculeModel.AtomCount;
        }
    };
    result.frame = RenderSaverFrame(run);
    result.trace = sink.Lines();
    return result;
}

TEST(LineFrames, EachDrawnLineIsTheBondOfTheModelInBothModes) {
    for (int mode : {1, 2}) {
        for (const std::string& pdb : {std::string(), kBorneol}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (pdb.empty() ? " demo" : " " + pdb));
            SaverFrameRun run;
            run.settings = {{"表示モード", std::to_string(mode)}, {"Ｙ軸回転", "1"}, {"結合", "2"}};
            run.pdbFile = pdb;
            run.ticks = 3;
            const TracedRun traced = RunTraced(run, mode);
            ASSERT_TRUE(traced.frame.ran);
            // With no atoms both lists would be empty and compare equal.
            ASSERT_GT(traced.atomCount, 0);
            const std::vector<TracedLine> drawn = TracedLines(TickTrace(traced.trace, 3));
            // The demonstration molecule has 17 bonds, so mode 1 draws 17 lines, mode 2 34.
            if (pdb.empty()) {
                EXPECT_EQ(drawn.size(), mode == 1 ? 17u : 34u);
            }
            EXPECT_EQ(drawn, traced.expected);
            EXPECT_EQ(traced.frame.session.countsAfter, traced.frame.session.countsBefore);
        }
    }
}

TEST(LineFrames, AFrameLeavesNoObjectAlive) {
    SaverFrameRun run;
    run.settings = {{"表示モード", "2"}};
    // At 8 bits the model palette is created; a direct-colour display would have none to count.
    run.depth = 8;
    run.ticks = 3;
    std::vector<GdiObjectCounts> counts;
    RenderCheckingObjects(run, &counts);
    // What stays between frames is the set-up: the palette, and no pen.
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].pens, 0);
    EXPECT_EQ(counts[0].palettes, 1);
}

TEST(LineFrames, ThePaletteIsRealisedInTheWindowThenTheBackBufferOnce) {
    SaverFrameRun run;
    run.settings = {{"表示モード", "1"}};
    run.depth = 8;
    run.ticks = 2;
    const TracedRun traced = RunTraced(run, 1);
    ASSERT_TRUE(traced.frame.ran);
    std::vector<std::string> calls;
    for (const std::string& line : traced.trace) {
        // A blank line has no words, so the first one is taken only after the check.
        const std::string name = Words(line).empty() ? "" : Words(line)[0];
        if (name == "CreatePalette" || name == "SelectPalette" || name == "RealizePalette" ||
            name == "CreateCompatibleDC")
            calls.push_back(name);
    }
    // The second tick adds nothing to this list: a palette selected or realised again for each
    // frame would show up as extra calls.
    const std::vector<std::string> expected = {"CreatePalette", "CreateCompatibleDC",
                                               "SelectPalette", "RealizePalette",
                                               "SelectPalette", "RealizePalette"};
    EXPECT_EQ(calls, expected);
    // Mode 1 pens are the palette's brightest grey: white has no entry of its own.
    const std::vector<TracedLine> drawn = TracedLines(TickTrace(traced.trace, 2));
    // Without a line the loop below would check nothing and pass.
    ASSERT_FALSE(drawn.empty());
    for (const TracedLine& line : drawn)
        EXPECT_EQ(line.colour, PALETTEINDEX(235));
}

// The colours of a frame above its bottom row (which frames never draw).
std::set<uint32_t> FrameColours(const RgbImage& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y + 1 < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Pixels are three bytes each, red first, with no padding between rows: in an image 64
            // wide, x 2 of row 1 starts at byte (64 + 2) * 3 = 198.
            const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            // Packed as 0xRRGGBB, the reverse of a COLORREF, which has red in its lowest byte.
            colours.insert(static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        }
    return colours;
}

TEST(LineFrames, MonoLinesContrastWithTheBackgroundOnEveryDisplay) {
    struct Case {
        int depth;
        bool invert;
        uint32_t background, line;  // 0xRRGGBB as the user sees them
    };
    // With the palette, white and black become its nearest entries: the brightest grey and
    // the darkest red (the first of the darkest entries).
    for (const Case& c : {Case{32, false, 0x000000, 0xFFFFFF}, Case{32, true, 0xFFFFFF, 0x000000},
                          Case{8, false, 0x000000, 0xF7F7F7}, Case{8, true, 0xFFFFFF, 0x070000},
                          Case{4, false, 0x000000, 0xFFFFFF}, Case{4, true, 0xFFFFFF, 0x000000}}) {
        SCOPED_TRACE(std::to_string(c.depth) + (c.invert ? " bits, white" : " bits, black"));
        SaverFrameRun run;
        run.settings = {{"表示モード", "1"}, {"背景", c.invert ? "1" : "0"}};
        run.depth = c.depth;
        const SaverFrame frame = RenderSaverFrame(run);
        ASSERT_TRUE(frame.ran);
        // Equality of the sets demands that both colours appear and that no third one does.
        EXPECT_EQ(FrameColours(frame.image), (std::set<uint32_t>{c.background, c.line}));
        // The set cannot tell line from background: at 32 bits it is the same for both settings.
        // The top left pixel decides, and its red byte is enough, being 0x00 or 0xFF.
        const uint8_t* corner = frame.image.rgb.data();
        EXPECT_EQ(corner[0], c.background >> 16) << "background";
    }
}

TEST(LineFrames, ColourLinesOnThePaletteDisplayShowOnlyPaletteEntries) {
    SaverFrameRun run;
    run.settings = {{"表示モード", "2"}};
    run.depth = 8;
    const SaverFrame frame = RenderSaverFrame(run);
    ASSERT_TRUE(frame.ran);
    // Black has to be added by hand, since the ramp table has no black entry.
    std::set<uint32_t> entries = {0x000000};  // the background
    // Table entries are stored blue, green, red, hence the reversed indices.
    for (int i = 0; i < RampEntries; ++i)
        entries.insert(static_cast<uint32_t>(RampTable[i][2]) << 16 | RampTable[i][1] << 8 |
                       RampTable[i][0]);
    const std::set<uint32_t> shown = FrameColours(frame.image);
    // More than two colours means at least two besides the background; a single-colour picture
    // could otherwise pass the check below.
    EXPECT_GT(shown.size(), 2u);
    for (uint32_t colour : shown)
        EXPECT_TRUE(entries.count(colour)) << std::hex << colour;
}

// Golden frames: both modes, the demonstration molecule and a real file, on every display.
using GoldenCase = std::tuple<int, bool, int>;  // mode, borneol, depth

class LineGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(LineGoldenTest, MatchesTheStoredFrame) {
    const auto [mode, borneol, depth] = GetParam();
    SaverFrameRun run;
    run.settings = {{"表示モード", std::to_string(mode)}, {"Ｙ軸回転", "1"}, {"結合", "3"}};
    if (borneol)
        run.pdbFile = kBorneol;
    run.depth = depth;
    run.ticks = 3;
    const SaverFrame frame = RenderCheckingObjects(run);
    ASSERT_TRUE(frame.ran);
    // Gives names such as "lines-borneol-mode2-8". The stored picture is found by this name, so
    // changing its form means renaming the stored frames as well.
    const std::string name = "lines-" + std::string(borneol ? "borneol" : "demo") + "-mode" +
                             std::to_string(mode) + "-" + std::to_string(depth);
    EXPECT_TRUE(MatchesGolden(frame.image, name));
}

// Two modes, two molecules and three depths make 12 cases.
INSTANTIATE_TEST_SUITE_P(Frames, LineGoldenTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Bool(),
                                            ::testing::Values(32, 8, 4)),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so this cannot reuse the golden name with its
                             // hyphens.
                             return "mode" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_borneol_" : "_demo_") +
                                    std::to_string(std::get<2>(info.param));
                         });

// The background is not part of GoldenCase, so this case stands alone, and "white" in its name
// keeps it apart from the frames of the suite above.
TEST(LineGolden, InvertedBackground) {
    SaverFrameRun run;
    run.settings = {{"表示モード", "1"}, {"背景", "1"}, {"結合", "3"}};
    const SaverFrame frame = RenderSaverFrame(run);
    ASSERT_TRUE(frame.ran);
    EXPECT_TRUE(MatchesGolden(frame.image, "lines-demo-mode1-white-32"));
}

}  // namespace
}  // namespace qb::test
