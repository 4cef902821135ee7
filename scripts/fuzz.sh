#!/usr/bin/env bash
# Runs every fuzz target in BUILD_DIR/fuzz for SECONDS each, with a corpus seeded from the
# real files in tests/data and the target's own seeds in fuzz/corpus/<target>/.
set -euo pipefail
BUILD_DIR=${1:-build-fuzz}
SECONDS_EACH=${2:-30}
cd "$(dirname "$0")/.."
shopt -s nullglob
status=0
for target in "$BUILD_DIR"/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus=$(mktemp -d)
  cp tests/data/pdb/*.pdb* "$corpus"/ 2>/dev/null || true
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name"/. "$corpus"/; fi
  echo "-- $name"
  # A crashing input is kept in BUILD_DIR/fuzz-artifacts/ (not in the source tree) to replay.
  mkdir -p "$BUILD_DIR/fuzz-artifacts"
  if ! "$target" -max_total_time="$SECONDS_EACH" -max_len=65536 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=0 -artifact_prefix="$BUILD_DIR/fuzz-artifacts/$name-" \
      "$corpus" >"$corpus.log" 2>&1; then
    tail -50 "$corpus.log"
    echo "the input is kept in $BUILD_DIR/fuzz-artifacts/ (replay: $target FILE)"
    status=1
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $status
