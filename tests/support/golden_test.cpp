// The golden-frame helper: recording on purpose, matching, and what a mismatch leaves behind.
#include "tests/support/golden.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qb::test {
namespace {

// Pixel i holds (8i, 40 + 8i, 80 + 8i), so neighbours differ. At 5 x 3 the largest value is 80 + 8
// * 14 = 192; from pixel 22 on, the third channel would wrap past 255.
RgbImage Gradient(int width, int height) {
    RgbImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 3; ++c)
            image.rgb.push_back(static_cast<uint8_t>(40 * c + 8 * i));
    return image;
}

TEST(Golden, RecordsOnPurposeThenMatchesAndExplainsAMismatch) {
    // The process id keeps test processes running side by side from sharing one golden file.
    const std::string name = "selftest-" + std::to_string(getpid());
    const RgbImage frame = Gradient(5, 3);

    setenv("QB_RECORD_GOLDEN", "1", 1);
    const ::testing::AssertionResult recorded = MatchesGolden(frame, name);
    // Cleared before the assertion can leave the test, since a variable left set would make later
    // comparisons record instead of compare.
    unsetenv("QB_RECORD_GOLDEN");
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(MatchesGolden(frame, name));

    RgbImage changed = frame;
    // Index (1 * 5 + 3) * 3 + 1 = 25 is the green byte of pixel 8; it goes from 104 to 105, the
    // smallest possible difference.
    changed.rgb[(1 * 5 + 3) * 3 + 1] ^= 1;  // one channel of pixel (3, 1)
    const ::testing::AssertionResult mismatch = MatchesGolden(changed, name);
    // Removed before the assertions, so a failing one leaves no stray file among the stored
    // goldens.
    std::filesystem::remove(GoldenPath(name));
    ASSERT_FALSE(mismatch);
    const std::string message = mismatch.message();
    EXPECT_NE(message.find("1 pixels differ, the first at (3, 1)"), std::string::npos) << message;
    EXPECT_NE(message.find("QB_RECORD_GOLDEN=1"), std::string::npos) << message;

    const std::string out = std::filesystem::absolute("golden-out").string() + "/" + name;
    RgbImage actual, diff;
    std::string error;
    ASSERT_TRUE(ReadPngRgb(out + ".actual.png", &actual, &error)) << error;
    ASSERT_TRUE(ReadPngRgb(out + ".diff.png", &diff, &error)) << error;
    EXPECT_NE(message.find(out + ".actual.png"), std::string::npos) << message;
    EXPECT_EQ(actual.rgb, changed.rgb);
    // The differing pixel is red; the others are the frame at a quarter of its brightness.
    for (int p = 0; p < 15; ++p) {
        // Pixel 1, for example, is (8, 48, 88) in the frame and must be (2, 12, 22) in the diff;
        // the division drops the remainder.
        const uint8_t* d = &diff.rgb[p * 3];
        const uint8_t* a = &changed.rgb[p * 3];
        if (p == 8)
            EXPECT_TRUE(d[0] == 255 && d[1] == 0 && d[2] == 0);
        else
            EXPECT_TRUE(d[0] == a[0] / 4 && d[1] == a[1] / 4 && d[2] == a[2] / 4) << p;
    }
    std::filesystem::remove(out + ".actual.png");
    std::filesystem::remove(out + ".diff.png");
}

TEST(Golden, AMissingGoldenFailsWithTheSameAdvice) {
    const ::testing::AssertionResult missing = MatchesGolden(Gradient(2, 2), "no-such-golden");
    ASSERT_FALSE(missing);
    const std::string message = missing.message();
    EXPECT_NE(message.find("missing"), std::string::npos) << message;
    EXPECT_NE(message.find("no-such-golden.actual.png"), std::string::npos) << message;
    EXPECT_NE(message.find("QB_RECORD_GOLDEN=1"), std::string::npos) << message;
    const std::string out = std::filesystem::absolute("golden-out").string() + "/no-such-golden";
    // remove only returns false for a file that doesn't exist, so the cleanup doesn't depend on
    // both images having been written.
    std::filesystem::remove(out + ".actual.png");
    std::filesystem::remove(out + ".diff.png");
}

}  // namespace
}  // namespace qb::test
