#!/usr/bin/env bash
# pelmix's own options and its start directory, whole: --help and --version answer without a
# terminal and write nothing; an unknown option, and a start directory that does not exist or
# is a file, get one line and exit code 2 before any screen opens, without output files.
set -euo pipefail
: "${PELMIX_VERSION:?}" "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
command -v setsid >/dev/null || { echo "setsid is needed"; exit 1; }

CURRENT=missing
TREE="$WORK/tree"
mkdir "$TREE"
cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$TREE/"

# detached EXPECTED-STATUS ARGS...: pelmix without a controlling terminal (so a screen it tried
# to open would end it with 1), in $TREE; its standard output in $OUT/out, its errors in
# $OUT/err. Nothing may be written into $TREE.
OUT="$WORK/out"
mkdir "$OUT"
detached() {
  local want="$1" status=0
  shift
  (cd "$TREE" && setsid -w "$PELMIX_BIN" "$@" </dev/null >"$OUT/out" 2>"$OUT/err") || status=$?
  [ "$status" = "$want" ] || fail "pelmix $*: exit $status, not $want: $(cat "$OUT/err")"
  [ "$(ls "$TREE")" = MENU ] || fail "pelmix $*: wrote $(ls "$TREE")"
}

detached 0 --help
head -1 "$OUT/out" | grep -qxF 'Usage: pelmix [--help] [--version] [--check] [--mouse-only] [--print]' ||
  fail "--help: $(head -1 "$OUT/out")"
for switch in /Bn /Cn /Wn /Hn /Kn /Jn /Un /SF+ /SC+ /Xnnn /Ynnn /V /Q '-h, --help' '-V, --version' \
  --mouse-only --print 'Up, Down' 'Home, End' Enter 'Right, Space' 'Left, Backspace' 'Esc, q'; do
  grep -qF -- "  $switch" "$OUT/out" || fail "--help does not explain $switch"
done
[ ! -s "$OUT/err" ] || fail "--help wrote errors: $(cat "$OUT/err")"
detached 0 -h
head -1 "$OUT/out" | grep -qxF 'Usage: pelmix [--help] [--version] [--check] [--mouse-only] [--print]' ||
  fail "-h: $(head -1 "$OUT/out")"
detached 0 -V
[ "$(cat "$OUT/out")" = "pelmix $PELMIX_VERSION" ] || fail "-V: $(cat "$OUT/out")"
detached 0 'MENU\' --version /x100
[ "$(cat "$OUT/out")" = "pelmix $PELMIX_VERSION" ] || fail "--version: $(cat "$OUT/out")"

detached 2 --bogus 'MENU\'
[ "$(cat "$OUT/err")" = "pelmix: unknown option --bogus (see pelmix --help)" ] ||
  fail "unknown option: $(cat "$OUT/err")"
# What the line quotes of the command line is printable text: no escape reaches the terminal.
detached 2 $'--bo\e[31mgus' 'MENU\'
[ "$(cat "$OUT/err")" = "pelmix: unknown option --bo?[31mgus (see pelmix --help)" ] ||
  fail "unknown option with an escape: $(cat -v "$OUT/err")"
# "--" ends the options: what follows is the menu's command line.
detached 2 -- --help
[ "$(cat "$OUT/err")" = 'pelmix: --help\: no such directory' ] || fail "after --: $(cat "$OUT/err")"
detached 2 'MENU\README.BAT' /x100
[ "$(cat "$OUT/err")" = 'pelmix: MENU\README.BAT\: not a directory' ] ||
  fail "a file: $(cat "$OUT/err")"
# Host paths that name no directory are errors like the DOS spelling, before any screen.
detached 2 MENU/NOSUCH/
[ "$(cat "$OUT/err")" = 'pelmix: MENU/NOSUCH/: no such directory' ] || fail "host path: $(cat "$OUT/err")"
detached 2 MENU/README.BAT
[ "$(cat "$OUT/err")" = 'pelmix: MENU/README.BAT: not a directory' ] || fail "host file: $(cat "$OUT/err")"
detached 2 /etc/passwd /x100
[ "$(cat "$OUT/err")" = 'pelmix: /etc/passwd: not a directory' ] || fail "/etc/passwd: $(cat "$OUT/err")"

# In a terminal, as a user meets it: the line stays readable on the screen.
CURRENT=missing
run missing "$TREE" "$PELMIX_BIN" 'MENU\NOSUCH\' /x100
expect_exit missing 2
expect_restored missing
screen missing | grep -qxF 'pelmix: MENU\NOSUCH\: no such directory' || fail "no message"
[ "$(ls "$TREE")" = MENU ] || fail "wrote $(ls "$TREE")"

# /var is the switch /V, not the host's directory; what no switch reads is named once the
# screen is given back (here after Ctrl-C, which leaves without a choice).
CURRENT=ignored
run ignored "$TREE/MENU" "$PELMIX_BIN" /var /Z9 /X100/Y200
wait_for ignored "メモを編集する"
T send-keys -t ignored C-c
expect_exit ignored 255
expect_restored ignored
screen ignored | grep -qxF 'pelmix: ignored: "ar" of /var, /Z9 (no such switch), "/Y200" of /X100/Y200' ||
  fail "no line naming what was ignored"
echo "PASS"
