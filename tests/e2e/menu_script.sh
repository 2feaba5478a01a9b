#!/usr/bin/env bash
# The whole launcher on the demo tree, driven by pelmix-script: down into subdirectories, up
# from a title line, a calculator's values written back, a choice, and leaving without one.
# The output files are compared byte for byte.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}" "${PELMIX_SOURCE_DIR:?}"
data="$PELMIX_SOURCE_DIR/tests/e2e/menu_data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# fresh: a new copy of the demo tree as the current directory.
fresh() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$work/tree/"
  cd "$work/tree"
}

# header DIR: the three set-up lines of jw_pro.bat for the directory DIR (without its "\").
header() { printf '@echo off\r\nset path=%s;%%PATH%%\r\nset awkpath=%s;%%awkpath%%\r\n' "$1" "$1"; }

same_file() {
  cmp -s "$1" "$2" || {
    echo "--- expected $2"; od -c "$2" | head -20
    echo "--- got $1"; od -c "$1" | head -20
    fail "$1 differs"
  }
}

# 1. Down into DRAW and CALC, up from CALC's title line, then GRID.BAT. The pointer starts at
#    (320, 200): the start directory's window has its title in row 11 and DRAW in row 12.
fresh
cat >"$work/navigate.txt" <<'SCRIPT'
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
status=0
"$PELMIX_SCRIPT_BIN" "$work/navigate.txt" 'MENU\' || status=$?
[ "$status" = 0 ] || fail "navigation: exit code $status"
same_file first.dump "$data/first_window.dump"
# The graphics under the window are cleared while it is open and put back when it closes.
printf '== planes at line 4\nblue:\n  lines 157-270: bytes 23-56 zero\nred:\n  lines 157-270: bytes 23-56 zero\ngreen:\n  lines 157-270: bytes 23-56 zero\n' >"$work/open.expected"
same_file planes-open.dump "$work/open.expected"
printf '== planes at line 19\nblue: as filled\nred: as filled\ngreen: as filled\n' >"$work/closed.expected"
same_file planes-closed.dump "$work/closed.expected"
# Over the title line of CALC the window names the directory one level up, highlighted.
grep -qF '11|            ┌───────《作図とレイアウト》───────┐' title.dump ||
  fail "parent title not shown: $(cat title.dump)"
{ header 'MENU\DRAW'; cat MENU/DRAW/GRID.BAT; } >"$work/grid.expected"
same_file jw_pro.bat "$work/grid.expected"
printf 'h/jw_pro.bat\r\n' >"$work/interchange.expected"
same_file jwc_temp.txt "$work/interchange.expected"

# 2. A calculator batch: a radius typed in, the window closed, the same entry chosen. The batch
#    file carries the new value, and jw_pro.bat carries the rewritten batch file.
fresh
cat >"$work/calculate.txt" <<'SCRIPT'
move 320 200
wait
move-cell 30 12
wait
click left
wait
click left
wait
move-cell 30 13
wait
click right
wait
type "12"
key RETURN
wait
click right
wait
click left
SCRIPT
status=0
"$PELMIX_SCRIPT_BIN" "$work/calculate.txt" 'MENU\' || status=$?
[ "$status" = 0 ] || fail "calculator: exit code $status"
{ sed -n '1,/^:DT/p' "$PELMIX_SOURCE_DIR/examples/MENU/DRAW/CALC/CIRCLE.BAT"; printf '        12\r\n:END\r\n'; } \
  >"$work/circle.expected"
same_file MENU/DRAW/CALC/CIRCLE.BAT "$work/circle.expected"
{ header 'MENU\DRAW\CALC'; cat "$work/circle.expected"; } >"$work/circle-batch.expected"
same_file jw_pro.bat "$work/circle-batch.expected"
[ ! -e Pelmix.tmp ] || fail "Pelmix.tmp left behind"

# 3. Leaving without a choice (right button outside the window): jw_pro.bat stays as it was.
#    With /u3 the third entry (row 14) is underlined, the highlighted second one (row 13) not.
fresh
printf 'earlier\r\n' >jw_pro.bat
printf 'move 320 200\nwait\ndump underline.dump\nmove-cell 2 2\nwait\nclick right\n' >"$work/leave.txt"
status=0
"$PELMIX_SCRIPT_BIN" "$work/leave.txt" 'MENU\' /u3 || status=$?
[ "$status" = 0 ] || fail "leaving: exit code $status"
flags() { sed -n '/^-- flags/,$p' underline.dump | grep "^$1|"; }
[ "$(flags 13)" = "13|........................$(printf '1%.0s' {1..32})........................" ] ||
  fail "row 13 flags: $(flags 13)"
[ "$(flags 14)" = "14|........................$(printf '2%.0s' {1..32})........................" ] ||
  fail "row 14 flags: $(flags 14)"
printf 'earlier\r\n' >"$work/earlier.expected"
same_file jw_pro.bat "$work/earlier.expected"
same_file jwc_temp.txt "$work/interchange.expected"
echo "menu_script: ok"
