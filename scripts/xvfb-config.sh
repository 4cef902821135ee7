#!/usr/bin/env bash
# The configuration dialog as a user works it, under a running X server ($DISPLAY, of
# $QB_XVFB_WIDTH x $QB_XVFB_HEIGHT pixels), with real input from xdotool:
#   scripts/xvfb-config.sh BUILD_DIR WORK_DIR
# "quillorban /c" shows dialog 2003 (screenshot BUILD_DIR/config-dialog.png); the mouse and the
# keyboard change the mode, the axes and angles, the bond width and the sphere size, pick a PDB
# file in the chooser (BUILD_DIR/file-chooser.png), turn protection on and set a password; F1
# opens the help beside the dialog (BUILD_DIR/help-window.png); Enter confirms. Then the file
# holds exactly those settings and quillorban-render shows the chosen molecule; a second run
# changed and cancelled leaves control.ini as it was, byte for byte, and every mode argument but
# the saver's ("-c", "c", anything else, none) opens the dialog. Exit status: the number
# of failed checks.
set -euo pipefail
build=$1
work=$2
W=${QB_XVFB_WIDTH:-1024}
H=${QB_XVFB_HEIGHT:-768}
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

# Where the dialog view puts a control: the dialog is centred, dialog units map through base
# units of half the font size across and the font size down, and the caption is one ImGui frame
# high (the font size and 3 pixels above and below).
font=$((H / 48))
((font < 13)) && font=13
((font > 28)) && font=28
bx=$((font / 2))
by=$font
caption=$((font + 6))
# Sets X and Y to the centre of the control at x,y (cx x cy) of a dialog of dcx x dcy units.
at() {
  local dcx=$1 dcy=$2 x=$3 y=$4 cx=$5 cy=$6
  local left=$(((W - dcx * bx / 4) / 2))
  local top=$(((H - dcy * by / 8 - caption) / 2 + caption))
  X=$((left + x * bx / 4 + cx * bx / 8))
  Y=$((top + y * by / 8 + cy * by / 16))
}
click() {  # a control of dialog 2003 (215 x 145)
  at 215 145 "$@"
  xdotool mousemove "$X" "$Y" click 1
  sleep 0.3
}
retype() {  # an edit of dialog 2003: click into it, select all, type
  local text=$1
  shift
  click "$@"
  sleep 0.2
  xdotool key ctrl+a
  xdotool type --delay 30 -- "$text"
  sleep 0.2
}
shot() {
  sleep 0.5
  import -window root "$1" 2>/dev/null || fail "screenshot $1"
}

start_dialog() {  # [the mode argument, default /c; "none" for no argument]
  local mode=${1:-/c}
  local args=(--windows-dir "$windows")
  [ "$mode" = none ] || args+=("$mode")
  (cd "$molecules" && exec "$build/quillorban" "${args[@]}") >"$work/config.log" 2>&1 &
  dialog_pid=$!
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^QUILLORBAN$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  # The keyboard focus, which a window manager would give the new window (there is none here).
  [ -z "$window" ] || xdotool windowfocus "$window" 2>/dev/null || true
  sleep 0.5
}
# Waits for the dialog's process to end; its status in $status ("running" after 5 s).
wait_dialog() {
  status=running
  for _ in $(seq 50); do
    if ! kill -0 "$dialog_pid" 2>/dev/null; then
      wait "$dialog_pid" && status=0 || status=$?
      return 0
    fi
    sleep 0.1
  done
  kill "$dialog_pid" 2>/dev/null || true
  wait "$dialog_pid" 2>/dev/null || true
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
shot "$build/file-chooser.png"
# The chooser (167 x 120): double-click the first file of its list, the only PDB file here.
at 167 120 8 12 65 0
xdotool mousemove "$X" $((Y + 24 + font * 3 / 4 + 4)) click --repeat 2 --delay 80 1
sleep 0.5
xdotool key alt+p   # パスワードによるプロテクト
sleep 0.3
xdotool key alt+s   # ﾊﾟｽﾜｰﾄﾞの設定: dialog 2000, the new password's field has the focus
sleep 0.8
xdotool type --delay 30 -- "pw"
xdotool key Tab
sleep 0.5
xdotool type --delay 30 -- "pw"
sleep 0.3
xdotool key Return  # stores the password; the focus goes back to OK
sleep 0.8
xdotool mousemove 2 $((H - 2))
xdotool key F1
shot "$build/help-window.png"
xdotool key Return  # OK
wait_dialog
[ "$status" = 0 ] || { fail "OK: status $status"; cat "$work/config.log" >&2; }

ini="$windows/control.ini"
for line in 表示モード=6 Ｘ軸回転=1 Ｙ軸回転=1 Ｚ軸回転=0 Ｘ軸角度=65521 Ｙ軸角度=7 結合=4 球面=40 \
  分子選択=1 "pdbfile=$molecules/borneol.pdb" PWProtected=1; do
  grep -qxF "$line" "$ini" 2>/dev/null || fail "control.ini lacks $line"
done
grep -q '^パスワード=\$argon2id\$' "$ini" 2>/dev/null || fail "no password hash in control.ini"
"$build/quillorban-render" --windows-dir "$windows" --frames 1 --dump-model "$work/config-dump.json" \
  >/dev/null || fail "quillorban-render"
grep -q '"AtomCount":29,' "$work/config-dump.json" 2>/dev/null ||
  fail "the saver does not show the chosen molecule (29 atoms)"
grep -q '"DisplayMode":6,' "$work/config-dump.json" 2>/dev/null || fail "the saver is not in mode 6"

# ---- Cancel writes nothing --------------------------------------------------------------
[ -f "$ini" ] || exit "$failures"
cp "$ini" "$work/config-before.ini"
start_dialog
click 10 10 50 10  # 白黒線画
click 73 11 32 10  # Ｘ軸 off
retype 99 187 10 18 11
xdotool key Escape
wait_dialog
[ "$status" = 0 ] || fail "Escape: status $status"
cmp -s "$ini" "$work/config-before.ini" || fail "Escape changed control.ini"
start_dialog
click 157 114 50 14  # ｷｬﾝｾﾙ
wait_dialog
[ "$status" = 0 ] || fail "Cancel: status $status"
cmp -s "$ini" "$work/config-before.ini" || fail "Cancel changed control.ini"

# ---- Every argument but the saver's opens the dialog ------------------------------------
for mode in -c C /C setup none; do
  start_dialog "$mode"
  kill -0 "$dialog_pid" 2>/dev/null || fail "quillorban $mode did not wait in the dialog"
  xdotool key Escape
  wait_dialog
  [ "$status" = 0 ] || fail "quillorban $mode: status $status"
done
cmp -s "$ini" "$work/config-before.ini" || fail "opening and cancelling changed control.ini"

exit "$failures"
