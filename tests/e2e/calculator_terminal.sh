#!/usr/bin/env bash
# The calculator in a real terminal (tmux) on the demo tree: a right click opens the sheet of
# CIRCLE.BAT, a radius typed in and RETURN changes the computed rows on the screen, the right
# button closes it, a left click chooses the entry, and jw_pro.bat carries the new value.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$WORK/"
circle_src="$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT"
CURRENT=calc
run calc "$WORK" "$PELMIX_BIN" 'MENU\'
wait_for calc "メインメニュー"

read -r col row < <(cell_of calc "作図とレイアウト")
point calc "$((col + 2))" "$row"
click calc "$((col + 2))" "$row"
wait_for calc "«作図とレイアウト»"
read -r col row < <(cell_of calc "計算シート")
point calc "$((col + 2))" "$row"
click calc "$((col + 2))" "$row"
wait_for calc "円の直径"
read -r ccol crow < <(cell_of calc "円の直径")
point calc "$((ccol + 2))" "$crow"
click calc "$((ccol + 2))" "$crow" 2
wait_for calc "<Tallivox>"
wait_for calc "314.16"

T send-keys -t calc -l "12"
T send-keys -t calc Enter
wait_for calc "75.4"
wait_for calc "452.39"
screen calc | grep -qF "314.16" && fail "the old circumference is still shown"

click calc 2 2 2
sheet_closed() { ! on_screen calc "<Tallivox>"; }
eventually sheet_closed || fail "the right button did not close the sheet"
wait_for calc "円の直径"

point calc "$((ccol + 2))" "$crow"
click calc "$((ccol + 2))" "$crow"
expect_exit calc 0
expect_restored calc

{ sed -n '1,/^:DT/p' "$circle_src"; printf '        12\r\n:END\r\n'; } >"$WORK/circle.expected"
cmp "$WORK/MENU/DRAW/CALC/CIRCLE.BAT" "$WORK/circle.expected" || fail "CIRCLE.BAT differs"
{
  header 'MENU\DRAW\CALC'
  cat "$WORK/circle.expected"
} >"$WORK/jw_pro.expected"
cmp "$WORK/jw_pro.bat" "$WORK/jw_pro.expected" || fail "jw_pro.bat differs"
[ ! -e "$WORK/Pelmix.tmp" ] || fail "Pelmix.tmp left behind"
echo "PASS"
