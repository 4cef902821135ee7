#!/usr/bin/env bash
# The configuration dialog as a user works it, under a running X server ($DISPLAY, of
# $QB_XVFB_WIDTH x $QB_XVFB_HEIGHT pixels), with real input from xdotool:
#   scripts/xvfb-config.sh BUILD_DIR WORK_DIR
# "quillorban /c" shows dialog 2003 (screenshot BUILD_DIR/config-dialog.png); the mouse and the
# keyboard change the mode, the axes and angles, the bond width and the sphere size, pick a PDB
# file in the chooser (BUILD_DIR/file-chooser.png), turn protection on and set a password in
# dialog 2000 (BUILD_DIR/change-password.png); F1 opens the help beside the dialog
# (BUILD_DIR/help-window.png); Enter confirms. Then the file holds exactly those settings and
# quillorban-render shows the chosen molecule; "quillorban /s" asks for the password
# (BUILD_DIR/password-prompt.png), goes on after a wrong one (BUILD_DIR/wrong-password.png) and
# ends with the right one; a second run changed and cancelled leaves control.ini as it was,
# byte for byte, and every mode argument but the saver's ("-c", "c", anything else, none) opens
# the dialog.
#
# Every step waits for the state it needs, with a timeout, rather than for a fixed time: the
# window (xdotool search --sync), its keyboard focus (windowfocus --sync), the dialog it acts
# on drawn on top (the middle of that dialog's caption in the active caption's blue, polled on
# the screen), the process's end. Input within one dialog needs no waiting: the dialog view
# takes events in order, each click where it was made. Exit status: the number of failed
# checks.
set -euo pipefail
build=$1
work=$2
W=${QB_XVFB_WIDTH:-1024}
H=${QB_XVFB_HEIGHT:-768}
source "$(dirname "$0")/xvfb-lib.sh"
windows="$work/config-windows"
molecules="$work/config-molecules"
rm -rf "$windows" "$molecules"
mkdir -p "$windows" "$molecules"
cp tests/data/pdb/borneol.pdb "$molecules/"

failures=0
fail() {
  echo "FAILED (configuration): $*" >&2
  failures=$((failures + 1))
}
app_pid=""
app_ended() {
  process_ended "$app_pid"
}
stop_app() {
  [ -z "$app_pid" ] || stop_process "$app_pid"
  app_pid=""
}
trap stop_app EXIT
# Stops the run: what follows needs a state that did not come. The screen as it was then is
# kept in BUILD_DIR/failed-step.png.
give_up() {
  fail "$1 (not within ${TIMEOUT} s; the screen: $build/failed-step.png)"
  import -window root "$build/failed-step.png" 2>/dev/null || true
  cat "$work/config.log" >&2 || true
  exit "$failures"
}
# A state the following steps need: waits for it, or gives up.
need() {
  local what=$1
  shift
  wait_until "$@" || give_up "$what"
}

# Where the dialog view puts a control: the dialog is centred, dialog units map through base
# units of half the base size across and the base size down, and the caption is the base size
# and 3 pixels above and below high.
base=$((H / 48))
((base < 13)) && base=13
((base > 28)) && base=28
bx=$((base / 2))
by=$base
caption=$((base + 6))
# Sets X and Y to the centre of the control at x,y (cx x cy) of a dialog of dcx x dcy units.
at() {
  local dcx=$1 dcy=$2 x=$3 y=$4 cx=$5 cy=$6
  local left=$(((W - dcx * bx / 4) / 2))
  local top=$(((H - dcy * by / 8 - caption) / 2 + caption))
  X=$((left + x * bx / 4 + cx * bx / 8))
  Y=$((top + y * by / 8 + cy * by / 16))
}
# The screen's pixel at x,y as "r g b".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# True when the dialog of dcx x dcy units is drawn as the top one: the middle of its caption,
# right of the title, is the active caption's blue (140, 173, 229).
on_top() {
  local height=$(($2 * by / 8)) r g b
  read -r r g b <<<"$(pixel $((W / 2)) $(((H - height - caption) / 2 + caption / 2)))" || return 1
  [ -n "${b:-}" ] && ((r >= 125 && r <= 155 && g >= 158 && g <= 188 && b >= 214))
}
# True when the help window's caption is on the screen, at the top left corner.
help_shown() {
  local r g b
  read -r r g b <<<"$(pixel 40 16)" || return 1
  [ -n "${b:-}" ] && ((r > 100))
}

click() { # a control of dialog 2003 (215 x 145)
  at 215 145 "$@"
  xdotool mousemove "$X" "$Y" click 1
}
retype() { # an edit of dialog 2003: click into it, select all, type
  local text=$1
  shift
  click "$@"
  xdotool key ctrl+a
  xdotool type --delay 30 -- "$text"
}
shot() {
  import -window root "$1" 2>/dev/null || fail "screenshot $1"
}

# Starts quillorban with the given arguments in the molecules' folder and waits until its
# window is on the screen with the keyboard focus, which a window manager would give it
# (there is none here).
start_app() {
  # Without the leak check at exit, which xvfb-tests.sh explains (QB_APP_ASAN_OPTIONS).
  (cd "$molecules" && ASAN_OPTIONS=${QB_APP_ASAN_OPTIONS:-${ASAN_OPTIONS:-}} \
    exec "$build/quillorban" --windows-dir "$windows" "$@") >"$work/config.log" 2>&1 &
  app_pid=$!
  focus_quillorban_window || give_up "quillorban $*: its window with the keyboard focus"
}
start_dialog() { # [the mode argument, default /c; "none" for no argument]
  local mode=${1:-/c}
  if [ "$mode" = none ]; then start_app; else start_app "$mode"; fi
  need "quillorban $mode: dialog 2003 on the screen" on_top 215 145
}
# Waits for quillorban to end; its exit status in $status ("running" when it did not).
wait_app() {
  status=running
  if wait_until app_ended; then
    wait "$app_pid" && status=0 || status=$?
    app_pid=""
  else
    stop_app
  fi
}

# ---- The round trip ---------------------------------------------------------------------
start_dialog
shot "$build/config-dialog.png"
click 10 82 50 10        # 空間充填: display mode 6
click 73 22 32 10        # Ｙ軸 on (Ｘ軸 stays on)
retype -15 115 10 18 11  # Ｘ軸 angle
retype 7 115 21 18 11    # Ｙ軸 angle
retype 4 187 10 18 11    # 結合線
retype 40 187 22 18 11   # 球面
click 73 69 62 10        # 分子データ: ファイル読込
click 90 80 28 13        # 選択: the file chooser
need "the chooser opens" on_top 167 120
shot "$build/file-chooser.png"
# The chooser (167 x 120): double-click the first file of its list, the only PDB file here.
at 167 120 8 12 65 0
xdotool mousemove "$X" $((Y + 24 + base * 3 / 4 + 4)) click --repeat 2 --delay 80 1
need "the chooser closes on the double click" on_top 215 145
xdotool key alt+p # パスワードによるプロテクト
xdotool key alt+s # ﾊﾟｽﾜｰﾄﾞの設定: dialog 2000, the new password's field has the focus
need "dialog 2000 opens" on_top 240 60
shot "$build/change-password.png"
xdotool type --delay 30 -- "pw"
xdotool key Tab
xdotool type --delay 30 -- "pw"
xdotool key Return # stores the password; the focus goes back to OK
need "dialog 2000 closes once the password is stored" on_top 215 145
xdotool mousemove 2 $((H - 2))
xdotool key F1
need "F1 opens the help window" help_shown
shot "$build/help-window.png"
xdotool key Return # OK
wait_app
[ "$status" = 0 ] || { fail "OK: status $status"; cat "$work/config.log" >&2; }

ini="$windows/control.ini"
for line in 表示モード=6 Ｘ軸回転=1 Ｙ軸回転=1 Ｚ軸回転=0 Ｘ軸角度=65521 Ｙ軸角度=7 結合=4 球面=40 \
  分子選択=1 "pdbfile=$molecules/borneol.pdb" PWProtected=1; do
  grep -qxF "$line" "$ini" 2>/dev/null || fail "control.ini lacks $line"
done
grep -q '^パスワード=\$argon2id\$' "$ini" 2>/dev/null || fail "no password hash in control.ini"
grep -qx '[^=]*=pw' "$ini" 2>/dev/null && fail "control.ini holds the password in the clear"
"$build/quillorban-render" --windows-dir "$windows" --frames 1 --dump-model "$work/config-dump.json" \
  >/dev/null || fail "quillorban-render"
grep -q '"AtomCount":29,' "$work/config-dump.json" 2>/dev/null ||
  fail "the saver does not show the chosen molecule (29 atoms)"
grep -q '"DisplayMode":6,' "$work/config-dump.json" 2>/dev/null || fail "the saver is not in mode 6"
[ -f "$ini" ] || exit "$failures"
cp "$ini" "$work/config-before.ini"

# ---- The password set there guards the saver -------------------------------------------
start_app /s
need "the saver draws" screen_lit
xdotool key x
need "a key asks for the password (dialog 2001)" on_top 190 62
shot "$build/password-prompt.png"
xdotool type --delay 30 -- "nope"
xdotool key Return
need "a wrong password is refused (dialog 2002)" on_top 170 52
shot "$build/wrong-password.png"
xdotool key Return
need "the notice closes" eval '! on_top 170 52 && ! on_top 190 62'
app_ended && fail "the saver ended after a wrong password"
xdotool key x
need "a key asks for the password again" on_top 190 62
xdotool type --delay 30 -- "pw"
xdotool key Return
wait_app
[ "$status" = 0 ] || { fail "the right password: status $status"; cat "$work/config.log" >&2; }
cmp -s "$ini" "$work/config-before.ini" || fail "the saver changed control.ini"

# ---- Cancel writes nothing --------------------------------------------------------------
start_dialog
click 10 10 50 10 # 白黒線画
click 73 11 32 10 # Ｘ軸 off
retype 99 187 10 18 11
xdotool key Escape
wait_app
[ "$status" = 0 ] || fail "Escape: status $status"
cmp -s "$ini" "$work/config-before.ini" || fail "Escape changed control.ini"
start_dialog
click 10 10 50 10    # 白黒線画
click 157 114 50 14  # ｷｬﾝｾﾙ
wait_app
[ "$status" = 0 ] || fail "Cancel: status $status"
cmp -s "$ini" "$work/config-before.ini" || fail "Cancel changed control.ini"

# ---- Every argument but the saver's opens the dialog ------------------------------------
for mode in -c C /C setup none; do
  start_dialog "$mode"
  xdotool key Escape
  wait_app
  [ "$status" = 0 ] || fail "quillorban $mode: status $status"
done
cmp -s "$ini" "$work/config-before.ini" || fail "opening and cancelling changed control.ini"

exit "$failures"
