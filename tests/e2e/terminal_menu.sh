#!/usr/bin/env bash
# pelmix in a real terminal on the demo menu tree: the row under the pointer is highlighted, a
# click descends, a click on the title goes back up, a click on a batch file ends the program
# with the output files written and the terminal given back.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$WORK/"
# Without a terminal: a clear message and exit code 1.
if command -v setsid >/dev/null; then
  status=0
  msg="$(cd "$WORK" && setsid -w "$PELMIX_BIN" 'MENU\' </dev/null 2>&1)" || status=$?
  [ "$status" = 1 ] || { echo "FAIL: without a terminal, exit $status"; exit 1; }
  case "$msg" in
    "pelmix: cannot open the terminal /dev/tty: "*) ;;
    *) echo "FAIL: without a terminal: $msg"; exit 1 ;;
  esac
fi

# Standard input and output redirected: the program talks to the terminal all the same.
CURRENT=menu
run menu "$WORK" sh -c 'exec "$0" "$1" </dev/null >/dev/null' "$PELMIX_BIN" 'MENU\'
wait_for menu "メインメニュー"

read -r col row < <(cell_of menu "ユーティリティ")
point menu "$((col + 2))" "$row"
click menu "$((col + 2))" "$row"
wait_for menu "«ユーティリティ»"
# A click whose report also moves the pointer (in one read): it acts on the title it was made
# on, not on the row highlighted before.
read -r col row < <(cell_of menu "«ユーティリティ»")
click menu "$((col + 2))" "$row"
wait_for menu "«メインメニュー»"

read -r col row < <(cell_of menu "メモを編集する")
point menu "$((col + 2))" "$row"
click menu "$((col + 2))" "$row"
expect_exit menu 0
expect_restored menu
[ -s "$WORK/jw_pro.bat" ] || fail "jw_pro.bat not written"
grep -q "edit memo.txt" "$WORK/jw_pro.bat" || fail "jw_pro.bat does not hold the chosen batch file"
echo "PASS"
