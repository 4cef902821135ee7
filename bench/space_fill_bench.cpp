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
#include <cstdlib>
#include <string>

#include "bench/counting_allocator.h"
#include "bench/saver_bench.h"
#include "platform/gdi/gdi.h"
#include "saver/frame_driver.h"

namespace {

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
    long allocations = -1;
    long cutPixels = -1;
    qb::bench::RunSaverBenchmark(state, 6, "hsg1_sm.pdbqt", 150, [&] {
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
    });
    state.counters["heap_allocations"] = static_cast<double>(allocations);
    state.counters["cut_pixels"] = static_cast<double>(cutPixels);
}

BENCHMARK(BM_SpaceFillFrame)->ArgName("turn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
