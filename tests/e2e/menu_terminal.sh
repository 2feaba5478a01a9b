#!/usr/bin/env bash
# pelmix in a real terminal (tmux) on the demo tree: click into a subdirectory, back up from its
# title line, into another one, choose a batch file; the output files are compared byte for byte
# and the terminal must be given back as it was.
set -euo pipefail
: "${PELMIX_BIN:?}" "${PELMIX_SOURCE_DIR:?}"
command -v tmux >/dev/null || { echo "tmux is needed"; exit 1; }

work="$(mktemp -d)"
SOCKET="pelmix-menu-$$-$RANDOM"
T() { tmux -L "$SOCKET" -f /dev/null "$@"; }
trap 'T kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  T capture-pane -p -t menu 2>/dev/null || true
  exit 1
}
screen() { T capture-pane -p -t menu; }
wait_for() {
  local i
  for i in $(seq 1 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "waited for: $1"
}
# click COLUMN ROW: the pointer moves there, then the left button goes down and up (SGR reports).
# It first moves one cell aside: the menu puts the pointer at (320, 200) when it opens, and a
# report of the cell last reported would not move it back.
click() {
  T send-keys -t menu -l $'\e[<35;'"$(($1 + 1));$2"'M'
  sleep 0.05
  T send-keys -t menu -l $'\e[<35;'"$1;$2"'M'
  sleep 0.1
  T send-keys -t menu -l $'\e[<0;'"$1;$2"'M'$'\e[<0;'"$1;$2"'m'
}

cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$work/"
T new-session -d -s boot -x 100 -y 30
T set -g remain-on-exit on
# The pointer is put at (320, 200) whenever a menu opens: the window of N entries has its title
# in row 13 - N div 2 and its entries below it.
T new-session -d -s menu -x 100 -y 30 -c "$work" "'$PELMIX_BIN' 'MENU\\' /x320 /y200; echo \$? >status"

wait_for "メインメニュー»"
click 30 12                  # DRAW
wait_for "作図とレイアウト»"
wait_for "グリッド間隔の目安"
click 30 12                  # its title line: back up
wait_for "メインメニュー»"
click 30 13                  # TOOLS
wait_for "ユーティリティ»"
click 30 14                  # DATE.BAT

# The wrapper writes pelmix's exit status once it has ended.
for i in $(seq 1 100); do
  [ -s "$work/status" ] && break
  sleep 0.05
done
[ -s "$work/status" ] || fail "pelmix did not end"
status="$(cat "$work/status")"
[ "$status" = 0 ] || fail "exit status $status"
modes="$(T display -p -t menu '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}')"
[ "$modes" = "0 0 0" ] || fail "terminal not given back: modes $modes"

{
  printf '@echo off\r\nset path=MENU\\TOOLS;%%PATH%%\r\nset awkpath=MENU\\TOOLS;%%awkpath%%\r\n'
  cat "$work/MENU/TOOLS/DATE.BAT"
} >"$work/expected.bat"
cmp "$work/jw_pro.bat" "$work/expected.bat" || { od -c "$work/jw_pro.bat" | head; fail "jw_pro.bat differs"; }
printf 'h/jw_pro.bat\r\n' | cmp "$work/jwc_temp.txt" - || fail "jwc_temp.txt differs"
echo "menu_terminal: ok"
