#!/usr/bin/env bash
# pelmix in a real terminal on the demo menu tree: the row under the pointer is highlighted, a
# click descends, a click on the title goes back up, a click on a batch file ends the program
# with the output files written and the terminal given back.
set -euo pipefail
. "$(dirname "$0")/terminal_lib.bash"

cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$WORK/"
CURRENT=menu
run menu "$WORK" "$PELMIX_BIN" 'MENU\'
wait_for menu "メインメニュー"

# point COLUMN ROW: moves the pointer there and waits until that row is highlighted, as a user
# looks before clicking.
point() {
  move menu "$1" "$2"
  for i in $(seq 1 100); do
    screen_escapes menu | sed -n "${2}p" | grep -qF $'\e[7m' && return 0
    sleep 0.05
  done
  fail "row $2 not highlighted"
}

read -r col row < <(cell_of menu "ユーティリティ")
point "$((col + 2))" "$row"
click menu "$((col + 2))" "$row"
wait_for menu "«ユーティリティ»"
read -r col row < <(cell_of menu "«ユーティリティ»")
point "$((col + 2))" "$row"
click menu "$((col + 2))" "$row"
wait_for menu "«メインメニュー»"

read -r col row < <(cell_of menu "メモを編集する")
point "$((col + 2))" "$row"
click menu "$((col + 2))" "$row"
expect_exit menu 0
expect_restored menu
[ -s "$WORK/jw_pro.bat" ] || fail "jw_pro.bat not written"
grep -q "edit memo.txt" "$WORK/jw_pro.bat" || fail "jw_pro.bat does not hold the chosen batch file"
echo "PASS"
