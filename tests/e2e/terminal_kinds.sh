#!/usr/bin/env bash
# A terminal that cannot show the menu, as a user meets it in tmux: TERM=dumb, and a locale that
# is not UTF-8, get one line and exit code 1 before anything is written to the terminal; a kind
# of terminal that terminfo does not know goes on as xterm.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
fresh

# refused NAME LINE ENV...: pelmix under env ENV... ends with 1, and the screen holds nothing but
# LINE (wrapped at the terminal's width) and the shell's EXIT line.
refused() {
  local name="$1" line="$2"
  shift 2
  CURRENT="$name"
  run "$name" "$WORK/tree" env "$@" "$PELMIX_BIN" 'MENU\' /x100
  expect_exit "$name" 1
  expect_restored "$name"
  local shown
  shown="$(T capture-pane -p -J -t "$name" | sed "/^EXIT=1/d; /^$/d")"
  [ "$shown" = "$line" ] || fail "$name: the screen shows: $shown"
  [ "$(ls "$WORK/tree")" = MENU ] || fail "$name: wrote $(ls "$WORK/tree")"
}

refused dumb 'pelmix: a dumb terminal (TERM=dumb) cannot show the menu: it needs one with cursor addressing, such as xterm' TERM=dumb
refused latin1 'pelmix: the locale en_US.ISO-8859-1 (LANG) is not UTF-8 but ISO-8859-1: the menu is drawn in UTF-8 and needs a UTF-8 locale, such as LANG=C.UTF-8' -u LC_ALL -u LC_CTYPE LANG=en_US.ISO-8859-1

CURRENT=unknown
run unknown "$WORK/tree" env TERM=pelmix-unknown-terminal "$PELMIX_BIN" 'MENU\' /x100
wait_for unknown "メモを編集する"
T send-keys -t unknown C-c
expect_exit unknown 255
echo "PASS"
