#!/usr/bin/env bash
# The batch write-back among other programs: another editor changes the file while its sheet is
# open (the write-back stopped once it holds its lock, until the edit is done), and two instances
# close the same sheet at once (the first held between its lock and its rename). Only the data section is replaced; a file whose rows changed is not
# written, and its values are named. The stops are conditions, never delays: a loaded machine
# may take any time to start a program.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

if ! command -v strace >/dev/null || ! command -v python3 >/dev/null ||
  ! strace -o /dev/null -e inject=getpid:signal=SIGCONT true 2>/dev/null; then
  echo "rewrite_shared: skipped, strace cannot trace here"
  exit 0
fi

# A held run is reaped even when the test fails (the held program, which may be stopped, by
# SIGKILL: its strace would leave it stopped).
held_pid=
trap '[ -z "$held_pid" ] || { kill -KILL $(children_of "$held_pid"); kill "$held_pid"
  wait "$held_pid"; } 2>/dev/null || true
  cleanup; rm -rf "$WORK"' EXIT

batch=MENU/DRAW/CALC/CIRCLE.BAT
# sheet VALUE: open CIRCLE.BAT's sheet, type VALUE, close it with ESC, leave the menu.
sheet() {
  demo_sheet 13
  printf 'wait\ntype "%s"\nkey RETURN\nkey ESC\nwait\nmove-cell 2 2\nwait\nclick right\n' "$1"
}
sheet 12 >"$WORK/twelve.txt"
sheet 34 >"$WORK/thirty-four.txt"

# awaited COMMAND ARGS...: the command tried until it succeeds, for up to 60 s (a bound for a
# run that went wrong, long enough for any load).
awaited() { eventually_within 60 "$@"; }

# held CALL LOG SCRIPT: pelmix-script in the background, stopped by SIGSTOP (which strace gives
# it on entering its first CALL, so it stops once that call is done and before anything after
# it); waits until it is stopped (strace has logged the stop to LOG). go lets it go on.
held() {
  strace -o "$2" -e trace="$1" -e inject="$1:signal=SIGSTOP:when=1" \
    "$PELMIX_SCRIPT_BIN" "$3" 'MENU\' 2>"$WORK/held.err" &
  held_pid=$!
  awaited grep -qsx -- '--- stopped by SIGSTOP ---' "$2" || fail "the run never stopped at $1"
}
go() { kill -CONT $(children_of "$held_pid"); }

# edit PYTHON: changes the batch file's lines (b, CR LF split) in place, as an editor saves.
edit() {
  python3 -c "
p='$batch'; b=open(p,'rb').read().split(b'\r\n')
$1
open(p,'wb').write(b'\r\n'.join(b))"
}

# The data section of the demo file with these values.
section() { printf ':DT\r\n'; printf '%10s\r\n' "$@"; printf ':END\r\n'; }

# Lines inserted above the data section and below it, a 300-byte line and a deleted line: all
# kept, and the typed value lands in the section.
long=$(printf 'rem %0296d' 0)
for change in insert delete; do
  fresh
  held flock "$WORK/trace" "$WORK/twelve.txt"
  case $change in
    insert) edit "b[4:4]=[b'echo extra1', b'$long']; b[-1:-1]=[b'echo after']" ;;
    delete) edit "del b[3]" ;;
  esac
  cp "$batch" "$WORK/edited"
  go
  status=0
  wait "$held_pid" || status=$?
  held_pid=
  [ "$status" = 0 ] || fail "$change: exit code $status: $(cat "$WORK/held.err")"
  { sed '/^:DT\r$/,$d' "$WORK/edited"; section 12; sed '1,/^:END\r$/d' "$WORK/edited"; } \
    >"$WORK/expected"
  same_file "$batch" "$WORK/expected"
  [ -z "$(find . -name '.pelmix-*')" ] || fail "$change: a temporary file was left"
done

# Another editor renames an input row: nothing is written, the values go to standard error.
fresh
held flock "$WORK/trace" "$WORK/twelve.txt"
edit "b=[l.replace(b'R1:R1:', b'R9:R9:') for l in b]"
cp "$batch" "$WORK/edited"
go
status=0
wait "$held_pid" || status=$?
held_pid=
[ "$status" = 5 ] || fail "rows changed: exit code $status, not 5"
grep -qxF 'pelmix: MENU\DRAW\CALC\CIRCLE.BAT changed while its sheet was open; not written: R1=12' \
  "$WORK/held.err" || fail "rows changed: stderr: $(cat "$WORK/held.err")"
same_file "$batch" "$WORK/edited"
[ ! -e jw_pro.bat ] && [ ! -e jwc_temp.txt ] || fail "rows changed: output files were written"

# Two instances: the first holds the lock and waits (3 s) before its rename; the second closes
# the same sheet meanwhile, waits for the lock, then writes over the first's file. The later
# close wins. (A second instance slower than the hold finds the lock free and the same result.)
fresh
strace -o "$WORK/trace" -e trace=rename -e inject=rename:delay_enter=3000000:when=1 \
  "$PELMIX_SCRIPT_BIN" "$WORK/twelve.txt" 'MENU\' 2>"$WORK/held.err" &
held_pid=$!
awaited grep -qs '^rename(' "$WORK/trace" || fail "the run never reached rename"
run_script "the second instance" "$WORK/thirty-four.txt" 'MENU\'
status=0
wait "$held_pid" || status=$?
held_pid=
[ "$status" = 0 ] || fail "the first instance: exit code $status: $(cat "$WORK/held.err")"
{ sed '/^:DT\r$/,$d' "$PELMIX_SOURCE_DIR/examples/$batch"; section 34; } >"$WORK/expected"
same_file "$batch" "$WORK/expected"
echo "rewrite_shared: ok"
