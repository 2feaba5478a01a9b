#!/usr/bin/env bash
# The terminal front end in a real terminal: keys and mouse reports reach the console as
# PC-9801 key codes and pixel positions, glyphs are drawn, a small terminal gets a message, and
# STOP ends the program with the terminal given back.
set -euo pipefail
: "${PELMIX_TERMINAL_ECHO_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

CURRENT=echo
run echo /tmp "$PELMIX_TERMINAL_ECHO_BIN"
wait_for echo "echo ready"
[ "$(info echo '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag} #{wrap_flag}')" = "1 1 1 0 0" ] ||
  fail "terminal modes while running"

# Shift-JIS glyphs: frame codes, kanji, half-width katakana.
wait_for echo "┌─┐ 漢字 ｱｲｳ"

# Keys by name, as this terminal encodes them.
T send-keys -t echo a 1 Up Down Left Right PageUp PageDown IC DC Home End F1 F10 BSpace Enter
wait_for echo "keys K61 K31 S3A S3D S3B S3C S37 S36 S38 S39 S3E S3F S62 S6B K08 K0D"
# Raw sequences of other terminals and SHIFT with a function key. (A sequence split across reads
# is the decoder test's: through a loaded pty its pieces can come later than the ESC timeout.)
T send-keys -t echo -l $'\eOA\e[1~\e[[A\e[15;2~\e[B'
wait_for echo "S3A S3E S62 S86 S3D"
# ESC alone, after the timeout.
T send-keys -t echo Escape
wait_for echo "S3D K1B"

# Mouse: SGR reports of motion, left and right presses and releases, the wheel.
T send-keys -t echo -l $'\e[<35;30;12M'
wait_for echo "mouse 30,12 - - clicks 0"
T send-keys -t echo -l $'\e[<0;10;5M'
wait_for echo "mouse 10,5 L - clicks 1"
T send-keys -t echo -l $'\e[<0;10;5m\e[<64;10;5M\e[<65;10;5M'
wait_for echo "mouse 10,5 - - clicks 1"
# A press and its release that arrive together still make a click.
T send-keys -t echo -l $'\e[<2;20;7M\e[<2;20;7m'
wait_for echo "mouse 20,7 - - clicks 2"
T send-keys -t echo -l $'\e[<0;100;30M\e[<0;100;30m'
wait_for echo "mouse 80,25 - - clicks 3"

# Too small: one line of message; enlarged again: the picture is back.
T resize-window -t echo -x 70 -y 20
wait_for echo "Pelmix needs a terminal of at least 80 x 24; this one is 70 x 20."
screen echo | grep -qF "echo ready" && fail "picture drawn in a small terminal"
T send-keys -t echo -l 'x'  # not taken while nothing can be seen
T resize-window -t echo -x 100 -y 30
wait_for echo "echo ready"
wait_for echo "┌─┐ 漢字 ｱｲｳ"
screen echo | grep -qF "K78" && fail "a key was taken while the terminal was too small"

# STOP (Ctrl-C) acts while the program waits, without further input: exit code 255, terminal
# given back.
T send-keys -t echo C-c
expect_exit echo 255
expect_restored echo
echo "PASS"
