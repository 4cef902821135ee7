/*
 * Runs the saver's window procedure in headless sessions and checks what it does through traced
 * GDI calls, captured pixels, its state variables and GDI object counts. Fixture tests write
 * settings into a scratch Windows directory, build options that point there, run the session, and
 * then read the trace or the result. The driver, settings, palette and molecule are process-wide,
 * so ResetSaverProcess has to stand between runs. The step-angle test needs no window and calls
 * StepFrame directly on three atoms.
 */
#include "saver/frame_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/rotation.h"
#include "model/molecule_model.h"
#include "platform/headless/headless_session.h"
#include "platform/headless/png_io.h"
#include "platform/profile/profile.h"
#include "render/palette.h"
#include "render/sphere_sprites.h"
#include "saver/saver_random.h"
#include "saver/settings.h"
#include "tests/support/scratch.h"

namespace qb {
namespace {

using test::SettingsLines;

// A saver run in a headless window with its own Windows directory and settings file.
class SaverRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // place for its settings file. TearDown still runs.
        ASSERT_FALSE(scratch_.path().empty());
        ResetSaverProcess();
    }
    void TearDown() override {
        // Runs after failed tests too, so the shared state and the directory setting do not reach
        // the next test. trace_ is still null when the test never called Trace.
        ResetSaverProcess();
        SetWindowsDirectory("");
        if (trace_ != nullptr)
            std::fclose(trace_);
    }

    void WriteSettings(const SettingsLines& settings) const {
        test::WriteSaverSettings(dir_, settings);
    }
    // Passes dir_ on so that the session looks where WriteSettings wrote. The default 32 bits per
    // pixel suits tests that do not look at palettes.
    HeadlessSessionOptions Options(int ticks, int depth = 32, int width = 160, int height = 120) {
        HeadlessSessionOptions options;
        options.procedure = SCREENSAVERPROC;
        options.width = width;
        options.height = height;
        options.depth = depth;
        options.ticks = ticks;
        options.windowsDirectory = dir_;
        return options;
    }
    // Turns the trace on for options; TraceLines reads it after the run.
    void Trace(HeadlessSessionOptions& options) {
        // The temporary file has no name to clean up and goes away when closed. A test that traces
        // several runs must close it and set trace_ to null between them, or this assignment would
        // lose the earlier stream.
        trace_ = std::tmpfile();
        options.trace = trace_;
    }
    std::vector<std::string> TraceLines() const {
        std::vector<std::string> lines;
        // The session writes through this same stream, so the position is at its end. C also
        // requires a reposition between writing and reading, and it lets a test call TraceLines
        // more than once.
        std::rewind(trace_);
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, trace_) != nullptr) {
            std::string line = buffer;
            // The final line may come without a newline, hence the test. A line of more than 4095
            // characters would arrive in pieces, each stored as a line.
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // A PDB file of one atom of each given element field, spread out along x.
    std::string WritePdb(const std::vector<std::string>& fields) const {
        std::string text;
        int serial = 1;
        for (const std::string& field : fields) {
            char line[128];
            // PDB columns are fixed, so the element field is cut or padded to exactly two
            // characters and the coordinates start at column 31. Atom 1 lies at 1.500, 1.000,
            // 0.500 and atom 3 at 4.500, 0.000, 1.500.
            std::snprintf(line, sizeof line, "HETATM%5d %-2.2s                %8.3f%8.3f%8.3f\n",
                          serial, field.c_str(), serial * 1.5, (serial % 3) * 1.0, 0.5 * serial);
            text += line;
            ++serial;
        }
        return scratch_.Write("m.pdb", text + "END   \n");
    }

    // Must stay above dir_: members are initialised in order of declaration, and dir_ takes its
    // text from this one.
    const test::ScratchDirectory scratch_{"qb_saver"};
    const std::string dir_ = scratch_.path();
    std::FILE* trace_ = nullptr;
};

// rfind from position 0 can match only at the start of the line, so this is a prefix test and not
// a search. A longer call name with the same beginning would be counted too.
int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Extraction skips runs of blanks, so spacing in a trace line does not matter, and an empty line
// gives no tokens.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line);
    for (std::string t; in >> t;)
        tokens.push_back(t);
    return tokens;
}

// Finds the expected lines in order among lines (others may come between). In expected
// lines "*" matches any token and "$name" a handle that must be the same at every use.
// Returns "" or the first expected line not found.
std::string FindInOrder(const std::vector<std::string>& lines,
                        const std::vector<std::string>& expected) {
    // Bindings last across expected lines: once "$w" has matched a window handle, every later "$w"
    // must show that handle.
    std::map<std::string, std::string> bound;
    size_t at = 0;
    for (const std::string& want : expected) {
        const std::vector<std::string> w = Tokens(want);
        bool found = false;
        // The position moves past a matched line and never goes back, so one trace line cannot
        // serve two expected lines. The first line that fits is taken, with no later retry, so an
        // expected line must be specific enough not to fit an earlier call.
        for (; at < lines.size() && !found; ++at) {
            const std::vector<std::string> t = Tokens(lines[at]);
            if (t.size() != w.size())
                continue;
            // Names are bound in a copy, because a line may bind one token and then fail on the
            // next. Only a full match makes the bindings last.
            std::map<std::string, std::string> trial = bound;
            bool match = true;
            for (size_t i = 0; i < t.size() && match; ++i) {
                if (w[i] == "*")
                    continue;
                if (w[i][0] == '$') {
                    // emplace adds the name only if it is new. Otherwise it returns the existing
                    // entry, and the token must equal the value bound before.
                    auto [it, fresh] = trial.emplace(w[i], t[i]);
                    match = fresh ? true : it->second == t[i];
                } else {
                    match = w[i] == t[i];
                }
            }
            if (match) {
                bound = trial;
                found = true;
            }
        }
        if (!found)
            return want;
    }
    return "";
}

// Gives a handle the form it has in the trace, so that known handles can be put into expected
// lines: value 12 becomes h12.
std::string H(Handle h) {
    return "h" + std::to_string(h.value);
}

TEST_F(SaverRun, FirstTickSetsUpTheSceneAndEveryTickPresentsOneFrame) {
    WriteSettings({{"表示モード", "99"}});  // draws only the background
    // At 8 bits the saver is expected to work with a palette, which brings the palette calls below
    // into the trace.
    HeadlessSessionOptions options = Options(2, 8);
    Trace(options);
    std::string back, bitmap, initial, palette;
    options.afterTick = [&](HWND window, int tick) {
        EXPECT_EQ(FrameDriver.SaverWindow, window);
        EXPECT_EQ(FrameDriver.ClientWidth, 160);
        EXPECT_EQ(FrameDriver.ClientHeight, 120);
        // Half of the 120 client rows. The 640 by 480 run further down expects 240 by the same
        // rule.
        EXPECT_EQ(FrameDriver.ScreenRadius, 60);
        EXPECT_NE(FrameDriver.FrameTimer, 0u);
        EXPECT_EQ(FrameDriver.SceneReady, -1);
        EXPECT_EQ(PaletteMode, 1);
        // The handles are noted while the saver still holds them, because the expected lines are
        // built after the session has destroyed the window.
        if (tick == 1) {
            back = H(FrameDriver.BackBuffer.dc);
            bitmap = H(FrameDriver.BackBuffer.bitmap);
            initial = H(FrameDriver.BackBuffer.initialBitmap);
            palette = H(ModelPalette);
        }
        return true;
    };
    const HeadlessSessionResult result = RunHeadlessSession(options);
    ASSERT_EQ(result.ticksRun, 2);
    const std::string black = H(GetStockObject(BLACK_BRUSH));
    // Windows cannot properly delete a drawing object that is selected into a device context. The
    // destroy step is therefore expected to select these stock objects into both contexts before
    // anything is deleted.
    const std::string font = H(GetStockObject(SYSTEM_FONT)), pen = H(GetStockObject(BLACK_PEN)),
                      brush = H(GetStockObject(NULL_BRUSH));
    // "$wdc" is the window's context during set-up and "$ddc" the one used at destruction; they
    // have separate names because the two need not be the same handle. "$w" ties both to one
    // window. The initial bitmap must go back into the back buffer before its context and bitmap
    // are deleted.
    const std::vector<std::string> expected = {
        "FillRect * 0 0 160 120 " + black,  // WM_ERASEBKGND
        "# tick 1",
        "GetDC $w",
        "CreateCompatibleDC $wdc",
        "CreateCompatibleBitmap $wdc 160 120",
        "SelectObject " + back + " " + bitmap,
        "SelectPalette $wdc " + palette + " 0",  // the window first, then the BackBuffer
        "RealizePalette $wdc",
        "SelectPalette " + back + " " + palette + " 0",
        "RealizePalette " + back,
        "ReleaseDC $w $wdc",
        "PatBlt " + back + " 0 0 160 119 0x00000042",  // one row short of the client area
        "GetDC $w",
        "BitBlt * 0 0 160 119 " + back + " 0 0 0x00CC0020",
        "# tick 2",
        "PatBlt " + back + " 0 0 160 119 0x00000042",
        "BitBlt * 0 0 160 119 " + back + " 0 0 0x00CC0020",
        "# destroy",
        "SelectObject " + back + " " + font,
        "SelectObject " + back + " " + pen,
        "SelectObject " + back + " " + brush,
        "SelectObject $ddc " + font,
        "SelectObject $ddc " + pen,
        "SelectObject $ddc " + brush,
        "SelectObject " + back + " " + initial,
        "DeleteDC " + back,
        "DeleteObject " + bitmap,
        "DeleteObject " + palette,
        "ReleaseDC $w $ddc",
    };
    const std::vector<std::string> lines = TraceLines();
    EXPECT_EQ(FindInOrder(lines, expected), "");
    // FindInOrder lets extra lines pass, so it would not notice a second creation. These counts
    // show that tick 2 reuses the bitmap and palette of tick 1.
    EXPECT_EQ(Count(lines, "CreateCompatibleBitmap"), 1);
    EXPECT_EQ(Count(lines, "CreatePalette"), 1);
    EXPECT_EQ(result.countsAfter, result.countsBefore);
}

TEST_F(SaverRun, FramesClearAllButTheBottomRow) {
    struct Case {
        const char* invert;
        int depth;
        uint8_t background;
    } cases[] = {{"0", 32, 0}, {"1", 32, 255}, {"1", 8, 255}, {"1", 4, 255}};
    for (const Case& c : cases) {
        // Each case is a complete run, and without the reset the second would start with the first
        // one's scene and settings.
        ResetSaverProcess();
        WriteSettings({{"表示モード", "0"}, {"背景", c.invert}});
        HeadlessSessionOptions options = Options(1, c.depth, 640, 480);
        RgbImage image;
        options.afterTick = [&](HWND window, int) {
            EXPECT_EQ(FrameDriver.ScreenRadius, 240);
            // The pixels have to be taken inside the callback, as the window is gone once the
            // session returns.
            return CaptureWindowRgb(window, &image);
        };
        RunHeadlessSession(options);
        // Stops before the loops index image.rgb if no picture of 480 rows was captured.
        ASSERT_EQ(image.height, 480);
        // Counts rows, not bytes: the inner loop leaves a row at its first wrong byte. Both
        // backgrounds have equal red, green and blue, so one value serves for every byte of a row.
        int wrongRows = 0;
        for (int y = 0; y < 480; ++y) {
            const uint8_t want = y < 479 ? c.background : 0;  // row 479 keeps the erase's black
            for (int x = 0; x < 640 * 3; ++x) {
                if (image.rgb[static_cast<size_t>(y) * 640 * 3 + x] != want) {
                    ++wrongRows;
                    break;
                }
            }
        }
        EXPECT_EQ(wrongRows, 0) << "背景 " << c.invert << " depth " << c.depth;
    }
}

// StepFrame's step angles, seen through the model it turns: the same model turned by
// RotateStep with the expected steps must come out the same.
TEST(StepFrame, StepAnglesFollowTheSettings) {
    // The expected step is minus the rotate setting times the angle, cut to 16 bits: -1 with 10
    // gives 10. With -2 and 20000 the product 40000 does not fit and becomes 40000 - 65536 =
    // -25536.
    struct Case {
        const char* name;
        int16_t rotate[3];
        int16_t angle[3];
        int16_t random;
        int16_t expected[3];  // for the non-random cases
    } cases[] = {
        {"defaults", {-1, 0, 0}, {10, 10, 10}, 0, {10, 0, 0}},
        {"y backwards", {0, -1, 0}, {10, -5, 10}, 0, {0, -5, 0}},
        {"still", {0, 0, 0}, {10, 10, 10}, 0, {0, 0, 0}},
        {"all axes", {-1, -1, -1}, {1, 2, 3}, 0, {1, 2, 3}},
        {"wrapped product", {-2, 0, 0}, {20000, 0, 0}, 0, {-25536, 0, 0}},
        {"random about z", {0, 0, -1}, {10, 10, 10}, -1, {}},
        {"random all", {-1, -1, -1}, {10, 10, 10}, -1, {}},
    };
    for (const Case& c : cases) {
        ResetSaverProcess();
        SaverSettings.DisplayMode = 0;  // no drawing: only the turn is looked at
        SaverSettings.RotateX = c.rotate[0];
        SaverSettings.RotateY = c.rotate[1];
        SaverSettings.RotateZ = c.rotate[2];
        SaverSettings.AngleX = c.angle[0];
        SaverSettings.AngleY = c.angle[1];
        SaverSettings.AngleZ = c.angle[2];
        SaverSettings.RandomRotation = c.random;
        MoleculeModel.AtomCount = 3;
        // No atom lies on an axis, so a turn about any one of them moves all three.
        const AtomRecord start[3] = {
            {1, 1.0f, 2.0f, 3.0f, 6}, {2, -2.0f, 0.5f, 1.0f, 8}, {3, 0.3f, -1.5f, -2.0f, 1}};
        std::memcpy(MoleculeModel.ViewAtoms, start, sizeof start);
        // Six numbers cover two ticks of three draws each, and % 40 - 20 puts them in -20 to 19.
        // Seeding again with the same number afterwards makes StepFrame draw this very sequence.
        int16_t draws[6];
        SeedSaverRandom(1234);
        for (int16_t& d : draws)
            d = static_cast<int16_t>(SaverRandom() % 40 - 20);
        SeedSaverRandom(1234);

        AtomRecord expected[3], actual[3];
        std::memcpy(expected, start, sizeof start);
        for (int tick = 0; tick < 2; ++tick) {
            StepFrame();
            // Both models pass through the one ViewAtoms array. StepFrame's result is saved here,
            // the expected atoms are swapped in and turned by RotateStep, and then the saved
            // result goes back so that the next tick continues from it.
            std::memcpy(actual, MoleculeModel.ViewAtoms, sizeof actual);
            int16_t step[3];
            // In "random about z" only draws[2] and draws[5] are used. The x and y numbers must
            // still be skipped over, or the second tick would compare against the wrong draw.
            for (int axis = 0; axis < 3; ++axis) {
                if (c.random == 0)
                    step[axis] = c.expected[axis];
                else  // three numbers drawn per tick, whichever axes are on
                    step[axis] = c.rotate[axis] != 0 ? draws[tick * 3 + axis] : 0;
            }
            std::memcpy(MoleculeModel.ViewAtoms, expected, sizeof expected);
            RotateStep(step[0], step[1], step[2]);
            std::memcpy(expected, MoleculeModel.ViewAtoms, sizeof expected);
            std::memcpy(MoleculeModel.ViewAtoms, actual, sizeof actual);
        }
        // The floats are compared exactly. Both models should have gone through the same
        // operations in the same order, so even their rounding must agree.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(MoleculeModel.ViewAtoms[i].number, expected[i].number) << c.name;
            EXPECT_EQ(MoleculeModel.ViewAtoms[i].x, expected[i].x) << c.name;
            EXPECT_EQ(MoleculeModel.ViewAtoms[i].y, expected[i].y) << c.name;
            EXPECT_EQ(MoleculeModel.ViewAtoms[i].z, expected[i].z) << c.name;
        }
    }
    // A plain TEST has no TearDown, so it clears the shared state itself.
    ResetSaverProcess();
}

TEST_F(SaverRun, TicksDuringTheSetUpAreSetAside) {
    // Fifteen distinct elements in mode 4: the sprite builder's box opens inside the first
    // tick's set-up and the window's ticks keep coming while it is open.
    const std::string pdb = WritePdb(
        {" H", " C", " N", " O", " F", " P", " S", "CL", "NA", "MG", "CA", "FE", "ZN", "CU", "BR"});
    // Mode 4 asks for sprites, and 分子選択 must be 1 for the pdbfile name to be read at all.
    WriteSettings({{"表示モード", "4"}, {"分子選択", "1"}, {"pdbfile", pdb}});
    HeadlessSessionOptions options = Options(3);
    // The box stays open for three ticks and is then answered with OK. Those are the three that
    // TicksSetAside must show.
    options.boxAnswers = {HeadlessBoxAnswer{3, IDOK}};
    Trace(options);
    std::vector<GdiObjectCounts> counts;
    options.afterTick = [&](HWND, int tick) {
        if (tick == 1) {
            EXPECT_EQ(FrameDriver.TicksSetAside, 3);
            EXPECT_EQ(FrameDriver.SceneReady, -1);
            EXPECT_EQ(SaverSettings.DisplayMode, 3);  // the fitting's fallback
            EXPECT_EQ(SpriteCount, 0);
        }
        // The counts after tick 1 are the baseline: the set-up has made its lasting objects by
        // then, so later ticks must neither add nor lose any.
        counts.push_back(GetGdiObjectCounts());
        return true;
    };
    const HeadlessSessionResult result = RunHeadlessSession(options);
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].text, "Too Many Atom Types !");
    EXPECT_EQ(result.boxes[0].ticksWhileOpen, 3);
    const std::vector<std::string> lines = TraceLines();
    int backBuffers = 0, frames = 0;
    for (const std::string& line : lines) {
        const std::vector<std::string> t = Tokens(line);
        // The size tells the back buffer from other bitmaps. A second one would mean that a tick
        // arriving during the box had started the set-up again.
        backBuffers +=
            t.size() == 4 && t[0] == "CreateCompatibleBitmap" && t[2] == "160" && t[3] == "120";
        // A presented frame is known by its height of 119, one row less than the client area, and
        // by its raster operation.
        frames += t.size() == 10 && t[0] == "BitBlt" && t[5] == "119" && t[9] == "0x00CC0020";
    }
    EXPECT_EQ(backBuffers, 1);  // the set-up ran once
    EXPECT_EQ(frames, 3);       // one per counted tick, none during the box
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[1], counts[0]);
    EXPECT_EQ(counts[2], counts[0]);
    EXPECT_EQ(result.countsAfter, result.countsBefore);
}

// The test's window procedure: the saver's, and a key press at the first tick that comes
// while the set-up runs, as a user would press one while the box is open.
LRESULT KeyDuringSetUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // SendMessage delivers the key at once, nested inside this timer message, so the window may be
    // gone before the saver's procedure sees the tick. IsWindow keeps a later tick from sending a
    // key to a destroyed window.
    if (message == WM_TIMER && FrameDriver.SetupRunning != 0 && IsWindow(window))
        SendMessage(window, WM_KEYDOWN, 0x20, 0);
    return SCREENSAVERPROC(window, message, wParam, lParam);
}

TEST_F(SaverRun, WindowDestroyedDuringTheSetUpLeavesNothing) {
    const std::string pdb = WritePdb(
        {" H", " C", " N", " O", " F", " P", " S", "CL", "NA", "MG", "CA", "FE", "ZN", "CU", "BR"});
    WriteSettings({{"表示モード", "4"}, {"分子選択", "1"}, {"pdbfile", pdb}});
    HeadlessSessionOptions options = Options(3);
    options.procedure = KeyDuringSetUp;
    // OK would come only after five ticks. The window goes first, so the box is expected to report
    // IDCANCEL instead.
    options.boxAnswers = {HeadlessBoxAnswer{5, IDOK}};
    Trace(options);
    const HeadlessSessionResult result = RunHeadlessSession(options);
    EXPECT_TRUE(result.endedByWindow);
    EXPECT_EQ(result.ticksRun, 1);  // the first tick, inside which the window went
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].answer, IDCANCEL);
    // When the box closes, control returns into the set-up of a window that no longer exists. It
    // must then neither present a frame nor mark the scene as ready.
    EXPECT_EQ(Count(TraceLines(), "BitBlt"), 0);
    EXPECT_EQ(FrameDriver.SceneReady, 0);
    EXPECT_EQ(result.countsAfter, result.countsBefore);
}

TEST_F(SaverRun, EndedBeforeTheFirstTickReleasesNothing) {
    struct Case {
        const char* name;
        std::vector<ScriptedInput> input;
    } cases[] = {
        {"destroyed by the session", {}},
        {"ended by a key", {ScriptedInput{0, InputEvent{HWND(), WM_KEYDOWN, 0x20, 0}}}},
    };
    for (const Case& c : cases) {
        ResetSaverProcess();
        WriteSettings({{"表示モード", "6"}});
        // Without input no ticks are asked for, so the session itself destroys the window. With
        // the key five are allowed, and a count of 0 shows that the key ended the run.
        HeadlessSessionOptions options = Options(c.input.empty() ? 0 : 5, 8);
        options.input = c.input;
        Trace(options);
        const HeadlessSessionResult result = RunHeadlessSession(options);
        EXPECT_EQ(result.ticksRun, 0) << c.name;
        const std::vector<std::string> lines = TraceLines();
        // The set-up belongs to the first tick, so nothing has been created yet, and any delete
        // call would be for an object that was never made.
        EXPECT_EQ(Count(lines, "DeleteDC"), 0) << c.name;
        EXPECT_EQ(Count(lines, "DeleteObject"), 0) << c.name;
        EXPECT_EQ(FrameDriver.FrameTimer, 0u) << c.name;
        EXPECT_EQ(result.countsAfter, result.countsBefore) << c.name;
        // The next case opens a trace of its own. The null also keeps TearDown from closing this
        // stream a second time.
        std::fclose(trace_);
        trace_ = nullptr;
    }
}

TEST_F(SaverRun, EveryModeKeepsItsObjectCountsSteadyAndReleasesThemAll) {
    for (int depth : {32, 8, 4}) {
        // Seven modes at three depths make 21 sessions, each with its own reset and settings, so a
        // failure message needs both numbers.
        for (int mode = 1; mode <= 7; ++mode) {
            ResetSaverProcess();
            WriteSettings({{"表示モード", std::to_string(mode)}});
            HeadlessSessionOptions options = Options(3, depth);
            std::vector<GdiObjectCounts> counts;
            options.afterTick = [&](HWND, int) {
                counts.push_back(GetGdiObjectCounts());
                return true;
            };
            const HeadlessSessionResult result = RunHeadlessSession(options);
            // Fatal because the next lines index counts[1] and counts[2].
            ASSERT_EQ(counts.size(), 3u) << "mode " << mode << " depth " << depth;
            EXPECT_EQ(counts[1], counts[0]) << "mode " << mode << " depth " << depth;
            EXPECT_EQ(counts[2], counts[0]) << "mode " << mode << " depth " << depth;
            EXPECT_EQ(result.countsAfter, result.countsBefore)
                << "mode " << mode << " depth " << depth;
            // Equal counts before and after would also hold if an earlier run had left objects
            // behind. A total of zero rules that out.
            EXPECT_EQ(result.countsAfter.total(), 0);
        }
    }
}

}  // namespace
}  // namespace qb
