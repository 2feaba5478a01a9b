#!/usr/bin/env bash
# The X server goes away under a window that is drawing (the pointer moving over its menu),
# killed at different moments, by SIGTERM and by SIGKILL: each time the window ends within a few
# seconds as STOP does (exit code 255, no output files), saying that it lost the display, and
# never spins. What it starts is reaped at its end (tests/support/e2e.bash), also when it fails.
set -euo pipefail
: "${PELMIX_WINDOW_BIN:?}" "${PELMIX_SOURCE_DIR:?}"
. "$(dirname "$0")/../support/e2e.bash"
run=0
for delay in 0.05 0.2 0.4 0.6 0.8 1.1; do
  run=$((run + 1))
  signal=TERM
  [ $((run % 2)) -eq 0 ] && signal=KILL
  fresh
  rm -f "$WORK/display"
  # A display of its own: the server is killed, not the one other tests may share.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
  server=$!
  eventually test -s "$WORK/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$WORK/display")"
  "$PELMIX_WINDOW_BIN" --scale=1 'MENU\' 2>"$WORK/err" &
  window=$!
  timeout 20 xdotool search --sync --onlyvisible --name '^Pelmix$' >/dev/null ||
    fail "no window: $(cat "$WORK/err")"
  sleep 0.2  # mapped, it may still be opening: let it draw
  (
    while :; do
      for k in $(seq 0 3 150); do
        xdotool mousemove $((500 + k)) $((450 + k % 48)) 2>/dev/null || exit 0
      done
    done
  ) &
  mover=$!
  sleep "$delay"
  kill -"$signal" "$server"
  wait "$server" 2>/dev/null || true
  server=""
  if ! timeout 5 tail --pid="$window" -f /dev/null; then
    fail "run $run (SIG$signal after $delay s): the window still runs" \
      "($(ps -o stat=,time= -p "$window")) after its display went away"
  fi
  status=0
  wait "$window" || status=$?
  window=""
  [ "$status" -eq 255 ] || fail "run $run: exit code $status, not 255: $(cat "$WORK/err")"
  grep -qF "pelmix-window: lost the display $DISPLAY" "$WORK/err" ||
    fail "run $run: no message of the lost display: $(cat "$WORK/err")"
  [ ! -e jw_pro.bat ] && [ ! -e jwc_temp.txt ] || fail "run $run: output files written"
  wait "$mover" 2>/dev/null || true
  mover=""
done
echo "display-lost tests passed"
