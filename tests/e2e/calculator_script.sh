#!/usr/bin/env bash
# The calculator through pelmix-script on the demo tree: a value typed in changes the computed
# rows on the screen, ESC closes the sheet and writes the value back like the right button does,
# and a file named Pelmix.tmp in the current directory plays no part in the rewrite.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
circle_src="$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT"

# Down into DRAW and CALC, then the right button on CIRCLE.BAT.
open_circle="$(demo_sheet 13)"

# 1. Typing 12 and RETURN recalculates: circumference 2 pi 50 = 314.16 becomes 2 pi 12 = 75.4.
#    ESC closes, the entry is chosen, and both files carry the new value.
fresh
cat >"$WORK/esc.txt" <<SCRIPT
$open_circle
dump-text before.dump
type "12"
key RETURN
dump-text after.dump
key ESC
wait
dump-text closed.dump
click left
SCRIPT
run_script "ESC" "$WORK/esc.txt" 'MENU\'
grep -q '<Tallivox>' before.dump || fail "no calculator label: $(cat before.dump)"
grep -q '314\.16' before.dump || fail "initial circumference not shown"
grep -q '7,853\.98' before.dump || fail "initial area not shown"
grep -q '75\.4' after.dump || fail "new circumference not shown: $(cat after.dump)"
grep -q '452\.39' after.dump || fail "new area not shown"
grep -q '314\.16' after.dump && fail "old circumference still shown"
grep -q '<Tallivox>' closed.dump && fail "the sheet did not close on ESC"
{ sed -n '1,/^:DT/p' "$circle_src"; printf '        12\r\n:END\r\n'; } >"$WORK/circle.expected"
same_file MENU/DRAW/CALC/CIRCLE.BAT "$WORK/circle.expected"
{
  header 'MENU\DRAW\CALC'
  cat "$WORK/circle.expected"
} >"$WORK/jw_pro.expected"
same_file jw_pro.bat "$WORK/jw_pro.expected"
[ -z "$(find . -name '.pelmix-*')" ] || fail "a temporary file left behind"

# 2. Opening and closing without a change still rewrites: the data section holds the formatted
#    value, and a second round gives the same bytes.
fresh
printf '%s\nwait\nclick right\nwait\nclick right\nwait\nkey ESC\nwait\nmove-cell 2 2\nwait\nclick right\n' \
  "$open_circle" >"$WORK/twice.txt"
run_script "twice" "$WORK/twice.txt" 'MENU\'
{ sed -n '1,/^:DT/p' "$circle_src"; printf '        50\r\n:END\r\n'; } >"$WORK/circle50.expected"
same_file MENU/DRAW/CALC/CIRCLE.BAT "$WORK/circle50.expected"

# 3. A file named Pelmix.tmp in the current directory is somebody's file like any other: the
#    rewrite neither needs nor touches it.
fresh
printf 'only copy\r\n' >Pelmix.tmp
printf '%s\nwait\nkey ESC\nwait\nmove-cell 2 2\nwait\nclick right\n' "$open_circle" >"$WORK/tmp.txt"
run_script "with a Pelmix.tmp" "$WORK/tmp.txt" 'MENU\'
same_file MENU/DRAW/CALC/CIRCLE.BAT "$WORK/circle50.expected"
printf 'only copy\r\n' >"$WORK/tmp.expected"
same_file Pelmix.tmp "$WORK/tmp.expected"
echo "calculator_script: ok"
