/*
 * Renders a saver frame in a headless session and compares it byte for byte with a stored PNG.
 * RenderSaverFrame prepares a scratch directory, runs the session and captures the window at the
 * last tick; MatchesGolden takes that picture and compares it or, in recording mode, stores it as
 * the new golden. A mismatch leaves the actual picture and a difference picture in golden-out and
 * names both in the failure.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/profile/profile.h"
#include "saver/frame_driver.h"
#include "tests/support/scratch.h"

namespace qb::test {

namespace fs = std::filesystem;

namespace {

// Only the exact text 1 turns recording on. An unset variable, an empty one or "true" leaves the
// comparison in force.
bool Recording() {
    const char* value = std::getenv("QB_RECORD_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

// The frame at a quarter of its brightness with every differing pixel in full red.
RgbImage DiffImage(const RgbImage& actual, const RgbImage& expected) {
    RgbImage diff = actual;
    // If the sizes disagree every pixel is marked red. The short-circuit below then also keeps
    // expected.rgb from being indexed beyond its end.
    const bool sameSize = actual.width == expected.width && actual.height == expected.height &&
                          expected.rgb.size() == actual.rgb.size();
    for (size_t p = 0; p + 2 < diff.rgb.size(); p += 3) {
        const bool differs = !sameSize || actual.rgb[p] != expected.rgb[p] ||
                             actual.rgb[p + 1] != expected.rgb[p + 1] ||
                             actual.rgb[p + 2] != expected.rgb[p + 2];
        if (differs) {
            diff.rgb[p] = 255;
            diff.rgb[p + 1] = 0;
            diff.rgb[p + 2] = 0;
        } else {
            for (size_t c = 0; c < 3; ++c)
                diff.rgb[p + c] = static_cast<uint8_t>(diff.rgb[p + c] / 4);
        }
    }
    return diff;
}

// The cast makes the product a size_t before it can overflow an int. A 160 by 120 picture needs
// 57600 bytes.
bool WellFormed(const RgbImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgb.size() == static_cast<size_t>(image.width) * image.height * 3;
}

}  // namespace

SaverFrame RenderSaverFrame(const SaverFrameRun& run) {
    SaverFrame frame;
    const ScratchDirectory dir("qb-golden");
    if (dir.path().empty())
        return frame;
    SettingsLines settings = run.settings;
    if (!run.pdbFile.empty()) {
        // The settings name the copy, so the saver reads the molecule from the scratch directory
        // and not from the caller's path.
        const fs::path copy = fs::path(dir.path()) / fs::path(run.pdbFile).filename();
        std::error_code error;
        if (!fs::copy_file(run.pdbFile, copy, error))
            return frame;
        settings.emplace_back("分子選択", "1");
        settings.emplace_back("pdbfile", copy.string());
    }
    if (!WriteSaverSettings(dir.path(), settings))
        return frame;

    // Clears what an earlier run left in the process. The same call at the end does this for
    // whatever runs next.
    ResetSaverProcess();
    HeadlessSessionOptions options;
    options.procedure = SCREENSAVERPROC;
    options.width = run.width;
    options.height = run.height;
    options.depth = run.depth;
    options.windowsDirectory = dir.path();
    options.startSeconds = run.startSeconds;
    options.ticks = run.ticks;
    options.trace = run.trace;
    options.boxAnswers = run.boxAnswers;
    options.afterTick = [&](HWND window, int tick) {
        // The capture comes before the caller's own callback, so nothing that callback does to the
        // window can show in the picture. With zero ticks no capture takes place.
        if (tick == run.ticks)
            frame.ran = CaptureWindowRgb(window, &frame.image);
        if (run.afterTick)
            run.afterTick(window, tick);
        return true;
    };
    frame.session = RunHeadlessSession(options);
    // A good capture is not enough: the session must also report exactly the number of ticks asked
    // for.
    frame.ran = frame.ran && frame.session.ticksRun == run.ticks;
    // The scratch directory goes away when this function returns, so the setting must not keep
    // pointing at it.
    SetWindowsDirectory("");
    ResetSaverProcess();
    return frame;
}

std::string GoldenPath(const std::string& name) {
    return std::string(QB_TEST_DIR) + "/render/golden/" + name + ".png";
}

::testing::AssertionResult MatchesGolden(const RgbImage& frame, const std::string& name) {
    const std::string golden = GoldenPath(name);
    // Stands before the recording branch, so that an empty or malformed picture can never
    // overwrite a golden file.
    if (!WellFormed(frame))
        return ::testing::AssertionFailure() << "no frame to compare with " << golden;
    std::string error;
    if (Recording()) {
        if (!WritePngRgb(golden, frame.width, frame.height, frame.rgb.data(), &error))
            return ::testing::AssertionFailure() << "cannot record " << golden << ": " << error;
        return ::testing::AssertionSuccess() << "recorded " << golden;
    }

    RgbImage expected;
    std::string problem;
    // The checks go from coarse to fine, and the pixel loop is reached only when width and height
    // agree.
    if (!ReadPngRgb(golden, &expected, &error)) {
        problem = "golden frame missing or unreadable (" + error + ")";
    } else if (expected.width != frame.width || expected.height != frame.height) {
        std::ostringstream text;
        text << "size " << frame.width << "x" << frame.height << " differs from the golden "
             << expected.width << "x" << expected.height;
        problem = text.str();
    } else if (expected.rgb != frame.rgb) {
        size_t differing = 0, first = 0;
        for (size_t p = 0; p < frame.rgb.size(); p += 3) {
            if (frame.rgb[p] != expected.rgb[p] || frame.rgb[p + 1] != expected.rgb[p + 1] ||
                frame.rgb[p + 2] != expected.rgb[p + 2]) {
                // Only the first difference sets the position, as a pixel index and not a byte
                // offset. At a width of 160, byte 1446 is pixel 482, reported as (2, 3).
                if (differing++ == 0)
                    first = p / 3;
            }
        }
        std::ostringstream text;
        text << differing << " pixels differ, the first at (" << first % frame.width << ", "
             << first / frame.width << ")";
        problem = text.str();
    } else {
        return ::testing::AssertionSuccess();
    }

    // The absolute path makes the message usable from any directory. A failure to create the
    // directory is passed over here, because the writes below would then fail and report it.
    const fs::path outDir = fs::absolute("golden-out");
    std::error_code ignored;
    fs::create_directories(outDir, ignored);
    const std::string actualPath = (outDir / (name + ".actual.png")).string();
    const std::string diffPath = (outDir / (name + ".diff.png")).string();
    const RgbImage diff = DiffImage(frame, expected);
    std::string writeError;
    const bool wroteActual =
        WritePngRgb(actualPath, frame.width, frame.height, frame.rgb.data(), &writeError);
    const bool wroteDiff =
        WritePngRgb(diffPath, diff.width, diff.height, diff.rgb.data(), &writeError);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << name << ": " << problem << "\n  golden: " << golden;
    failure << "\n  actual: " << (wroteActual ? actualPath : "not written (" + writeError + ")");
    failure << "\n  diff:   " << (wroteDiff ? diffPath : "not written (" + writeError + ")");
    failure << "\n  If the change is intended, re-record with QB_RECORD_GOLDEN=1 in the "
               "environment and review the new golden files before committing them.";
    return failure;
}

}  // namespace qb::test
