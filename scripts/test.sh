#!/usr/bin/env bash
# Builds everything and runs the whole test suite: once normally, once under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qb_install_dependencies

JOBS=$(nproc)
FUZZ_SECONDS=${QB_FUZZ_SECONDS:-30}

echo "== build and test =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQB_SANITIZE=ON \
  -DQB_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$JOBS"
ctest --test-dir build-sanitize --output-on-failure -j "$JOBS"
scripts/xvfb-tests.sh build build-sanitize

echo "== fuzz (${FUZZ_SECONDS}s per target) =="
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQB_FUZZ=ON -DQB_BENCH=OFF -DQB_DESKTOP=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS" --target fuzz_all
scripts/fuzz.sh build-fuzz "$FUZZ_SECONDS"
echo "All tests passed."
