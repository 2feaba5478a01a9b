#!/usr/bin/env bash
# Files from outside that never end (/dev/zero), never begin (a FIFO nobody writes) or hold more
# than memory: pelmix-window refuses such a host file in one line with its usage exit code
# before any window opens, and a full heap ends either front end as run-time error 203, never
# by an uncaught exception. (pelmix-script's own messages: tests/frontends/script_test.cpp.)
set -euo pipefail
: "${PELMIX_WINDOW_BIN:?}" "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
cd "$WORK"
mkfifo fifo
printf 'wait\n' >script.txt

# ends CODE LINE COMMAND...: the command ends within 20 s with CODE and LINE as its only error line.
ends() {
  local code=0 want="$1" line="$2"
  shift 2
  timeout -k 5 20 "$@" </dev/null >out 2>err || code=$?
  [ "$code" = "$want" ] || fail "$*: exit code $code, not $want: $(head -c 300 err)"
  [ "$(cat err)" = "$line" ] || fail "$*: wrote '$(head -c 300 err)', not '$line'"
}

DISPLAY= ends 2 "pelmix-window: /dev/zero: not a regular file" "$PELMIX_WINDOW_BIN" --host=/dev/zero
DISPLAY= ends 2 "pelmix-window: fifo: not a regular file" "$PELMIX_WINDOW_BIN" --host=fifo

# A host file and a script within the bound whose commands take more memory than the process
# may have. A sanitizer's build cannot start under such a limit at all: then nothing is tried.
python3 -c "import sys; sys.stdout.write('cursor 1 1\n' * ((15 << 20) // 11))" >big.txt
limited=(bash -c 'ulimit -v 300000 && exec "$@"' limited)
if "${limited[@]}" "$PELMIX_SCRIPT_BIN" --version >/dev/null 2>&1; then
  heap="Runtime error 203: heap overflow error"
  ends 203 "$heap" "${limited[@]}" "$PELMIX_SCRIPT_BIN" big.txt
  ends 203 "$heap" "${limited[@]}" "$PELMIX_SCRIPT_BIN" --host=big.txt script.txt
  DISPLAY= ends 203 "$heap" "${limited[@]}" "$PELMIX_WINDOW_BIN" --host=big.txt
else
  echo "the full heap is not tried: the programs cannot start with a limit on memory"
fi
echo "PASS"
