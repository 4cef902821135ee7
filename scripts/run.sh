#!/usr/bin/env bash
# The main job: builds the saver and runs it on the demonstration molecule.
# With a display: the full-screen saver (build/quillorban /s; any key or mouse movement ends it).
# Without one: the headless renderer writes 100 frames to out/frames/ as PNG files.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qb_install_dependencies

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target quillorban-render $( [ -n "${DISPLAY:-}" ] && echo quillorban )

if [ -n "${DISPLAY:-}" ] && [ -x build/quillorban ]; then
  exec build/quillorban /s
fi
mkdir -p out/frames
build/quillorban-render --frames 100 --out out/frames "$@"
echo "Wrote 100 frames to out/frames/ (frame-0001.png ... frame-0100.png)."
