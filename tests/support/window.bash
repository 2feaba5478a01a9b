# What the window's whole-program tests share, sourced after e2e.bash: the test's window program
# runs as the background job $pid, its standard error in $WORK/window.err, its X window $wid.

# at X Y: the host's pointer to pixel (X, Y) of the PC-9801's screen, at scale 2.
at() { xdotool mousemove --window "$wid" $((2 * $1 + 1)) $((2 * $2 + 1)); }

# ends CODE: waits for the window's program to end with CODE.
ends() {
  local status=0
  timeout 20 tail --pid="$pid" -f /dev/null || fail "the window did not end"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq "$1" ] || fail "exit code $status, not $1: $(cat "$WORK/window.err")"
}
