#!/usr/bin/env bash
# Helpers of the X runs (scripts/xvfb-tests.sh, scripts/xvfb-config.sh), sourced by both: waiting
# for a state instead of a fixed time, and what the screen and the saver's window show.
# QB_XVFB_TIMEOUT (default 30) is how many seconds any one state may take to come, on a slow
# machine.

TIMEOUT=${QB_XVFB_TIMEOUT:-30}

# Runs a check every tenth of a second until it holds; false when TIMEOUT seconds pass first.
wait_until() {
  local deadline=$((SECONDS + TIMEOUT))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# True when process $1 has ended.
process_ended() {
  ! kill -0 "$1" 2>/dev/null
}

# Asks process $1 to end (SIGTERM) and, should it not within the timeout, kills it.
stop_process() {
  kill "$1" 2>/dev/null || true
  wait_until process_ended "$1" || kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# True when the screen shows something other than black.
screen_lit() {
  local brightest
  brightest=$(import -window root -colorspace gray -format '%[fx:maxima]' info: 2>/dev/null) || return 1
  awk -v v="$brightest" 'BEGIN { exit !(v > 0) }'
}

# Waits until quillorban's window is on the screen and gives it the keyboard focus, which a
# window manager would give it (there is none here); false when either does not come.
focus_quillorban_window() {
  local window
  window=$(timeout "$TIMEOUT" xdotool search --sync --onlyvisible --limit 1 --name '^QUILLORBAN$' \
    2>/dev/null | head -1) || true
  [ -n "$window" ] && timeout "$TIMEOUT" xdotool windowfocus --sync "$window" 2>/dev/null
}
