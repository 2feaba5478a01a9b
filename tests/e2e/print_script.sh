#!/usr/bin/env bash
# --print through pelmix-script: the chosen batch file's host path (its host name, not its
# alias) and a newline on standard output, and fzf's exit codes for every way the run ends;
# without --print the codes stay the program's.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

fresh
printf 'rem A long name\r\nrem #jw\r\necho long\r\n' >MENU/long_batch_name.bat
# print EXPECTED-STATUS SCRIPT [OPTIONS...]: runs the script with --print; its standard output
# goes to $WORK/out.
print() {
  local expected="$1" status=0
  printf '%s\n' "$2" >"$WORK/script.txt"
  shift 2
  "$PELMIX_SCRIPT_BIN" --print "$@" "$WORK/script.txt" 'MENU\' >"$WORK/out" 2>"$WORK/err" ||
    status=$?
  [ "$status" = "$expected" ] || fail "--print $*: exit $status, not $expected: $(cat "$WORK/err")"
}

# The entries: DRAW, TOOLS, DIRLIST, LONGBA~1 (the long name), NOTEPAD, README.
print 0 $'move 0 0\nwait\nkey HOME DOWN DOWN DOWN RETURN'
printf '%s\n' "$WORK/tree/MENU/long_batch_name.bat" >"$WORK/expected"
same_file "$WORK/out" "$WORK/expected"
grep -q 'echo long' jw_pro.bat || fail "--print: jw_pro.bat not written"

for case in $'1\tkey ESC' $'130\tstop' $'2\tmove 0 0' $'2\tkey ESC\nbogus'; do
  rm -f jw_pro.bat
  print "${case%%$'\t'*}" "${case#*$'\t'}"
  [ ! -s "$WORK/out" ] || fail "--print, ${case#*$'\t'}: wrote $(cat "$WORK/out")"
  [ ! -e jw_pro.bat ] || fail "--print, ${case#*$'\t'}: wrote jw_pro.bat"
done
print 2 'key ESC' --bogus
# Under --mouse-only the ESC waits, and the click outside leaves.
print 1 $'key ESC\nwait\nmove 0 0\nwait\nclick left' --mouse-only

# Without --print a run without a choice ends with 0, as specified.
printf 'key ESC\n' >"$WORK/script.txt"
"$PELMIX_SCRIPT_BIN" "$WORK/script.txt" 'MENU\' >"$WORK/out" || fail "without --print: exit $?"
[ ! -s "$WORK/out" ] || fail "without --print: wrote $(cat "$WORK/out")"
echo "PASS"
