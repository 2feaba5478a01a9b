#!/usr/bin/env bash
# pelmix in a real terminal (tmux) on the demo tree: click into a subdirectory, back up from its
# title line, into another one, choose a batch file; the output files are compared byte for byte
# and the terminal must be given back as it was.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

# click_at COLUMN ROW: the pointer moves there, then the left button goes down and up. It first
# moves one cell aside: the menu puts the pointer at (320, 200) when it opens, and a report of
# the cell last reported would not move it back.
click_at() {
  move menu "$(($1 + 1))" "$2"
  sleep 0.05
  move menu "$1" "$2"
  sleep 0.1
  click menu "$1" "$2"
}

cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$WORK/"
# The pointer is put at (320, 200) whenever a menu opens: the window of N entries has its title
# in row 13 - N div 2 and its entries below it.
CURRENT=menu
run menu "$WORK" "$PELMIX_BIN" 'MENU\' /x320 /y200

wait_for menu "メインメニュー»"
click_at 30 12                  # DRAW
wait_for menu "作図とレイアウト»"
wait_for menu "グリッド間隔の目安"
click_at 30 12                  # its title line: back up
wait_for menu "メインメニュー»"
click_at 30 13                  # TOOLS
wait_for menu "ユーティリティ»"
click_at 30 14                  # DATE.BAT

expect_exit menu 0
expect_restored menu

{
  header 'MENU\TOOLS'
  cat "$WORK/MENU/TOOLS/DATE.BAT"
} >"$WORK/expected.bat"
same_file "$WORK/jw_pro.bat" "$WORK/expected.bat"
printf 'h/jw_pro.bat\r\n' >"$WORK/jwc_temp.expected"
same_file "$WORK/jwc_temp.txt" "$WORK/jwc_temp.expected"
echo "menu_terminal: ok"
