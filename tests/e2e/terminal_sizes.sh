#!/usr/bin/env bash
# pelmix in terminals of every size: 80 x 24 shows screen rows 2 to 25 and clicks land on the row
# they were made on, a resize between 24 and 25 rows moves the picture with it, Ctrl-C ends an
# idle menu without further input, and a terminal too small for the screen says what it needs
# and is left with q, ESC or Ctrl-C. Every STOP exits with 255, gives the terminal back and
# writes no output file.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$WORK/"

# expect_stopped SESSION: ended as STOP ends the program.
expect_stopped() {
  expect_exit "$1" 255
  expect_restored "$1"
  screen "$1" | grep -qx '\^C' || CURRENT="$1" fail "no ^C"
  local f
  for f in jw_pro.bat jwc_temp.txt Pelmix.tmp; do
    [ ! -e "$WORK/$f" ] || CURRENT="$1" fail "$f written"
  done
}

# The pointer at (320, 200): the window of the demo's five entries has its title line in screen
# row 11, which a terminal of 24 rows shows in its row 10.
CURRENT=rows24
run_sized rows24 "$WORK" 80 24 "$PELMIX_BIN" 'MENU\' /x320 /y200
wait_for rows24 "メインメニュー»"
title_in_row() { [ "$(cell_of rows24 "メインメニュー»" | cut -d' ' -f2)" = "$1" ]; }
title_in_row 10 || fail "title not in row 10"
screen rows24 | grep -qF "[L:確定]" || fail "bottom line missing"
T resize-window -t rows24 -x 80 -y 25
eventually title_in_row 11 || fail "not redrawn for 25 rows"
T resize-window -t rows24 -x 80 -y 24
eventually title_in_row 10 || fail "not redrawn for 24 rows"

# A click on an entry chooses that entry, not the one above it.
read -r col row < <(cell_of rows24 "ユーティリティ")
point rows24 "$((col + 2))" "$row"
click rows24 "$((col + 2))" "$row"
wait_for rows24 "«ユーティリティ»"

# Idle, with a row highlighted: Ctrl-C alone ends the menu.
read -r col row < <(cell_of rows24 "«ユーティリティ»")
point rows24 "$((col + 2))" "$((row + 1))"
sleep 0.3
T send-keys -t rows24 C-c
expect_stopped rows24

# Too small: the message, and each of the keys it offers leaves at once.
for key in q Escape C-c; do
  CURRENT="small$key"
  run_sized "$CURRENT" "$WORK" 70 20 "$PELMIX_BIN" 'MENU\'
  wait_for "$CURRENT" "Pelmix needs a terminal of at least 80 x 24; this one is 70 x 20."
  wait_for "$CURRENT" "Make it larger, or press q to leave."
  T send-keys -t "$CURRENT" "$key"
  expect_stopped "$CURRENT"
done
echo "PASS"
