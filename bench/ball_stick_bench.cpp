// Whole frames of the ball-and-stick modes 3 and 4 and the shaded-stick modes 5 and 7: clear
// the BackBuffer, draw every atom, copy the frame to the window, at 1920 x 1080 on a 32-bit
// display, for the 60 atoms and 90 bonds of tests/data/pdb/bucky.pdb.
//
// The saver runs headless as it would for real (settings file, first-tick set-up with the
// sphere images); the benchmark then repeats ComposeFrame. Every heap allocation of the
// process goes through the counting allocator; the counter heap_allocations is the
// number made during the measured frames (after one warm-up frame) and must stay 0.
#include <benchmark/benchmark.h>

#include "bench/counting_allocator.h"
#include "bench/saver_bench.h"
#include "saver/frame_driver.h"

namespace {

void BM_Frame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    long allocations = -1;
    qb::bench::RunSaverBenchmark(state, mode, "bucky.pdb", 60, [&] {
        qb::ComposeFrame();  // warm-up: the bitmap pool fills
        qb::bench::StartCountingAllocations();
        for (auto _ : state)
            qb::ComposeFrame();
        allocations = qb::bench::StopCountingAllocations();
    });
    state.counters["heap_allocations"] = static_cast<double>(allocations);
}

BENCHMARK(BM_Frame)->ArgName("mode")->Arg(3)->Arg(4)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
