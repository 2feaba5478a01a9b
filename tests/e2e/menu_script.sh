#!/usr/bin/env bash
# The whole launcher on the demo tree, driven by pelmix-script: down into subdirectories, up
# from a title line, a calculator's values written back, a choice, and leaving without one.
# The output files are compared byte for byte.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
data="$PELMIX_SOURCE_DIR/tests/e2e/menu_data"

# 1. Down into DRAW and CALC, up from CALC's title line, then GRID.BAT. The pointer starts at
#    (320, 200): the start directory's window has its title in row 11 and DRAW in row 12.
fresh
cat >"$WORK/navigate.txt" <<'SCRIPT'
planes pattern
move 320 200
dump first.dump
dump-planes planes-open.dump
move-cell 30 12
wait
click left
wait
click left
wait
move-cell 20 11
wait
dump-text title.dump
click left
wait
move-cell 20 12
wait
click left
dump-planes planes-closed.dump
SCRIPT
run_script "navigation" "$WORK/navigate.txt" 'MENU\'
same_file first.dump "$data/first_window.dump"
# The graphics under the window are cleared while it is open and put back when it closes.
printf '== planes at line 4\nblue:\n  lines 157-270: bytes 23-56 zero\nred:\n  lines 157-270: bytes 23-56 zero\ngreen:\n  lines 157-270: bytes 23-56 zero\n' >"$WORK/open.expected"
same_file planes-open.dump "$WORK/open.expected"
printf '== planes at line 19\nblue: as filled\nred: as filled\ngreen: as filled\n' >"$WORK/closed.expected"
same_file planes-closed.dump "$WORK/closed.expected"
# Over the title line of CALC the window names the directory one level up, highlighted.
grep -qF '11|            ┌───────《作図とレイアウト》───────┐' title.dump ||
  fail "parent title not shown: $(cat title.dump)"
{ header 'MENU\DRAW'; cat MENU/DRAW/GRID.BAT; } >"$WORK/grid.expected"
same_file jw_pro.bat "$WORK/grid.expected"
printf 'h/jw_pro.bat\r\n' >"$WORK/interchange.expected"
same_file jwc_temp.txt "$WORK/interchange.expected"

# 2. A calculator batch: a radius typed in, the window closed, the same entry chosen. The batch
#    file carries the new value, and jw_pro.bat carries the rewritten batch file.
fresh
circle_chosen 12 >"$WORK/calculate.txt"
run_script "calculator" "$WORK/calculate.txt" 'MENU\'
{ sed -n '1,/^:DT/p' "$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT"; printf '        12\r\n:END\r\n'; } \
  >"$WORK/circle.expected"
same_file MENU/DRAW/CALC/CIRCLE.BAT "$WORK/circle.expected"
{ header 'MENU\DRAW\CALC'; cat "$WORK/circle.expected"; } >"$WORK/circle-batch.expected"
same_file jw_pro.bat "$WORK/circle-batch.expected"
[ ! -e Pelmix.tmp ] || fail "Pelmix.tmp left behind"

# 3. Leaving without a choice (right button outside the window): jw_pro.bat stays as it was.
#    With /u3 the third entry (row 14) is underlined, the highlighted second one (row 13) not.
fresh
printf 'earlier\r\n' >jw_pro.bat
printf 'move 320 200\nwait\ndump underline.dump\nmove-cell 2 2\nwait\nclick right\n' >"$WORK/leave.txt"
run_script "leaving" "$WORK/leave.txt" 'MENU\' /u3
flags() { sed -n '/^-- flags/,$p' underline.dump | grep "^$1|"; }
[ "$(flags 13)" = "13|........................$(printf '1%.0s' {1..32})........................" ] ||
  fail "row 13 flags: $(flags 13)"
[ "$(flags 14)" = "14|........................$(printf '2%.0s' {1..32})........................" ] ||
  fail "row 14 flags: $(flags 14)"
printf 'earlier\r\n' >"$WORK/earlier.expected"
same_file jw_pro.bat "$WORK/earlier.expected"
same_file jwc_temp.txt "$WORK/interchange.expected"
echo "menu_script: ok"
