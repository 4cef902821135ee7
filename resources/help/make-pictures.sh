#!/usr/bin/env bash
# Makes the help's pictures of the seven display modes (mode1.png ... mode7.png, 160x120) with
# quillorban-render: the demonstration molecule after two frames, turning about X and Y.
#   resources/help/make-pictures.sh [BUILD_DIR]    (default build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
render="$build/quillorban-render"
[ -x "$render" ] || { echo "make-pictures: $render is not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mode in 1 2 3 4 5 6 7; do
  mkdir -p "$work/$mode/windows"
  printf '[ScreenSaver.QUILLORBAN]\n表示モード=%s\nＸ軸回転=1\nＹ軸回転=1\nＸ軸角度=20\nＹ軸角度=15\n結合=3\n' \
    "$mode" >"$work/$mode/windows/control.ini"
  "$render" --windows-dir "$work/$mode/windows" --size 160x120 --frames 2 --clock 0 \
    --out "$work/$mode/frames" >/dev/null
  cp "$work/$mode/frames/frame-0002.png" "$here/mode$mode.png"
done
echo "make-pictures: wrote mode1.png ... mode7.png to $here"
