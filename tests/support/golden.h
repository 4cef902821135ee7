// Golden frames: a saver run rendered headless, compared byte for byte with a stored PNG.
//
// RenderSaverFrame writes the given settings as "control.ini" into a fresh temporary Windows
// directory, runs SCREENSAVERPROC in a headless session on the chosen display and returns the
// window's client area (as RGB) after the last tick. The program's state is reset before and
// after the run.
//
// MatchesGolden compares a frame with tests/render/golden/<name>.png. On a mismatch, and when
// the golden file is missing or unreadable, it writes the actual frame and a diff image (the
// differing pixels in red over a dimmed copy of the frame) into golden-out/ under the working
// directory (the build folder), and its failure message names both files and says how to
// re-record on purpose: with QB_RECORD_GOLDEN=1 in the environment, golden files are written
// from the actual frames instead of compared.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_session.h"
#include "platform/headless/png_io.h"
#include "tests/support/scratch.h"

namespace qb::test {

struct SaverFrameRun {
    // Keys and values of section "ScreenSaver.QUILLORBAN", in file order (UTF-8).
    SettingsLines settings;
    // When set, this file is copied into the Windows directory and chosen as the PDB file
    // ("分子選択" 1, "pdbfile" the copy), so its path stays short.
    std::string pdbFile;
    int depth = 32;  // 32, 8 or 4 bits per pixel
    int width = 160, height = 120;
    int ticks = 1;
    int64_t startSeconds = 0;
    std::FILE* trace = nullptr;                 // gdi trace sink for the whole run, or none
    std::vector<HeadlessBoxAnswer> boxAnswers;  // the scripted user's answers, in box order
    // Called after every tick (1, 2, ...), while the window still exists (e.g. to look at the
    // model the frame was drawn from).
    std::function<void(HWND window, int tick)> afterTick;
};

struct SaverFrame {
    bool ran = false;  // the window was created and every tick came
    RgbImage image;    // the client area after the last tick
    HeadlessSessionResult session;
};

SaverFrame RenderSaverFrame(const SaverFrameRun& run);

// The golden file's path for name ("lines-demo-mode1-32" → .../tests/render/golden/...png).
std::string GoldenPath(const std::string& name);
// Byte-for-byte comparison with the golden file of name; see above for what a failure leaves.
::testing::AssertionResult MatchesGolden(const RgbImage& frame, const std::string& name);

}  // namespace qb::test
