#!/usr/bin/env bash
# The real window under Xvfb, driven with xdotool: its picture, scaled down, is the picture that
# pelmix-script dumps for the same steps; an idle menu takes no processor time; a click chooses
# and jw_pro.bat comes out byte for byte as from pelmix-script; in the calculator a tap of DEL
# deletes once, a held DEL repeats, and a digit typed while DEL is held is not inserted; Ctrl-C
# and closing the window end as STOP, also once X requests fail.
set -euo pipefail
: "${PELMIX_WINDOW_BIN:?}" "${PELMIX_SCRIPT_BIN:?}" "${PELMIX_SOURCE_DIR:?}"
if [ -z "${PELMIX_IN_XVFB:-}" ]; then
  exec env PELMIX_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
. "$(dirname "$0")/../support/e2e.bash"
. "$(dirname "$0")/../support/window.bash"
pid=""  # the window's program, a background job: reaped at the end, whatever ends the test

# tree NAME: a new copy of the demo tree in $WORK/NAME, the current directory.
tree() {
  cd "$WORK"
  rm -rf "${WORK:?}/$1"
  mkdir "$WORK/$1"
  cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$WORK/$1/"
  cd "$WORK/$1"
}

# open ARGS...: starts pelmix-window at scale SCALE (2 unless set) in the current directory;
# sets pid and wid.
open() {
  "$PELMIX_WINDOW_BIN" --scale="${SCALE:-2}" "$@" 2>"$WORK/window.err" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pelmix$' | head -1) ||
    fail "no window: $(cat "$WORK/window.err")"
}

# shows PNG [CROP]: waits until the window (or, with CROP, that rectangle of the screen, as
# WxH+X+Y), scaled down to 640 x 400, shows the picture of PNG.
shows() {
  local diff=""
  for _ in $(seq 50); do
    if [ -n "${2:-}" ]; then
      import -window root -crop "$2" +repage "$WORK/shot.png"
    else
      import -window "$wid" "$WORK/shot.png"
    fi
    convert-im6.q16 "$WORK/shot.png" -sample 640x400 "$WORK/small.png"
    diff=$(compare -metric AE "$WORK/small.png" "$1" null: 2>&1 || true)
    [ "$diff" = "0" ] && return 0
    sleep 0.1
  done
  cp "$WORK/small.png" "/tmp/pelmix-window-shot.png"
  fail "the window does not show $1: $diff dots differ (see /tmp/pelmix-window-shot.png)"
}

# 0. Its own command line, before any window opens: usage errors, help and version; and
#    without a display.
tree usage
check() {
  local code=0
  timeout -k 5 10 "$PELMIX_WINDOW_BIN" "${@:3}" >"$WORK/out" 2>"$WORK/err" || code=$?
  [ "$code" -eq "$1" ] || fail "pelmix-window ${*:3}: exit code $code, not $1"
  grep -qF -- "$2" "$WORK/out" "$WORK/err" || fail "pelmix-window ${*:3}: no '$2'"
}
check 2 "unknown option --bogus" --bogus
check 2 "--scale wants a whole number from 1 to 16, not '0'" --scale=0 'MENU\'
check 2 "MENU\NOSUCH\: no such directory" 'MENU\NOSUCH\'
check 2 "absent.txt: No such file or directory" --host=absent.txt 'MENU\'
check 0 "--scale=N" --help
check 0 "pelmix-window " --version
DISPLAY= check 1 "pelmix-window: cannot open a window:" 'MENU\'
# A display that names no server: named, with the reason, and nothing of the libraries' own.
[ ! -e /tmp/.X11-unix/X4271 ] || fail "display :4271 is in use here"
DISPLAY=:4271 XDG_RUNTIME_DIR= check 1 \
  "pelmix-window: cannot open a window on the display :4271: no X server runs there" 'MENU\'
[ "$(wc -l <"$WORK/err")" = 1 ] || fail "more than one line without a display: $(cat "$WORK/err")"
[ ! -e jwc_temp.txt ] || fail "a usage error wrote jwc_temp.txt"

# 1. The menu over the host's screen, the pointer on an entry: the same picture as the script's.
#    Idle, it uses no processor time. A click chooses the entry.
cat >"$WORK/host.txt" <<'HOST'
planes pattern
poke 1 1 "A>jw" 7
HOST
tree script
cat >"$WORK/steps.txt" <<'SCRIPT'
wait
move 236 213
wait
dump-png expected.png
click left
SCRIPT
"$PELMIX_SCRIPT_BIN" --host="$WORK/host.txt" "$WORK/steps.txt" 'MENU\' ||
  fail "pelmix-script: $?"
tree window
open --host="$WORK/host.txt" 'MENU\'
at 236 213
shows "$WORK/script/expected.png"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep 10
used=$(($(ticks) - before))
[ "$used" -le 10 ] || fail "the idle menu used $used clock ticks in 10 s"
xdotool click 1
ends 0
same_file jw_pro.bat "$WORK/script/jw_pro.bat"
same_file jwc_temp.txt "$WORK/script/jwc_temp.txt"

# 2. The calculator: 12345 typed; a tap of DEL at its start leaves 2345; DEL held before the 4
#    deletes 4 and 5, and a 7 typed meanwhile is not inserted; then 8: the value is 238.
tree calc
open 'MENU\DRAW\CALC\'
at 320 192
sleep 0.3
at 232 208
sleep 0.3
xdotool click 3
sleep 0.5
xdotool type --delay 30 12345
xdotool key --delay 150 Return Return Left Left Left Left Left
xdotool key --delay 0 Delete  # released before the field can read it
xdotool key --delay 150 Return
sleep 0.3
xdotool key --delay 150 Return Left Left
sleep 0.3
xdotool keydown Delete
sleep 1.5
xdotool key 7
sleep 0.3
xdotool keyup Delete
sleep 0.3
xdotool key --delay 150 8 Return
sleep 0.3
xdotool click 3
sleep 0.5
xdotool click 1
ends 0
value=$(tr -d '\r' <jw_pro.bat | grep -A1 '^:DT$' | tail -1 | tr -d ' ')
[ "$value" = "238" ] || fail "the value written is '$value', not 238"
# 3. Ctrl-C ends an idle menu as STOP, without output files; so does closing the window (SDL
#    gives the end of the session, SIGTERM, as the window's closing), also after errors.
tree stop
open 'MENU\'
at 100 100
sleep 0.3
xdotool key ctrl+c
ends 255
[ ! -e jw_pro.bat ] && [ ! -e jwc_temp.txt ] || fail "STOP left output files"
open 'MENU\'
sleep 0.3
kill -TERM "$pid"
ends 255
# The X server's errors never end it: with its window destroyed by another client, each of its
# requests on the window fails, and the end of the session still ends it as STOP.
open 'MENU\'
at 100 100
xdotool windowclose "$wid"
xdotool mousemove 300 300
sleep 0.3
kill -TERM "$pid"
ends 255
# 4. F11 with no window manager: the picture fills the screen at the largest whole scale (2 on
#    1280 x 1024), centred on black, the pointer still dot for dot; F11 again gives the window
#    back where it was.
tree full
SCALE=1 open --host="$WORK/host.txt" 'MENU\'
at1() { xdotool mousemove --window "$wid" "$1" "$2"; }
at1 236 213
geometry() { xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /Width/{w=$2} /Height/{h=$2} END{print w "x" h "+" x "+" y}'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
windowed=$(geometry)
xdotool key F11
eventually geometry_is 1280x1024+0+0 || fail "F11: the window is $(geometry)"
xdotool mousemove $((2 * 236 + 1)) $((112 + 2 * 213 + 1))
shows "$WORK/script/expected.png" 1280x800+0+112
convert-im6.q16 -size 1280x112 xc:black "$WORK/black.png"
for band in 1280x112+0+0 1280x112+0+912; do
  import -window root -crop "$band" +repage "$WORK/band.png"
  [ "$(compare -metric AE "$WORK/band.png" "$WORK/black.png" null: 2>&1 || true)" = "0" ] ||
    fail "F11: the border $band is not black"
done
xdotool key F11
eventually geometry_is "$windowed" || fail "F11 again: the window is $(geometry)"
at1 236 213
shows "$WORK/script/expected.png"
xdotool key ctrl+c
ends 255
echo "window tests passed"
