#!/usr/bin/env bash
# The window's menu worked with the keys under Xvfb, driven with xdotool: moving, descending,
# going up and choosing (the choice handed out by --print); a sheet opened with Right keeps
# none of the digits typed in the menu and closes with Esc; with --mouse-only the menu reads no
# keys and they wait for the sheet, as on the PC-9801.
set -euo pipefail
: "${PELMIX_WINDOW_BIN:?}" "${PELMIX_SOURCE_DIR:?}"
if [ -z "${PELMIX_IN_XVFB:-}" ]; then
  exec env PELMIX_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
. "$(dirname "$0")/../support/e2e.bash"
. "$(dirname "$0")/../support/window.bash"
pid=""  # the window's program, a background job: reaped at the end, whatever ends the test

# open ARGS...: pelmix-window at scale 2 in the current directory, standard output into
# $WORK/out; sets pid and wid.
open() {
  "$PELMIX_WINDOW_BIN" --scale=2 "$@" >"$WORK/out" 2>"$WORK/window.err" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pelmix$' | head -1) ||
    fail "no window: $(cat "$WORK/window.err")"
  sleep 0.5
}
keys() { xdotool key --delay 150 "$@"; }
radius() { sed -n '/^:DT/{n;p;q}' MENU/DRAW/CALC/CIRCLE.BAT | tr -d ' \r'; }

# 1. Down into DRAW, back up with Backspace, then End and Up to NOTEPAD.BAT, chosen with
#    Return; --print hands out its path. The main menu: DRAW, TOOLS, DIRLIST, NOTEPAD, README.
fresh
open --print 'MENU\'
keys Home Return BackSpace End Up Return
ends 0
[ "$(cat "$WORK/out")" = "$WORK/tree/MENU/NOTEPAD.BAT" ] || fail "--print wrote: $(cat "$WORK/out")"
grep -q "edit memo.txt" jw_pro.bat || fail "jw_pro.bat does not hold NOTEPAD.BAT"

# 2. Digits typed in the menu never reach the sheet that Right opens; Esc closes the sheet and
#    Esc leaves: exit code 1 under --print, nothing written out.
fresh
rm -f jw_pro.bat
open --print 'MENU\'
keys Home Return Home Return 7 7 Home Down Right
sleep 0.5
keys Escape
sleep 0.5
keys Escape
ends 1
[ ! -s "$WORK/out" ] || fail "--print without a choice wrote $(cat "$WORK/out")"
[ "$(radius)" = 50 ] || fail "the digits typed in the menu reached the sheet: radius $(radius)"

# 3. --mouse-only: the digits (and a q, which would leave) wait for the sheet that the mouse
#    opens; the pointer stays at (320, 200), where the menus open: DRAW and CALC in row 12,
#    CIRCLE in row 13.
fresh
open --mouse-only 'MENU\'
keys q 7 7
at 236 184
sleep 0.3
xdotool click 1
sleep 0.5
xdotool click 1
sleep 0.5
at 236 200
sleep 0.3
xdotool click 3
sleep 0.5
keys Return Escape
sleep 0.5
at 600 380
sleep 0.3
xdotool click 1
ends 0
[ "$(radius)" = 77 ] || fail "--mouse-only: the digits did not reach the sheet: radius $(radius)"
echo "PASS"
