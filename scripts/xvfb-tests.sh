#!/usr/bin/env bash
# Runs the desktop tests on a private Xvfb server: for each build folder given (default
# build), its in-process desktop tests, then its quillorban as a user runs it, with real X
# input from xdotool: the saver fills the screen (a screenshot goes to <build>/screenshot.png),
# a 3-pixel mouse movement leaves it running, a 4-pixel one ends it with status 0, a key ends
# it, SIGTERM ends it in order; then the configuration dialog's own run under X
# (scripts/xvfb-config.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIRS=("$@")
[ ${#BUILD_DIRS[@]} -gt 0 ] || BUILD_DIRS=(build)
WIDTH=1024
HEIGHT=768

# A display number no other server uses.
display=""
for n in $(seq 90 190); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=$n
    break
  fi
done
[ -n "$display" ] || { echo "xvfb-tests: no free X display number" >&2; exit 1; }

Xvfb ":$display" -screen 0 "${WIDTH}x${HEIGHT}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
work=$(mktemp -d)
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export DISPLAY=":$display" QB_DESKTOP_TESTS=1 QB_XVFB_WIDTH=$WIDTH QB_XVFB_HEIGHT=$HEIGHT
export SDL_AUDIODRIVER=dummy  # no sound card here; the beep goes nowhere
for _ in $(seq 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "xvfb-tests: Xvfb did not start" >&2; exit 1; }

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# Waits up to $2 tenths of a second for process $1 to end; its status in $status, or "running".
wait_for() {
  local pid=$1 tenths=$2
  status=running
  for _ in $(seq "$tenths"); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && status=0 || status=$?
      return 0
    fi
    sleep 0.1
  done
}

# Starts the saver and waits until its window is on the screen.
start_saver() {
  "$1/quillorban" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
  xdotool search --sync --limit 1 --name '^QUILLORBAN$' >/dev/null 2>&1 &
  local search=$!
  wait_for "$search" 100
  [ "$status" != running ] || kill "$search" 2>/dev/null || true
  sleep 1  # a few frames
}

end_saver() {
  kill "$saver_pid" 2>/dev/null || true
  wait "$saver_pid" 2>/dev/null || true
}

for dir in "${BUILD_DIRS[@]}"; do
  dir=$(cd "$dir" && pwd)  # absolute: the runs below change directory
  echo "== desktop tests: $dir =="
  if ! "$dir/tests/qb_tests_desktop" --gtest_brief=1; then
    fail "$dir: in-process desktop tests"
  fi

  echo "== quillorban under X, as a user runs it: $dir =="
  rm -rf "$work/windows"
  xdotool mousemove $((WIDTH / 2)) $((HEIGHT / 2))
  start_saver "$dir"
  if command -v import >/dev/null; then
    import -window root "$dir/screenshot.png" 2>/dev/null || fail "$dir: screenshot"
  fi
  xdotool mousemove_relative -- 2 -1
  sleep 0.5
  if ! kill -0 "$saver_pid" 2>/dev/null; then
    fail "$dir: a 3-pixel movement ended the saver"
  fi
  xdotool mousemove_relative -- 1 0
  wait_for "$saver_pid" 50
  if [ "$status" != 0 ]; then
    fail "$dir: a 4-pixel movement: status $status (expected 0)"
    cat "$work/saver.log" >&2
    end_saver
  fi

  start_saver "$dir"
  xdotool key x
  wait_for "$saver_pid" 50
  if [ "$status" != 0 ]; then
    fail "$dir: a key: status $status (expected 0)"
    cat "$work/saver.log" >&2
    end_saver
  fi

  # The system asking it to end (logout, kill): it ends in order, status 0.
  start_saver "$dir"
  kill -TERM "$saver_pid"
  wait_for "$saver_pid" 50
  if [ "$status" != 0 ]; then
    fail "$dir: SIGTERM: status $status (expected 0)"
    cat "$work/saver.log" >&2
    end_saver
  fi

  # The configuration dialog, worked by keyboard and mouse.
  if [ -x scripts/xvfb-config.sh ]; then
    scripts/xvfb-config.sh "$dir" "$work" || fail "$dir: configuration dialog under X"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "xvfb-tests: $failures failure(s)" >&2
  exit 1
fi
echo "xvfb-tests: passed"
