#!/usr/bin/env bash
# The calculator through pelmix-script on the demo tree: a value typed in changes the computed
# rows on the screen, ESC closes the sheet and writes the value back like the right button does,
# and a file named Pelmix.tmp in the current directory plays no part in the rewrite.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}" "${PELMIX_SOURCE_DIR:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
circle_src="$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT"

fail() {
  echo "FAIL: $*"
  exit 1
}

fresh() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$work/tree/"
  cd "$work/tree"
}

same_file() {
  cmp -s "$1" "$2" || {
    echo "--- expected $2"; od -c "$2" | head -20
    echo "--- got $1"; od -c "$1" | head -20
    fail "$1 differs"
  }
}

# Down into DRAW and CALC, then the right button on CIRCLE.BAT (row 13 of the CALC window).
open_circle='move 320 200
wait
move-cell 30 12
wait
click left
wait
click left
wait
move-cell 30 13
wait
click right'

# 1. Typing 12 and RETURN recalculates: circumference 2 pi 50 = 314.16 becomes 2 pi 12 = 75.4.
#    ESC closes, the entry is chosen, and both files carry the new value.
fresh
cat >"$work/esc.txt" <<SCRIPT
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
status=0
"$PELMIX_SCRIPT_BIN" "$work/esc.txt" 'MENU\' 2>"$work/stderr" || status=$?
[ "$status" = 0 ] || fail "exit code $status: $(cat "$work/stderr")"
grep -q '<Tallivox>' before.dump || fail "no calculator label: $(cat before.dump)"
grep -q '314\.16' before.dump || fail "initial circumference not shown"
grep -q '7,853\.98' before.dump || fail "initial area not shown"
grep -q '75\.4' after.dump || fail "new circumference not shown: $(cat after.dump)"
grep -q '452\.39' after.dump || fail "new area not shown"
grep -q '314\.16' after.dump && fail "old circumference still shown"
grep -q '<Tallivox>' closed.dump && fail "the sheet did not close on ESC"
{ sed -n '1,/^:DT/p' "$circle_src"; printf '        12\r\n:END\r\n'; } >"$work/circle.expected"
same_file MENU/DRAW/CALC/CIRCLE.BAT "$work/circle.expected"
{
  printf '@echo off\r\nset path=MENU\\DRAW\\CALC;%%PATH%%\r\nset awkpath=MENU\\DRAW\\CALC;%%awkpath%%\r\n'
  cat "$work/circle.expected"
} >"$work/jw_pro.expected"
same_file jw_pro.bat "$work/jw_pro.expected"
[ -z "$(find . -name '.pelmix-*')" ] || fail "a temporary file left behind"

# 2. Opening and closing without a change still rewrites: the data section holds the formatted
#    value, and a second round gives the same bytes.
fresh
printf '%s\nwait\nclick right\nwait\nclick right\nwait\nkey ESC\nwait\nmove-cell 2 2\nwait\nclick right\n' \
  "$open_circle" >"$work/twice.txt"
status=0
"$PELMIX_SCRIPT_BIN" "$work/twice.txt" 'MENU\' 2>"$work/stderr" || status=$?
[ "$status" = 0 ] || fail "twice: exit code $status: $(cat "$work/stderr")"
{ sed -n '1,/^:DT/p' "$circle_src"; printf '        50\r\n:END\r\n'; } >"$work/circle50.expected"
same_file MENU/DRAW/CALC/CIRCLE.BAT "$work/circle50.expected"

# 3. A file named Pelmix.tmp in the current directory is somebody's file like any other: the
#    rewrite neither needs nor touches it.
fresh
printf 'only copy\r\n' >Pelmix.tmp
printf '%s\nwait\nkey ESC\nwait\nmove-cell 2 2\nwait\nclick right\n' "$open_circle" >"$work/tmp.txt"
status=0
"$PELMIX_SCRIPT_BIN" "$work/tmp.txt" 'MENU\' 2>"$work/stderr" || status=$?
[ "$status" = 0 ] || fail "with a Pelmix.tmp: exit code $status: $(cat "$work/stderr")"
same_file MENU/DRAW/CALC/CIRCLE.BAT "$work/circle50.expected"
printf 'only copy\r\n' >"$work/tmp.expected"
same_file Pelmix.tmp "$work/tmp.expected"
echo "calculator_script: ok"
