#!/usr/bin/env bash
# Every demo sheet and every sheet of the tests, worked through pelmix-script: the screens
# after typed values, an edit left with ESC, DEL and HOME/CLR, and the batch file written back,
# compared byte for byte with the recorded ones in tests/golden/sheets/. With
# PELMIX_UPDATE_GOLDEN=1 the run records them instead.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
golden="$PELMIX_SOURCE_DIR/tests/golden/sheets"
update="${PELMIX_UPDATE_GOLDEN:-0}"
failed=0

# What every sheet goes through once it is open: a value typed into the first row, one into
# the next input row, an edit left with ESC, DEL, HOME/CLR, then a negative number, a long one
# and a zero typed in; ESC closes the sheet and a right click outside the menu ends
# the program.
work_sheet='dump
type "7"
key RETURN
dump
key ROLLDOWN
type "0"
key RETURN
dump
type "5"
key ESC
dump
key DEL
dump
key HOME
dump
type "-2.5"
key RETURN
dump
key ROLLUP
type "123456789"
key RETURN
dump
key ROLLDOWN
type "0"
key RETURN
dump
key ESC
wait
dump
move-cell 2 2
wait
click right'

# check NAME FILE GOLDEN: compares (or records) one result.
check() {
  if [ "$update" = 1 ]; then
    cp "$2" "$golden/$3"
  elif ! cmp -s "$2" "$golden/$3"; then
    echo "FAIL: $1: $3 differs from the recorded one"
    diff "$golden/$3" "$2" | head -20 || true
    failed=1
  fi
}

# run_sheet NAME START BATCH OPEN: runs the program from START (a DOS path) in the current directory,
# opening the sheet with the events OPEN; BATCH is the batch file that it writes back.
run_sheet() {
  local name="$1" start="$2" batch="$3" open="$4" status=0
  printf '%s\nwait\n%s\n' "$open" "$work_sheet" >"$WORK/script.txt"
  "$PELMIX_SCRIPT_BIN" --mouse-only "$WORK/script.txt" "$start" >"$WORK/$name.dump" 2>"$WORK/stderr" ||
    status=$?
  if [ "$status" != 0 ]; then
    echo "FAIL: $name: exit code $status: $(cat "$WORK/stderr")"
    failed=1
    return
  fi
  check "$name" "$WORK/$name.dump" "$name.dump"
  check "$name" "$batch" "$name.BAT"
}

# The demo sheets, in the demo tree: down into DRAW and CALC, then the right button on the row.
demo_row=12
for name in BEAM CIRCLE UNITS; do
  fresh
  run_sheet "$name" 'MENU\' "MENU/DRAW/CALC/$name.BAT" "$(demo_sheet "$demo_row")"
  demo_row=$((demo_row + 1))
done

# The sheets of the tests, each alone in a menu directory, so that it is the first entry.
for batch in "$PELMIX_SOURCE_DIR"/tests/golden/sheet_tree/MENU/*.BAT; do
  name="$(basename "$batch" .BAT)"
  cd "$WORK"
  rm -rf "$WORK/tree"
  mkdir -p "$WORK/tree/MENU"
  cp "$batch" "$WORK/tree/MENU/"
  cd "$WORK/tree"
  run_sheet "$name" 'MENU\' "MENU/$name.BAT" 'move 320 200
wait
move-cell 30 14
wait
click right'
done

[ "$failed" = 0 ] || exit 1
echo "sheet_golden: ok"
