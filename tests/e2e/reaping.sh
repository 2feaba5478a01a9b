#!/usr/bin/env bash
# The helpers that every whole-program test ends through leave nothing running, however the test
# ends: programs that ignore SIGHUP and SIGTERM, one in a terminal of the test and one as its
# background job, are gone once a failing test has ended, and so is its tmux server.
set -euo pipefail
: "${PELMIX_SOURCE_DIR:?}"
. "$(dirname "$0")/../support/e2e.bash"
command -v tmux >/dev/null || fail "tmux is needed"

# A test of its own that fails, in a shell of its own; it writes the three process ids to a file.
status=0
bash -c '
  set -euo pipefail
  . "$1/tests/support/e2e.bash"
  stubborn=(sh -c "trap \"\" HUP TERM; exec sleep 300")
  run stubborn "$WORK" "${stubborn[@]}"
  "${stubborn[@]}" &
  for p in "$(pid_of stubborn)" "$!"; do
    eventually grep -qx sleep "/proc/$p/comm" || fail "$p did not start"
  done
  echo "$(pid_of stubborn) $! $(T display -p "#{pid}")" >"$2"
  fail "on purpose"
' sh "$PELMIX_SOURCE_DIR" "$WORK/pids" >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" = 1 ] || fail "the failing test ended with $status: $(cat "$WORK/out" "$WORK/err")"
read -r terminal job server <"$WORK/pids" || fail "no process ids: $(cat "$WORK/out" "$WORK/err")"
left=""
for p in "$terminal" "$job" "$server"; do
  if [ -e "/proc/$p" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$p/status"; then
    left="$left $p"
  fi
done
if [ -n "$left" ]; then
  # shellcheck disable=SC2086  # a list of numbers
  kill -KILL $left 2>/dev/null || true
  fail "left running:$left (of terminal $terminal, job $job, server $server)"
fi
echo "PASS"
