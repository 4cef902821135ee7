// Whole frames of the space-filling mode 6: clear the BackBuffer, project the atoms, mark the
// overlapping pairs, draw every atom through its cut mask, copy the frame to the window, at
// 1920 x 1080 on a 32-bit display, for the 150 atoms of tests/data/pdb/hsg1_sm.pdbqt.
//
// The saver runs headless as it would for real (settings file, first-tick set-up with the
// space-filling images); the benchmark then repeats the frame, in one orientation (turn 0) or
// turning the model by a few degrees before each frame as every tick does (turn 1). The
// counter heap_allocations is the number of heap allocations made during the measured frames
// (after one warm-up frame) and must stay 0; cut_pixels is the SetPixel calls of one frame.
#include <benchmark/benchmark.h>

#include <cstdio>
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

// Counts the lines of the call trace that are SetPixel calls.
long CountSetPixels() {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* sink = open_memstream(&text, &size);
    qb::SetGdiTrace(sink);
    qb::ComposeFrame();
    qb::SetGdiTrace(nullptr);
    std::fclose(sink);
    long count = 0;
    const std::string trace(text, size);
    std::free(text);
    for (size_t at = trace.find("SetPixel "); at != std::string::npos;
         at = trace.find("SetPixel ", at + 1))
        ++count;
    return count;
}

void BM_SpaceFillFrame(benchmark::State& state) {
    const bool turn = state.range(0) != 0;
    const fs::path dir = fs::temp_directory_path() / "qb-bench-space-fill";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    const fs::path pdb = dir / "hsg1_sm.pdbqt";
    fs::copy_file(fs::path(QB_DATA_DIR) / "pdb" / "hsg1_sm.pdbqt", pdb,
                  fs::copy_options::overwrite_existing, ignored);
    qb::SetWindowsDirectory(dir.string());
    const char* section = "ScreenSaver.QUILLORBAN";
    qb::WritePrivateProfileString(section, "表示モード", "6", "control.ini");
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
    long cutPixels = -1;
    bool measured = false;
    options.afterTick = [&](qb::HWND, int) {
        measured = true;
        if (qb::MoleculeModel.AtomCount != 150 || qb::SaverSettings.DisplayMode != 6) {
            state.SkipWithError("hsg1_sm.pdbqt was not loaded in mode 6");
            return false;
        }
        cutPixels = CountSetPixels();
        qb::ComposeFrame();  // warm-up: the bitmap pool fills
        qb::bench::StartCountingAllocations();
        for (auto _ : state) {
            if (turn)
                qb::AdvanceFrame(3, 5, 1);
            else
                qb::ComposeFrame();
        }
        allocations = qb::bench::StopCountingAllocations();
        return false;
    };
    qb::RunHeadlessSession(options);
    if (!measured)
        state.SkipWithError("the saver drew no first frame");
    qb::ResetSaverProcess();
    qb::SetWindowsDirectory("");
    fs::remove_all(dir, ignored);
    state.counters["heap_allocations"] = static_cast<double>(allocations);
    state.counters["cut_pixels"] = static_cast<double>(cutPixels);
}

BENCHMARK(BM_SpaceFillFrame)->ArgName("turn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
