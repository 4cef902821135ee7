// Shared by the benchmarks of whole frames: the saver set up as it would run for real, on a
// 1920 x 1080 display of 32 bits, for one of the real molecules of tests/data/pdb.
//
// RunSaverBenchmark writes a settings file (the display mode, the PDB file) into a fresh
// temporary Windows directory, runs SCREENSAVERPROC headless for its first tick (the set-up
// with the sphere images of the mode) and then, still inside that tick's window, calls measure,
// which runs the benchmark's loop. When the molecule did not load with atomCount atoms in that
// mode (a fallback, a missing file) the benchmark is skipped with an error instead. The
// program's state and the directory are cleaned up afterwards.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>

#include "model/molecule_model.h"
#include "platform/headless/headless_session.h"
#include "platform/profile/profile.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace qb::bench {

inline void RunSaverBenchmark(benchmark::State& state, int mode, const char* pdbFile, int atomCount,
                              const std::function<void()>& measure) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("qb-bench-" + std::string(pdbFile) + "-" + std::to_string(mode));
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    const fs::path pdb = dir / pdbFile;
    fs::copy_file(fs::path(QB_DATA_DIR) / "pdb" / pdbFile, pdb,
                  fs::copy_options::overwrite_existing, ignored);
    SetWindowsDirectory(dir.string());
    const char* section = "ScreenSaver.QUILLORBAN";
    WritePrivateProfileString(section, "表示モード", std::to_string(mode).c_str(), "control.ini");
    WritePrivateProfileString(section, "分子選択", "1", "control.ini");
    WritePrivateProfileString(section, "pdbfile", pdb.c_str(), "control.ini");

    ResetSaverProcess();
    HeadlessSessionOptions options;
    options.procedure = SCREENSAVERPROC;
    options.width = 1920;
    options.height = 1080;
    options.depth = 32;
    options.windowsDirectory = dir.string();
    options.ticks = 1;
    bool measured = false;
    options.afterTick = [&](HWND, int) {
        measured = true;
        if (MoleculeModel.AtomCount != atomCount || SaverSettings.DisplayMode != mode) {
            state.SkipWithError(
                (std::string(pdbFile) + " was not loaded in the mode asked for").c_str());
            return false;
        }
        measure();
        return false;
    };
    RunHeadlessSession(options);
    if (!measured)
        state.SkipWithError("the saver drew no first frame");
    ResetSaverProcess();
    SetWindowsDirectory("");
    fs::remove_all(dir, ignored);
}

}  // namespace qb::bench
