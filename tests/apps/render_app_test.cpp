// quillorban-render's command line, run as a program: refused arguments and outputs leave
// nothing behind, and a good run writes its frames, trace and model dump.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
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

const std::string kProgram = std::string(QB_BUILD_DIR) + "/quillorban-render";

class RenderAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root_.empty());
        fs::create_directory(work_);
        fs::create_directory(root_ + "/windows");  // an empty Windows directory: defaults
    }

    // Runs the program with args (single-quoted for the shell); returns its exit code and
    // keeps what it wrote to standard output and standard error.
    int Run(const std::vector<std::string>& args) {
        std::string command = "'" + kProgram + "'";
        for (const std::string& a : args)
            command += " '" + a + "'";
        command += " >'" + root_ + "/stdout' 2>'" + root_ + "/stderr'";
        const int status = std::system(command.c_str());
        out_ = Slurp(root_ + "/stdout");
        err_ = Slurp(root_ + "/stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Slurp(const std::string& path) { return test::ReadWholeFile(path); }
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(work_))
            names.push_back(fs::relative(e.path(), work_).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string W(const std::string& name) const { return work_ + "/" + name; }
    std::string Windows() const { return root_ + "/windows"; }

    const test::ScratchDirectory scratch_{"qb_render_app"};
    const std::string root_ = scratch_.path();
    const std::string work_ = root_ + "/work";
    std::string out_, err_;
};

TEST_F(RenderAppTest, HelpPrintsTheUsage) {
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_EQ(out_.rfind("usage: quillorban-render", 0), 0u) << out_;
    EXPECT_NE(out_.find("--dump-model FILE"), std::string::npos);
}

TEST_F(RenderAppTest, BadArgumentsExitTwoWithAMessageAndWriteNothing) {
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
        std::vector<std::string> args = {"--out",        W("frames"),    "--trace",
                                         W("trace.txt"), "--dump-model", W("model.jsonl")};
        args.insert(args.end(), bad.begin(), bad.end());
        std::string shown;
        for (const std::string& a : bad)
            shown += a + " ";
        EXPECT_EQ(Run(args), 2) << shown;
        EXPECT_NE(err_.find("quillorban-render: "), std::string::npos) << shown << err_;
        EXPECT_TRUE(WorkFiles().empty()) << shown;
    }
}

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
    fs::create_directory(W("frames-dir-as-file"));
    for (const auto& bad : cases) {
        std::vector<std::string> args = {"--windows-dir", Windows(), "--size", "8x8"};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(Run(args), 2) << bad[1];
        EXPECT_FALSE(err_.empty()) << bad[1];
        EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"a-file", "frames-dir-as-file"}))
            << bad[1];
    }
}

TEST_F(RenderAppTest, AGoodRunWritesEveryFrameTheTraceAndTheDump) {
    const std::vector<std::string> args = {
        "--windows-dir", Windows(),   "--size",  "64x48",        "--frames",     "3",
        "--out",         W("frames"), "--trace", W("trace.txt"), "--dump-model", W("model.jsonl"),
        "--clock",       "1234567"};
    ASSERT_EQ(Run(args), 0) << err_;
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
    while (std::getline(dump, line)) {
        ++n;
        EXPECT_EQ(line.rfind("{\"tick\":" + std::to_string(n) + ",\"AtomCount\":18,", 0), 0u)
            << line;
        EXPECT_NE(line.find("\"DisplayMode\":3,\"BondWidth\":10,"), std::string::npos) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '{'), 1 + 18) << line;
        EXPECT_EQ(line.back(), '}');
    }
    EXPECT_EQ(n, 3);

    // The same clock and settings give the same files, byte for byte.
    const std::string frame3 = Slurp(W("frames/frame-0003.png"));
    const std::string model = Slurp(W("model.jsonl"));
    ASSERT_EQ(Run(args), 0) << err_;
    EXPECT_EQ(Slurp(W("frames/frame-0003.png")), frame3);
    EXPECT_EQ(Slurp(W("model.jsonl")), model);
    EXPECT_EQ(Slurp(W("trace.txt")), trace);
}

TEST_F(RenderAppTest, ADumpOfNonFiniteCoordinatesIsStillJson) {
    // A coordinate beyond the float range: centring it leaves infinities and NaN.
    std::ofstream(root_ + "/huge.pdb") << "ATOM      1  C   UNK     1        1e39   0.000   0.000\n"
                                       << "ATOM      2  O   UNK     1       0.000   0.000   0.000\n"
                                       << "END   \n";
    std::ofstream(Windows() + "/control.ini") << "[ScreenSaver.QUILLORBAN]\n"
                                              << "分子選択=1\n"
                                              << "pdbfile=" << root_ << "/huge.pdb\n";
    ASSERT_EQ(Run({"--windows-dir", Windows(), "--size", "32x32", "--dump-model", W("d.jsonl")}), 0)
        << err_;
    const std::string dump = Slurp(W("d.jsonl"));
    EXPECT_EQ(dump.rfind("{\"tick\":1,\"AtomCount\":2,", 0), 0u) << dump;
    EXPECT_NE(dump.find("\"x\":null"), std::string::npos) << dump;
    for (const char* bad : {"nan", "inf", "NaN", "Inf"})
        EXPECT_EQ(dump.find(bad), std::string::npos) << bad << " in " << dump;
}

TEST_F(RenderAppTest, EveryDepthAndNoFramesAtAll) {
    for (const char* depth : {"32", "8", "4"}) {
        EXPECT_EQ(Run({"--windows-dir", Windows(), "--size", "20x10", "--depth", depth, "--out",
                       W(std::string("d") + depth)}),
                  0)
            << depth << err_;
        EXPECT_TRUE(fs::exists(W(std::string("d") + depth + "/frame-0001.png"))) << depth;
    }
    EXPECT_EQ(Run({"--windows-dir", Windows(), "--frames", "0", "--out", W("none")}), 0) << err_;
    EXPECT_TRUE(fs::is_empty(W("none")));
}

}  // namespace
}  // namespace qb
