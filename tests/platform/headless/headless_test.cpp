// The headless back end: its virtual clock, PNG files, and the session that runs a window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/headless/headless_session.h"
#include "platform/headless/png_io.h"
#include "tests/support/scratch.h"

namespace qb {
namespace {

using test::ScratchDirectory;

// What one WM_TIMER saw: the tick count in milliseconds and the clock in whole seconds.
struct TickRecord {
    uint32_t ms;
    int64_t seconds;
};
// Global because ClockProc is a plain function with no way to capture a test's locals. It outlives
// a session, so tests clear it before running one; stale entries would also shift the column
// ClockProc paints.
std::vector<TickRecord> g_ticks;

// Sets a 250 ms timer and, on every tick, notes the clock and paints one more column white.
LRESULT ClockProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CREATE)
        SetTimer(window, 1, 250, nullptr);
    if (message == WM_TIMER) {
        // Recorded before painting, so size() - 1 is the zero-based column: the first tick paints
        // column 0, the third column 2.
        g_ticks.push_back(TickRecord{GetTickCount(), GetClockSeconds()});
        const HDC dc = GetDC(window);
        PatBlt(dc, static_cast<int>(g_ticks.size()) - 1, 0, 1, 2, WHITENESS);
        ReleaseDC(window, dc);
    }
    // Posts the quit message once the window is being destroyed, which ends its message loop.
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return 0;
}

// A session of ClockProc in a width x height window for the given ticks.
HeadlessSessionOptions ClockSession(int width, int height, int ticks) {
    // Fields not set here, such as startSeconds, trace and afterTick, keep their defaults until a
    // test fills them in.
    HeadlessSessionOptions options;
    options.procedure = &ClockProc;
    options.width = width;
    options.height = height;
    options.ticks = ticks;
    return options;
}

// Runs the same session twice and compares both with fixed values, so any leak of real time into
// the clock shows up.
TEST(HeadlessClockTest, TicksAndSecondsAreTheSameOnEveryRun) {
    std::vector<std::vector<std::pair<uint32_t, int64_t>>> runs;
    for (int run = 0; run < 2; ++run) {
        g_ticks.clear();
        HeadlessSessionOptions options = ClockSession(8, 2, 6);
        // Seconds are the start plus the whole seconds elapsed: 750 ms still reads 1700000000,
        // while 1000 to 1500 ms read 1700000001.
        options.startSeconds = 1700000000;
        const HeadlessSessionResult r = RunHeadlessSession(options);
        EXPECT_EQ(r.ticksRun, 6);
        std::vector<std::pair<uint32_t, int64_t>> seen;
        for (const TickRecord& t : g_ticks)
            seen.emplace_back(t.ms, t.seconds);
        runs.push_back(seen);
    }
    const std::vector<std::pair<uint32_t, int64_t>> expected{
        {250, 1700000000},  {500, 1700000000},  {750, 1700000000},
        {1000, 1700000001}, {1250, 1700000001}, {1500, 1700000001}};
    EXPECT_EQ(runs[0], expected);
    EXPECT_EQ(runs[1], expected);
}

TEST(HeadlessClockTest, SecondsSaturateInsteadOfOverflowing) {
    // One second below the maximum, so adding 5 seconds would overflow; the clock must stop at the
    // maximum instead.
    HeadlessBackend backend(std::numeric_limits<int64_t>::max() - 1);
    EXPECT_EQ(backend.NowSeconds(), std::numeric_limits<int64_t>::max() - 1);
    backend.AdvanceClock(5000);
    EXPECT_EQ(backend.NowSeconds(), std::numeric_limits<int64_t>::max());
    HeadlessBackend early(-100);
    // Part seconds are dropped: 1999 ms count as 1 second, and -100 becomes -99.
    early.AdvanceClock(1999);
    EXPECT_EQ(early.NowSeconds(), -99);
}

// The deadline passed to WaitForInput is an absolute time on the virtual clock, not a duration.
// The steps share one backend, so each starts from the time the previous one left.
TEST(HeadlessClockTest, WaitingJumpsToTheDeadlineOrTheNextInput) {
    HeadlessBackend backend;
    InputEvent e{};
    EXPECT_FALSE(backend.WaitForInput(UINT64_MAX, &e));  // nothing scripted: no wait at all
    EXPECT_EQ(backend.NowMilliseconds(), 0u);
    backend.QueueInputAt(300, InputEvent{HWND(), WM_KEYDOWN, 1, 0});
    backend.QueueInputAt(300, InputEvent{HWND(), WM_KEYDOWN, 2, 0});
    // The deadline comes before the events at 300, so the clock moves to 100 and nothing is
    // delivered.
    EXPECT_FALSE(backend.WaitForInput(100, &e));
    EXPECT_EQ(backend.NowMilliseconds(), 100u);
    // Here the event comes first, so the clock stops at its time, 300, and not at the deadline,
    // 400.
    ASSERT_TRUE(backend.WaitForInput(400, &e));
    EXPECT_EQ(e.wParam, 1u);  // equal times keep their order
    EXPECT_EQ(backend.NowMilliseconds(), 300u);
    ASSERT_TRUE(backend.WaitForInput(UINT64_MAX, &e));
    EXPECT_EQ(e.wParam, 2u);
    // The clock already stands at 300 and must not run back to 5; even a deadline of 0 delivers
    // the event.
    backend.QueueInputAt(5, InputEvent{});  // in the past: delivered now
    ASSERT_TRUE(backend.WaitForInput(0, &e));
    EXPECT_EQ(backend.NowMilliseconds(), 300u);
}

TEST(HeadlessSessionTest, TracesTicksAndDestructionAndReportsTheCounts) {
    const ScratchDirectory dir("qb_headless");
    const std::string tracePath = dir / "trace.txt";
    std::FILE* trace = std::fopen(tracePath.c_str(), "w");
    ASSERT_NE(trace, nullptr);
    g_ticks.clear();
    std::vector<int> callbacks;
    HeadlessSessionOptions options = ClockSession(8, 2, 2);
    options.trace = trace;
    // Called with a tick number that starts at 1; returning true lets the run go on.
    options.afterTick = [&](HWND window, int tick) {
        EXPECT_TRUE(IsWindow(window));
        callbacks.push_back(tick);
        return true;
    };
    const HeadlessSessionResult r = RunHeadlessSession(options);
    // Closing flushes what is still buffered, so it must come before the file is read back.
    std::fclose(trace);
    EXPECT_TRUE(r.created);
    EXPECT_EQ(callbacks, (std::vector<int>{1, 2}));
    // The run ended by reaching its two ticks, not because the window closed itself.
    EXPECT_FALSE(r.endedByWindow);
    EXPECT_EQ(r.countsBefore, r.countsAfter);

    std::vector<std::string> lines;
    std::FILE* in = std::fopen(tracePath.c_str(), "r");
    char buffer[256];
    // fgets keeps the newline, which is why the expected strings below end in \n.
    while (std::fgets(buffer, sizeof buffer, in))
        lines.emplace_back(buffer);
    std::fclose(in);
    // Each tick's calls follow its marker; the destruction's follow "# destroy".
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> comments;
    for (const std::string& l : lines) {
        if (l[0] == '#')
            comments.push_back(l);
    }
    EXPECT_EQ(comments, (std::vector<std::string>{"# tick 1\n", "# tick 2\n", "# destroy\n"}));
    // ClockProc makes no drawing call on WM_DESTROY, so nothing follows the marker.
    EXPECT_EQ(lines.back(), "# destroy\n");
    const auto tick1 = std::find(lines.begin(), lines.end(), "# tick 1\n");
    ASSERT_NE(tick1, lines.end());
    // rfind with position 0 tests for a prefix, which leaves the handle number open. The three
    // lines are ClockProc's calls in order.
    EXPECT_EQ(tick1[1].rfind("GetDC h", 0), 0u) << tick1[1];
    EXPECT_EQ(tick1[2].rfind("PatBlt ", 0), 0u) << tick1[2];
    EXPECT_EQ(tick1[3].rfind("ReleaseDC h", 0), 0u) << tick1[3];
}

TEST(HeadlessSessionTest, ACallbackCanStopTheRun) {
    g_ticks.clear();
    HeadlessSessionOptions options = ClockSession(4, 4, 10);
    // Returns false on tick 3, and that tick still counts: ticksRun is 3 of the 10 asked for.
    options.afterTick = [](HWND, int tick) { return tick < 3; };
    const HeadlessSessionResult r = RunHeadlessSession(options);
    EXPECT_TRUE(r.stoppedByCallback);
    EXPECT_EQ(r.ticksRun, 3);
}

TEST(HeadlessSessionTest, AWindowWithoutATimerEndsTheRunInsteadOfHanging) {
    HeadlessSessionOptions options;
    // This procedure sets no timer and no input is scripted, so no tick can ever come due. The
    // session must give up with 0 of its 5 ticks run.
    options.procedure = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    options.width = 4;
    options.height = 4;
    options.ticks = 5;
    const HeadlessSessionResult r = RunHeadlessSession(options);
    EXPECT_TRUE(r.created);
    EXPECT_EQ(r.ticksRun, 0);
}

TEST(PngTest, AWindowWrittenReadsBackPixelForPixel) {
    const ScratchDirectory dir("qb_headless");
    g_ticks.clear();
    HeadlessSessionOptions options = ClockSession(5, 2, 3);
    std::string error;
    options.afterTick = [&](HWND window, int tick) {
        // The result of the write doubles as the callback's answer, so a failure on frame 1 stops
        // the run with ticksRun at 1 and the assertion below prints the error.
        return WriteWindowPng(window, dir / ("frame-" + std::to_string(tick) + ".png"), &error);
    };
    ASSERT_EQ(RunHeadlessSession(options).ticksRun, 3) << error;
    EXPECT_EQ(dir.Names().size(), 3u);  // no temporary file left behind

    RgbImage image;
    ASSERT_TRUE(ReadPngRgb(dir / "frame-3.png", &image, &error)) << error;
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 2);
    // Three ticks painted columns 0..2 white; columns 3 and 4 stay black.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            const uint8_t v = x < 3 ? 255 : 0;
            // Rows are packed without padding, three bytes to a pixel: (3, 1) starts at (1 * 5 +
            // 3) * 3 = 24.
            const size_t i = (static_cast<size_t>(y) * 5 + x) * 3;
            EXPECT_EQ(image.rgb[i], v) << x << "," << y;
            EXPECT_EQ(image.rgb[i + 1], v);
            EXPECT_EQ(image.rgb[i + 2], v);
        }
    }
}

// Writes one good file, then provokes failures of different kinds; the directory and the file's
// pixels must come through unchanged.
TEST(PngTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    const ScratchDirectory dir("qb_headless");
    const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
    std::string error;
    const std::string target = dir / "keep.png";
    ASSERT_TRUE(WritePngRgb(target, 2, 1, rgb, &error)) << error;

    EXPECT_FALSE(WritePngRgb(target, 0, 1, rgb, &error));  // nothing to write
    EXPECT_FALSE(WritePngRgb(dir / "missing/x.png", 2, 1, rgb, &error));
    // The message has to name the path that could not be written.
    EXPECT_NE(error.find("missing/x.png"), std::string::npos) << error;
    if (geteuid() != 0) {  // root writes into read-only directories
        // Without write permission no new file can be created in the directory. The mode is
        // restored afterwards so that its contents can be removed again.
        chmod(dir.path().c_str(), 0500);
        EXPECT_FALSE(WritePngRgb(target, 1, 1, rgb, &error));
        chmod(dir.path().c_str(), 0700);
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.png"});
    RgbImage image;
    ASSERT_TRUE(ReadPngRgb(target, &image, &error));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.rgb, std::vector<uint8_t>(rgb, rgb + 6));
}

TEST(PngTest, ReadingSomethingElseFailsWithAMessage) {
    const ScratchDirectory dir("qb_headless");
    const std::string path = dir / "junk.png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Starts with the genuine eight-byte PNG signature, so a check of the signature alone would
    // accept it; the failure has to come from what follows.
    std::fputs("\x89PNG\r\n\x1a\nnot really", f);
    std::fclose(f);
    RgbImage image;
    std::string error;
    EXPECT_FALSE(ReadPngRgb(path, &image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReadPngRgb(dir / "absent.png", &image, &error));
}

}  // namespace
}  // namespace qb
