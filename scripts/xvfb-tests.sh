#!/usr/bin/env bash
# Runs the desktop tests on a private Xvfb server: for each build folder given (default
# build), its in-process desktop tests, then its quillorban as a user runs it, with real X
# input from xdotool: the saver fills the screen (a screenshot goes to <build>/screenshot.png),
# a 3-pixel mouse movement leaves it running, a 4-pixel one ends it with status 0, a key ends
# it, SIGTERM ends it in order; then the configuration dialog's own run under X
# (scripts/xvfb-config.sh). Every step waits for the state it needs (the window, its focus, a
# picture drawn, the process's end), each for at most QB_XVFB_TIMEOUT seconds (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIRS=("$@")
[ ${#BUILD_DIRS[@]} -gt 0 ] || BUILD_DIRS=(build)
WIDTH=1024
HEIGHT=768

source scripts/xvfb-lib.sh
export QB_XVFB_TIMEOUT=$TIMEOUT

# A server of our own: Xvfb picks a free display number and writes it once it takes clients,
# so runs side by side never share a display. The root window is black.
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${WIDTH}x${HEIGHT}x24" -nolisten tcp -br 3>"$work/display" \
  >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
display_written() {
  grep -qs '^[0-9][0-9]*$' "$work/display"
}
wait_until display_written || { echo "xvfb-tests: Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(cat "$work/display")" QB_DESKTOP_TESTS=1 QB_XVFB_WIDTH=$WIDTH QB_XVFB_HEIGHT=$HEIGHT
export SDL_AUDIODRIVER=dummy  # no sound card here; the beep goes nowhere
# The built quillorban runs without the leak check at its exit: with Mesa's software OpenGL the
# leak checker of this toolchain misreads the thread-local storage of the LLVM library that
# OpenGL loads at run time and stops half the time ("Tracer caught signal 11"). The address and
# undefined-behaviour checks stay on, and the in-process desktop tests check the same saver,
# dialogs and password code for leaks.
export QB_APP_ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "xvfb-tests: no X server at $DISPLAY" >&2; exit 1; }

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

saver_ended() {
  process_ended "$saver_pid"
}
# Waits for the saver to end; its status in $status, or "running" when it did not.
wait_saver() {
  status=running
  if wait_until saver_ended; then
    wait "$saver_pid" && status=0 || status=$?
  fi
}
end_saver() {
  stop_process "$saver_pid"
}
screen_signature() {
  import -window root -format '%#' info: 2>/dev/null
}
screen_changed() {
  [ "$(screen_signature)" != "$1" ]
}
# Waits until the turning molecule has been drawn anew twice: by then the saver has taken all
# the input sent before.
two_new_frames() {
  local seen
  seen=$(screen_signature)
  wait_until screen_changed "$seen" || return 1
  seen=$(screen_signature)
  wait_until screen_changed "$seen"
}

# Starts the saver and waits until its window is on the screen with the keyboard focus (which
# a window manager would give it; there is none here) and it has drawn the molecule; false,
# the saver stopped, when that does not come.
start_saver() {
  ASAN_OPTIONS=$QB_APP_ASAN_OPTIONS "$1/quillorban" --windows-dir "$work/windows" /s \
    >"$work/saver.log" 2>&1 &
  saver_pid=$!
  if focus_quillorban_window && wait_until screen_lit; then
    return 0
  fi
  cat "$work/saver.log" >&2
  end_saver
  return 1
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
  if start_saver "$dir"; then
    if command -v import >/dev/null; then
      import -window root "$dir/screenshot.png" 2>/dev/null || fail "$dir: screenshot"
    fi
    xdotool mousemove_relative -- 2 -1
    two_new_frames || fail "$dir: the saver stopped drawing"
    if saver_ended; then
      fail "$dir: a 3-pixel movement ended the saver"
    fi
    xdotool mousemove_relative -- 1 0
    wait_saver
    if [ "$status" != 0 ]; then
      fail "$dir: a 4-pixel movement: status $status (expected 0)"
      cat "$work/saver.log" >&2
      end_saver
    fi
  else
    fail "$dir: the saver did not show"
  fi

  if start_saver "$dir"; then
    xdotool key x
    wait_saver
    if [ "$status" != 0 ]; then
      fail "$dir: a key: status $status (expected 0)"
      cat "$work/saver.log" >&2
      end_saver
    fi
  else
    fail "$dir: the saver did not show"
  fi

  # The system asking it to end (logout, kill): it ends in order, status 0.
  if start_saver "$dir"; then
    kill -TERM "$saver_pid"
    wait_saver
    if [ "$status" != 0 ]; then
      fail "$dir: SIGTERM: status $status (expected 0)"
      cat "$work/saver.log" >&2
      end_saver
    fi
  else
    fail "$dir: the saver did not show"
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
