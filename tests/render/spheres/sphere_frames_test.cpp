// Whole saver runs in the ball-and-stick and shaded-stick modes: the fallback when the sphere
// images cannot be built, the objects left after the run, and golden frames on every display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/sphere_sprites.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"
#include "tests/render/render_fixture.h"
#include "tests/support/golden.h"

namespace qb::test {
namespace {

const std::string kFifteenElements =
    std::string(QB_TEST_DIR) + "/render/spheres/fifteen_elements.pdb";

// Copies of the BackBuffer to the window: one per frame drawn.
size_t PresentedFrames(const std::vector<std::string>& trace) {
    size_t frames = 0;
    for (const auto& call : TracedCalls(trace, "BitBlt"))
        if (HexWord(call.back()) == SRCCOPY)
            ++frames;
    return frames;
}

// Pixels that are not the black background.
size_t DrawnPixels(const RgbImage& image) {
    size_t drawn = 0;
    for (size_t p = 0; p + 2 < image.rgb.size(); p += 3)
        drawn += (image.rgb[p] | image.rgb[p + 1] | image.rgb[p + 2]) != 0 ? 1 : 0;
    return drawn;
}

struct FallbackCase {
    int mode, fallback;
};

class SpriteFallbackTest : public ::testing::TestWithParam<FallbackCase> {};

// Fifteen distinct elements: the build fails with one box, ticks that come while the box is
// open draw nothing and start nothing, and every frame is the simpler mode's frame.
TEST_P(SpriteFallbackTest, FifteenElementsFallBackFromTheFirstFrame) {
    const FallbackCase& c = GetParam();
    SaverFrameRun run;
    run.settings = {{"表示モード", std::to_string(c.mode)}, {"結合", "2"}};
    run.pdbFile = kFifteenElements;
    run.width = 320;
    run.height = 240;
    run.ticks = 2;
    run.boxAnswers = {{3, IDOK}};
    int16_t modeSeen = 0, spritesSeen = -1;
    int32_t setAside = -1;
    run.afterTick = [&](HWND, int tick) {
        if (tick != 1)
            return;
        modeSeen = SaverSettings.DisplayMode;
        spritesSeen = SpriteCount;
        setAside = FrameDriver.TicksSetAside;
    };
    MemoryTrace sink;
    run.trace = sink.file();
    const SaverFrame failed = RenderSaverFrame(run);
    ASSERT_TRUE(failed.ran);
    const std::vector<std::string> trace = sink.Lines();

    ASSERT_EQ(failed.session.boxes.size(), 1u);
    const HeadlessBox& box = failed.session.boxes[0];
    EXPECT_EQ(box.text, "Too Many Atom Types !");
    EXPECT_FALSE(box.hasCaption);
    EXPECT_EQ(box.type, MB_OK);
    EXPECT_EQ(box.ticksWhileOpen, 3);
    EXPECT_EQ(failed.session.beeps, std::vector<UINT>{0});
    EXPECT_EQ(setAside, 3);
    EXPECT_EQ(PresentedFrames(trace), 2u);
    EXPECT_EQ(modeSeen, c.fallback);
    EXPECT_EQ(spritesSeen, 0);
    EXPECT_EQ(failed.session.countsAfter, failed.session.countsBefore);

    SaverFrameRun plain = run;
    plain.settings = {{"表示モード", std::to_string(c.fallback)}, {"結合", "2"}};
    plain.boxAnswers.clear();
    plain.trace = nullptr;
    plain.afterTick = nullptr;
    const SaverFrame simple = RenderSaverFrame(plain);
    ASSERT_TRUE(simple.ran);
    EXPECT_TRUE(simple.session.boxes.empty());
    EXPECT_GT(DrawnPixels(simple.image), 1000u);
    EXPECT_TRUE(failed.image.rgb == simple.image.rgb) << "mode " << c.mode;
}

INSTANTIATE_TEST_SUITE_P(Modes, SpriteFallbackTest,
                         ::testing::Values(FallbackCase{4, 3}, FallbackCase{5, 3},
                                           FallbackCase{6, 3}, FallbackCase{7, 2}));

// The golden frames: each mode on each display for the demonstration molecule and two real
// files, after three ticks turning about x and y. Each run leaves no object behind, and the
// frames in between create only objects they delete.
struct GoldenCase {
    const char* molecule;  // "demo" or a file of tests/data/pdb
    int mode;
    int depth;
};

std::string GoldenName(const GoldenCase& c) {
    return std::string("spheres-") + c.molecule + "-mode" + std::to_string(c.mode) + "-" +
           std::to_string(c.depth);
}

class SphereGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(SphereGoldenTest, MatchesTheGoldenFrame) {
    const GoldenCase& c = GetParam();
    SaverFrameRun run;
    run.settings = {{"表示モード", std::to_string(c.mode)}, {"Ｙ軸回転", "1"}};
    if (std::string(c.molecule) != "demo")
        run.pdbFile = std::string(QB_DATA_DIR) + "/pdb/" + c.molecule + ".pdb";
    run.depth = c.depth;
    run.width = 320;
    run.height = 240;
    run.ticks = 3;
    int16_t mode = 0;
    run.afterTick = [&](HWND, int) { mode = SaverSettings.DisplayMode; };
    const SaverFrame frame = RenderCheckingObjects(run);
    ASSERT_TRUE(frame.ran);
    EXPECT_EQ(mode, c.mode);  // the images were built
    EXPECT_TRUE(frame.session.boxes.empty());
    EXPECT_TRUE(MatchesGolden(frame.image, GoldenName(c)));
}

std::vector<GoldenCase> GoldenCases() {
    std::vector<GoldenCase> cases;
    for (const char* molecule : {"demo", "borneol", "bucky"})
        for (int mode : {3, 4, 5, 7})
            for (int depth : {32, 8, 4})
                cases.push_back({molecule, mode, depth});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Frames, SphereGoldenTest, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& info) {
                             return CaseName(GoldenName(info.param).substr(8));
                         });

}  // namespace
}  // namespace qb::test
