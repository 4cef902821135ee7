// Whole frames of the ball-and-stick modes 3 and 4 and the shaded-stick modes 5 and 7: clear
// the BackBuffer, draw every atom, copy the frame to the window, at 1920 x 1080 on a 32-bit
// display, for the 60 atoms and 90 bonds of tests/data/pdb/bucky.pdb.
//
// The saver runs headless as it would for real (settings file, first-tick set-up with the
// sphere images); the benchmark then repeats ComposeFrame. Every heap allocation of the
// process goes through the counting allocator; the counter heap_allocations is the
// number made during the measured frames (after one warm-up frame) and must stay 0.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/counting_allocator.h"
#include "model/molecule_model.h"
#include "platform/headless/headless_session.h"
#include "platform/profile/profile.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace {

namespace fs = std::filesystem;

void BM_Frame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const fs::path dir =
        fs::temp_directory_path() / ("qb-bench-ball-stick-" + std::to_string(mode));
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    const fs::path pdb = dir / "bucky.pdb";
    fs::copy_file(fs::path(QB_DATA_DIR) / "pdb" / "bucky.pdb", pdb,
                  fs::copy_options::overwrite_existing, ignored);
    qb::SetWindowsDirectory(dir.string());
    const char* section = "ScreenSaver.QUILLORBAN";
    qb::WritePrivateProfileString(section, "表示モード", std::to_string(mode).c_str(),
                                  "control.ini");
    qb::WritePrivateProfileString(section, "分子選択", "1", "control.ini");
    qb::WritePrivateProfileString(section, "pdbfile", pdb.c_str(), "control.ini");

    qb::ResetSaverProcess();
    qb::HeadlessSessionOptions options;
    options.procedure = qb::SCREENSAVERPROC;
    options.width = 1920;
    options.height = 1080;
    options.depth = 32;
    options.windowsDirectory = dir.string();
    options.ticks = 1;
    long allocations = -1;
    bool measured = false;
    options.afterTick = [&](qb::HWND, int) {
        if (qb::MoleculeModel.AtomCount != 60 || qb::SaverSettings.DisplayMode != mode) {
            state.SkipWithError("bucky.pdb was not loaded in the mode asked for");
            measured = true;
            return false;
        }
        qb::ComposeFrame();  // warm-up: the bitmap pool fills
        qb::bench::StartCountingAllocations();
        for (auto _ : state)
            qb::ComposeFrame();
        allocations = qb::bench::StopCountingAllocations();
        measured = true;
        return false;
    };
    qb::RunHeadlessSession(options);
    if (!measured)
        state.SkipWithError("the saver drew no first frame");
    qb::ResetSaverProcess();
    qb::SetWindowsDirectory("");
    fs::remove_all(dir, ignored);
    state.counters["heap_allocations"] = static_cast<double>(allocations);
}

BENCHMARK(BM_Frame)->ArgName("mode")->Arg(3)->Arg(4)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
