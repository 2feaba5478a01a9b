#!/usr/bin/env bash
# The terminal is given back on every way out: signals that end the program, a crash, abort, a
# run-time error;
# a suspended program gives it back and takes it again when continued.
set -euo pipefail
: "${PELMIX_TERMINAL_ECHO_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
ulimit -c 0

for sig in TERM HUP INT QUIT SEGV ABRT USR1 ALRM PIPE; do
  CURRENT="s$sig"
  # A sanitizer build would report the crash itself instead of dying by the signal.
  run "$CURRENT" "$WORK" env ASAN_OPTIONS=handle_segv=0:handle_abort=0:detect_leaks=0 \
    "$PELMIX_TERMINAL_ECHO_BIN"
  wait_for "$CURRENT" "echo ready"
  kill "-$sig" "$(pid_of "$CURRENT")"
  expect_exit "$CURRENT" "$((128 + $(kill -l "$sig")))"
  expect_restored "$CURRENT"
done

# A run-time error: the terminal is given back before its message is printed.
CURRENT=error
run error "$WORK" "$PELMIX_TERMINAL_ECHO_BIN"
wait_for error "echo ready"
T send-keys -t error -l 'E'
expect_exit error 101
expect_restored error
screen error | grep -qF "Runtime error 101: disk write error" || fail "no error message"

# Suspend and continue: the main screen while stopped, the picture redrawn afterwards.
CURRENT=stop
run stop "$WORK" "$PELMIX_TERMINAL_ECHO_BIN"
wait_for stop "echo ready"
T send-keys -t stop -l 'k'
wait_for stop "keys K6B"
kill -TSTP "$(pid_of stop)"
given_back() { [ "$(info stop '#{alternate_on} #{mouse_any_flag} #{cursor_flag}')" = "0 0 1" ]; }
eventually given_back || fail "terminal not given back while stopped"
kill -CONT "$(pid_of stop)"
wait_for stop "keys K6B"
[ "$(info stop '#{alternate_on} #{mouse_any_flag}')" = "1 1" ] || fail "not taken back after continue"
T send-keys -t stop -l 'j'
wait_for stop "keys K6B K6A"
T send-keys -t stop -l 'q'
expect_exit stop 0
expect_restored stop
echo "PASS"
