// quillorban-render's command line, run as a program: refused arguments and outputs leave
// nothing behind, and a good run writes its frames, trace and model dump.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/png_io.h"
#include "tests/support/scratch.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// QB_BUILD_DIR must be a string literal macro supplied by the build; the tests run the program
// found there, not code linked into the test.
const std::string kProgram = std::string(QB_BUILD_DIR) + "/quillorban-render";

// Gives each test its own scratch directory with two children: work for the program's outputs and
// windows for its settings. Captured output goes beside them in the root, so WorkFiles lists only
// what the program itself, or the test, put into work.
class RenderAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With an empty root the paths below would become "/work" and "/windows" at the top of the
        // file system. A failed assertion here also keeps the test body from running.
        ASSERT_FALSE(root_.empty());
        fs::create_directory(work_);
        fs::create_directory(root_ + "/windows");  // an empty Windows directory: defaults
    }

    // Runs the program with args (single-quoted for the shell); returns its exit code and
    // keeps what it wrote to standard output and standard error.
    int Run(const std::vector<std::string>& args) {
        // The quotes keep an empty argument, such as the one after --clock in the refused cases,
        // as an argument of its own. No argument may contain a single quote, since that would end
        // the quoting early.
        std::string command = "'" + kProgram + "'";
        for (const std::string& a : args)
            command += " '" + a + "'";
        // The redirections truncate both files, so out_ and err_ hold the text of the latest run
        // alone.
        command += " >'" + root_ + "/stdout' 2>'" + root_ + "/stderr'";
        const int status = std::system(command.c_str());
        out_ = Slurp(root_ + "/stdout");
        err_ = Slurp(root_ + "/stderr");
        // std::system returns a wait status, from which the exit code has to be extracted. The -1
        // marks a command that did not end by exiting; it cannot be mistaken for an exit code,
        // which lies in 0 to 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Slurp(const std::string& path) { return test::ReadWholeFile(path); }
    // Lists directories as well as files, relative to work, so one frame yields "frames" and
    // "frames/frame-0001.png". Directory iteration has no defined order, hence the sort before
    // comparing with a fixed list.
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(work_))
            names.push_back(fs::relative(e.path(), work_).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string W(const std::string& name) const { return work_ + "/" + name; }
    std::string Windows() const { return root_ + "/windows"; }

    // Members are initialised in the order of declaration: root_ reads scratch_ and work_ reads
    // root_, so these three lines must keep their order.
    const test::ScratchDirectory scratch_{"qb_render_app"};
    const std::string root_ = scratch_.path();
    const std::string work_ = root_ + "/work";
    std::string out_, err_;
};

TEST_F(RenderAppTest, HelpPrintsTheUsage) {
    // Tells a program that was not built apart from one that runs and fails.
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    EXPECT_EQ(Run({"--help"}), 0);
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(out_.rfind("usage: quillorban-render", 0), 0u) << out_;
    EXPECT_NE(out_.find("--dump-model FILE"), std::string::npos);
}

TEST_F(RenderAppTest, BadArgumentsExitTwoWithAMessageAndWriteNothing) {
    // Covers unknown names, missing values, trailing characters, and numbers out of range. The
    // twenty-digit frame count exceeds even 64 bits, so a parser that wrapped on overflow could
    // take it for a valid number.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"stray"},
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "abc"},
        {"--frames", "3x"},
        {"--frames", "1000001"},
        {"--frames", "99999999999999999999"},
        {"--size", "0x480"},
        {"--size", "640x0"},
        {"--size", "16385x10"},
        {"--size", "640"},
        {"--size", "-640x480"},
        {"--size", "640x480x3"},
        {"--depth", "16"},
        {"--depth", "0"},
        {"--clock", "1.5"},
        {"--clock", ""},
        {"--windows-dir"},
        {"--out="},
    };
    for (const auto& bad : cases) {
        // Valid outputs are requested in every case, so a program that opened them before checking
        // all its arguments would leave a file for WorkFiles to find.
        std::vector<std::string> args = {"--out",        W("frames"),    "--trace",
                                         W("trace.txt"), "--dump-model", W("model.jsonl")};
        // The bad arguments go last, so that "--frames" or "--windows-dir" on its own really has
        // no value after it.
        args.insert(args.end(), bad.begin(), bad.end());
        std::string shown;
        for (const std::string& a : bad)
            shown += a + " ";
        EXPECT_EQ(Run(args), 2) << shown;
        EXPECT_NE(err_.find("quillorban-render: "), std::string::npos) << shown << err_;
        EXPECT_TRUE(WorkFiles().empty()) << shown;
    }
}

// Each case must leave work exactly as it was prepared: the plain file and the directory made
// here, and nothing else. That includes undoing partial success, as when the frame folder can be
// made but the trace cannot: both "new" and "new/frames" must be gone.
TEST_F(RenderAppTest, UnwritableOutputsExitTwoAndLeaveNothing) {
    std::ofstream(W("a-file")) << "x";
    const std::vector<std::vector<std::string>> cases = {
        {"--out", W("a-file")},                                     // not a directory
        {"--out", W("a-file/sub")},                                 // below a file
        {"--trace", W("missing/trace.txt")},                        // no such directory
        {"--dump-model", W("frames-dir-as-file")},                  // made a directory below
        {"--out", W("new/frames"), "--trace", W("nowhere/t.txt")},  // the frame folder goes again
        {"--trace", W("same.txt"), "--dump-model", W("same.txt")},
    };
    // A directory already standing at this path makes it impossible to open as the dump file.
    fs::create_directory(W("frames-dir-as-file"));
    for (const auto& bad : cases) {
        std::vector<std::string> args = {"--windows-dir", Windows(), "--size", "8x8"};
        args.insert(args.end(), bad.begin(), bad.end());
        // bad[1] is the first output path of the case, used as its label in failure messages.
        EXPECT_EQ(Run(args), 2) << bad[1];
        EXPECT_FALSE(err_.empty()) << bad[1];
        EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"a-file", "frames-dir-as-file"}))
            << bad[1];
    }
}

// Runs three small frames with a fixed clock, checks every kind of output, then repeats the run to
// show that the result is reproducible.
TEST_F(RenderAppTest, AGoodRunWritesEveryFrameTheTraceAndTheDump) {
    const std::vector<std::string> args = {
        "--windows-dir", Windows(),   "--size",  "64x48",        "--frames",     "3",
        "--out",         W("frames"), "--trace", W("trace.txt"), "--dump-model", W("model.jsonl"),
        "--clock",       "1234567"};
    ASSERT_EQ(Run(args), 0) << err_;
    // The comparison is exact, so a leftover temporary file or a fourth frame would fail it. Frame
    // numbers start at 1 and are padded to four digits.
    EXPECT_EQ(WorkFiles(),
              (std::vector<std::string>{"frames", "frames/frame-0001.png", "frames/frame-0002.png",
                                        "frames/frame-0003.png", "model.jsonl", "trace.txt"}));
    for (int i = 1; i <= 3; ++i) {
        RgbImage image;
        std::string error;
        ASSERT_TRUE(ReadPngRgb(W("frames/frame-000" + std::to_string(i) + ".png"), &image, &error))
            << error;
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 48);
    }

    const std::string trace = Slurp(W("trace.txt"));
    // Each search starts where the previous marker was found, so the markers must appear in this
    // order, not merely somewhere in the trace.
    size_t at = 0;
    for (const char* marker : {"# tick 1\n", "# tick 2\n", "# tick 3\n", "# destroy\n"}) {
        const size_t next = trace.find(marker, at);
        ASSERT_NE(next, std::string::npos) << marker;
        at = next;
    }
    // WM_ERASEBKGND's fill comes before the first tick.
    EXPECT_LT(trace.find("FillRect "), trace.find("# tick 1\n"));

    std::istringstream dump(Slurp(W("model.jsonl")));
    std::string line;
    int n = 0;
    // The dump holds one line per tick, so the line count n doubles as the expected tick number.
    while (std::getline(dump, line)) {
        ++n;
        EXPECT_EQ(line.rfind("{\"tick\":" + std::to_string(n) + ",\"AtomCount\":18,", 0), 0u)
            << line;
        EXPECT_NE(line.find("\"DisplayMode\":3,\"BondWidth\":10,"), std::string::npos) << line;
        // One brace opens the line's own object and one opens each of the 18 atoms, so 19 in all.
        EXPECT_EQ(std::count(line.begin(), line.end(), '{'), 1 + 18) << line;
        EXPECT_EQ(line.back(), '}');
    }
    EXPECT_EQ(n, 3);

    // The same clock and settings give the same files, byte for byte.
    const std::string frame3 = Slurp(W("frames/frame-0003.png"));
    const std::string model = Slurp(W("model.jsonl"));
    // The first run's outputs are still in place, so this also shows that an existing frame folder
    // is accepted and that the trace and dump are rewritten, not appended to.
    ASSERT_EQ(Run(args), 0) << err_;
    EXPECT_EQ(Slurp(W("frames/frame-0003.png")), frame3);
    EXPECT_EQ(Slurp(W("model.jsonl")), model);
    EXPECT_EQ(Slurp(W("trace.txt")), trace);
}

// Rows of a frame: which are all black, all white, or neither.
struct RowKinds {
    int black = 0, white = 0, mixed = 0;
    bool lastBlack = false;
};
// Counts the rows other than lastRow by kind and reports that one separately, because the frame
// driver clears and copies only the rows above the bottom one. For a 480-row image with lastRow
// 479 the three counts add up to 479.
RowKinds KindsOfRows(const RgbImage& image, int lastRow) {
    RowKinds kinds;
    const size_t stride = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        // Pixels are three bytes each with no padding between rows, so at width 640 row 2 starts
        // at byte 3840.
        const auto begin = image.rgb.begin() + static_cast<std::ptrdiff_t>(y * stride);
        const auto end = begin + static_cast<std::ptrdiff_t>(stride);
        const bool black = std::all_of(begin, end, [](uint8_t v) { return v == 0; });
        const bool white = std::all_of(begin, end, [](uint8_t v) { return v == 255; });
        if (y == lastRow) {
            kinds.lastBlack = black;
            continue;
        }
        // A bool adds 0 or 1, so each row raises exactly one of the counts.
        kinds.black += black;
        kinds.white += white;
        kinds.mixed += !black && !white;
    }
    return kinds;
}

TEST_F(RenderAppTest, FramesShowTheBackgroundAboveTheBottomRowAndTheMoleculeOnIt) {
    struct Case {
        const char* what;
        const char* settings;  // the saver's section, "" for an empty Windows directory
        bool white, drawn;     // background white; something drawn on it
    } cases[] = {
        {"empty Windows directory", "", false, true},
        {"white background, mode 0", "背景=1\n表示モード=0\n", true, false},
        {"black background, mode 0", "表示モード=0\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index names its directories, so no case sees another's settings or frames.
        // Taking the index by address works because c is a reference into the array.
        const std::string windows = root_ + "/w-" + std::to_string(&c - cases);
        fs::create_directory(windows);
        // Without a control.ini the defaults of ReadSettings apply, among them display mode 3,
        // which draws the molecule.
        if (*c.settings != '\0')
            test::WriteWholeFile(windows + "/control.ini",
                                 std::string("[ScreenSaver.QUILLORBAN]\n") + c.settings);
        const std::string out = W("o-" + std::to_string(&c - cases));
        ASSERT_EQ(
            Run({"--windows-dir", windows, "--size", "640x480", "--frames", "3", "--out", out}), 0)
            << err_;
        for (int i = 1; i <= 3; ++i) {
            RgbImage image;
            std::string error;
            ASSERT_TRUE(ReadPngRgb(out + "/frame-000" + std::to_string(i) + ".png", &image, &error))
                << error;
            ASSERT_EQ(image.width, 640);
            ASSERT_EQ(image.height, 480);
            const RowKinds kinds = KindsOfRows(image, 479);
            EXPECT_TRUE(kinds.lastBlack) << "frame " << i;  // the erase's black stays
            // A drawn frame must have rows that mix colours but none wholly white. In mode 0
            // nothing is drawn, so all 479 rows above the bottom one must be plain background.
            if (c.drawn) {
                EXPECT_GT(kinds.mixed, 0) << "frame " << i;
                EXPECT_EQ(kinds.white, 0) << "frame " << i;
            } else {
                EXPECT_EQ(c.white ? kinds.white : kinds.black, 479) << "frame " << i;
            }
        }
        EXPECT_FALSE(fs::exists(out + "/frame-0004.png"));
    }
}

// Every value of "key": in a dump line, in order, read as 32-bit floats (null as NaN).
std::vector<float> Numbers(const std::string& line, const std::string& key) {
    std::vector<float> values;
    // The quotes and colon belong to the pattern, so searching for "x" does not match a longer key
    // that merely ends in x.
    const std::string pattern = "\"" + key + "\":";
    for (size_t at = line.find(pattern); at != std::string::npos; at = line.find(pattern, at + 1)) {
        // strtof stops at the comma or brace after the number. A null becomes NaN, which equals
        // nothing, so it fails any equality check against a finite value.
        const char* text = line.c_str() + at + pattern.size();
        values.push_back(std::strncmp(text, "null", 4) == 0 ? std::nanf("")
                                                            : std::strtof(text, nullptr));
    }
    return values;
}

// The demonstration molecule as the fit leaves it at 640 x 480 and then turned `ticks` times
// by 10 degrees about x, computed here from the molecule's table and the formulas of centring
// and turning; sorted back to front.
struct ExpectedAtom {
    // The atom's place in the table, counted from 1; it stays with the atom through the sort and
    // so reveals the drawing order.
    int number;
    float x, y, z;
};
// Works in double but rounds to float after each stored result. The caller compares with exact
// equality, so changing where a rounding happens can change the last bit and fail the test.
std::vector<ExpectedAtom> TurnedDemo(int ticks, float* viewScale) {
    const char* table[18][3] = {
        {"0.431", "0.934", "-0.074"},   {"-1.030", "1.566", "-0.687"},
        {"-2.349", "0.681", "0.170"},   {"0.695", "-0.449", "-0.048"},
        {"0.841", "-0.915", "1.403"},   {"1.983", "-0.734", "-0.822"},
        {"-1.030", "3.023", "-0.687"},  {"-1.029", "0.969", "-2.116"},
        {"-2.559", "-0.307", "-0.250"}, {"-3.284", "1.250", "0.135"},
        {"-2.108", "0.533", "1.228"},   {"-0.159", "-0.992", "-0.527"},
        {"1.073", "-1.987", "1.443"},   {"-0.081", "-0.753", "1.979"},
        {"1.647", "-0.381", "1.922"},   {"2.217", "-1.806", "-0.799"},
        {"2.840", "-0.197", "-0.396"},  {"1.901", "-0.435", "-1.875"},
    };
    std::vector<ExpectedAtom> atoms;
    double sum[3] = {};
    for (int i = 0; i < 18; ++i) {
        float v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = std::strtof(table[i][k], nullptr);
            sum[k] += v[k];
        }
        atoms.push_back({i + 1, v[0], v[1], v[2]});
    }
    float shift[3];
    // The sum is rounded to float before the division. The table is nearly centred already: its x
    // column adds up to about -0.001, which gives a shift of about 0.00006.
    for (int k = 0; k < 3; ++k)
        shift[k] = static_cast<float>(-static_cast<double>(static_cast<float>(sum[k])) / 18);
    float maxd = 0.0f;
    for (ExpectedAtom& a : atoms) {
        a.x = static_cast<float>(static_cast<double>(a.x) + shift[0]);
        a.y = static_cast<float>(static_cast<double>(a.y) + shift[1]);
        a.z = static_cast<float>(static_cast<double>(a.z) + shift[2]);
        const double x = a.x, y = a.y, z = a.z;
        // The greatest distance of an atom from the centre, about 3.516, set by atom 10. With the
        // margin of 2 the scale becomes 240 / 5.516, about 43.507, where 240 is half the window
        // height.
        maxd = std::max(maxd, static_cast<float>(std::sqrt(x * x + y * y + z * z)));
    }
    *viewScale = static_cast<float>(240 / (static_cast<double>(maxd) + 2.0));
    // Ten degrees in radians, about 0.17453. The angle, its sine and its cosine are each rounded
    // to float before use.
    const float angle = static_cast<float>(10 * 0.01745329251783605);
    const double s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const double c = static_cast<float>(std::cos(static_cast<double>(angle)));
    // Turns once per tick instead of once by ticks times ten degrees, because the rounding errors
    // add up from step to step and must match the program's.
    for (int t = 0; t < ticks; ++t) {
        for (ExpectedAtom& a : atoms) {
            // Both new values need the old y and z, so these are copied before either is
            // overwritten.
            const double y = a.y, z = a.z;
            a.y = static_cast<float>(y * c + z * s);  // about x; the y and z passes turn by 0
            a.z = static_cast<float>(z * c - y * s);
        }
    }
    // Atoms 2 and 7 share z -0.687 in the table, but their y values differ, so a single turn
    // separates them and their order is definite.
    std::sort(atoms.begin(), atoms.end(),
              [](const ExpectedAtom& p, const ExpectedAtom& q) { return p.z < q.z; });
    return atoms;
}

// Compares every dumped coordinate with an independent calculation, bit for bit, so the dump must
// print enough digits for a float to read back unchanged. The turn of ten degrees about x comes
// from the default settings.
TEST_F(RenderAppTest, TheDumpShowsTheDemoMoleculeCentredAndTurnedTenDegreesATick) {
    ASSERT_EQ(Run({"--windows-dir", Windows(), "--size", "640x480", "--frames", "4", "--dump-model",
                   W("model.jsonl")}),
              0)
        << err_;
    std::istringstream dump(Slurp(W("model.jsonl")));
    std::string line;
    int tick = 0;
    while (std::getline(dump, line)) {
        ++tick;
        SCOPED_TRACE(line);
        EXPECT_EQ(line.rfind("{\"tick\":" + std::to_string(tick) + ",\"AtomCount\":18,", 0), 0u);
        float viewScale = 0.0f;
        const std::vector<ExpectedAtom> expected = TurnedDemo(tick, &viewScale);
        // Checks the helper's own result against a fixed number before it serves as the expected
        // value on the next line.
        EXPECT_NEAR(viewScale, 43.507f, 0.001f);
        EXPECT_EQ(Numbers(line, "ViewScale"), std::vector<float>{viewScale});
        // The default SphereSize is 25, and 100 / 25 is 4.
        EXPECT_EQ(Numbers(line, "SphereDivisor"), std::vector<float>{4.0f});
        EXPECT_NE(line.find("\"DisplayMode\":3,"), std::string::npos);

        const std::vector<float> numbers = Numbers(line, "number"), x = Numbers(line, "x"),
                                 y = Numbers(line, "y"), z = Numbers(line, "z");
        ASSERT_EQ(numbers.size(), 18u);
        ASSERT_EQ(x.size(), 18u);
        // The dump is in drawing order, so a sorted copy is needed to show that each number from 1
        // to 18 occurs once.
        std::vector<float> sorted = numbers;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(sorted[i], i + 1.0f);  // every atom once
        // Turning about the origin keeps the mean at the origin, so the centring must still hold
        // after every tick; the tolerance allows for float rounding.
        double centre[3] = {};
        for (int i = 0; i < 18; ++i) {
            EXPECT_EQ(numbers[i], expected[i].number) << "position " << i;
            EXPECT_EQ(x[i], expected[i].x) << "atom " << numbers[i];
            EXPECT_EQ(y[i], expected[i].y) << "atom " << numbers[i];
            EXPECT_EQ(z[i], expected[i].z) << "atom " << numbers[i];
            if (i > 0) {
                EXPECT_LE(z[i - 1], z[i]);
            }
            centre[0] += x[i];
            centre[1] += y[i];
            centre[2] += z[i];
        }
        for (double sum : centre)
            EXPECT_NEAR(sum / 18, 0.0, 1e-5);
    }
    // The loop would pass without a single check on an empty dump, so the number of lines is
    // verified too.
    EXPECT_EQ(tick, 4);
}

TEST_F(RenderAppTest, ADumpOfNonFiniteCoordinatesIsStillJson) {
    // A coordinate beyond the float range: centring it leaves infinities and NaN.
    std::ofstream(root_ + "/huge.pdb") << "ATOM      1  C   UNK     1        1e39   0.000   0.000\n"
                                       << "ATOM      2  O   UNK     1       0.000   0.000   0.000\n"
                                       << "END   \n";
    // The flag must be 1, otherwise ReadSettings leaves the file name empty. It also keeps at most
    // 127 characters of the name, so the scratch path has to stay short enough to fit.
    std::ofstream(Windows() + "/control.ini") << "[ScreenSaver.QUILLORBAN]\n"
                                              << "分子選択=1\n"
                                              << "pdbfile=" << root_ << "/huge.pdb\n";
    ASSERT_EQ(Run({"--windows-dir", Windows(), "--size", "32x32", "--dump-model", W("d.jsonl")}), 0)
        << err_;
    const std::string dump = Slurp(W("d.jsonl"));
    EXPECT_EQ(dump.rfind("{\"tick\":1,\"AtomCount\":2,", 0), 0u) << dump;
    // JSON has no notation for infinity or NaN, so such a coordinate has to appear as null.
    EXPECT_NE(dump.find("\"x\":null"), std::string::npos) << dump;
    // The search covers the whole text, key names included, so a key containing "inf" would fail
    // here as well.
    for (const char* bad : {"nan", "inf", "NaN", "Inf"})
        EXPECT_EQ(dump.find(bad), std::string::npos) << bad << " in " << dump;
}

TEST_F(RenderAppTest, EveryDepthAndNoFramesAtAll) {
    for (const char* depth : {"32", "8", "4"}) {
        // The size is small and no frame count is given; the first frame must exist at each
        // accepted depth.
        EXPECT_EQ(Run({"--windows-dir", Windows(), "--size", "20x10", "--depth", depth, "--out",
                       W(std::string("d") + depth)}),
                  0)
            << depth << err_;
        EXPECT_TRUE(fs::exists(W(std::string("d") + depth + "/frame-0001.png"))) << depth;
    }
    EXPECT_EQ(Run({"--windows-dir", Windows(), "--frames", "0", "--out", W("none")}), 0) << err_;
    // is_empty throws for a path that does not exist, so this shows both that the folder was made
    // and that no frame was written into it.
    EXPECT_TRUE(fs::is_empty(W("none")));
}

}  // namespace
}  // namespace qb
