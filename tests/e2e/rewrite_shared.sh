#!/usr/bin/env bash
# The batch write-back among other programs: another editor changes the file while its sheet is
# open (strace holds the write-back at its lock until the edit is done), and two instances close
# the same sheet at once (the first held between its lock and its rename). Only the data
# section is replaced; a file whose rows changed is not written, and its values are named.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

if ! command -v strace >/dev/null || ! command -v python3 >/dev/null ||
  ! strace -o /dev/null -e inject=getpid:delay_enter=1 true 2>/dev/null; then
  echo "rewrite_shared: skipped, strace cannot trace here"
  exit 0
fi

# A held run is reaped even when the test fails.
held_pid=
trap '[ -z "$held_pid" ] || { kill "$held_pid"; wait "$held_pid"; } 2>/dev/null || true
  cleanup; rm -rf "$WORK"' EXIT

batch=MENU/DRAW/CALC/CIRCLE.BAT
# sheet VALUE: open CIRCLE.BAT's sheet, type VALUE, close it with ESC, leave the menu.
sheet() {
  demo_sheet 13
  printf 'wait\ntype "%s"\nkey RETURN\nkey ESC\nwait\nmove-cell 2 2\nwait\nclick right\n' "$1"
}
sheet 12 >"$WORK/twelve.txt"
sheet 34 >"$WORK/thirty-four.txt"

# held CALL LOG SCRIPT: pelmix-script in the background, its first CALL held for 3 s on entry;
# waits until it is held there (strace has written the call's first half to LOG).
held() {
  strace -o "$2" -e trace="$1" -e inject="$1:delay_enter=3000000:when=1" \
    "$PELMIX_SCRIPT_BIN" "$3" 'MENU\' 2>"$WORK/held.err" &
  held_pid=$!
  eventually grep -qs "^$1(" "$2" || fail "the run never reached $1"
}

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
status=0
wait "$held_pid" || status=$?
held_pid=
[ "$status" = 5 ] || fail "rows changed: exit code $status, not 5"
grep -qxF 'pelmix: MENU\DRAW\CALC\CIRCLE.BAT changed while its sheet was open; not written: R1=12' \
  "$WORK/held.err" || fail "rows changed: stderr: $(cat "$WORK/held.err")"
same_file "$batch" "$WORK/edited"
[ ! -e jw_pro.bat ] && [ ! -e jwc_temp.txt ] || fail "rows changed: output files were written"

# Two instances: the first holds the lock and waits before its rename; the second closes the
# same sheet meanwhile, waits for the lock, then writes over the first's file. The later close
# wins.
fresh
held rename "$WORK/trace" "$WORK/twelve.txt"
run_script "the second instance" "$WORK/thirty-four.txt" 'MENU\'
status=0
wait "$held_pid" || status=$?
held_pid=
[ "$status" = 0 ] || fail "the first instance: exit code $status: $(cat "$WORK/held.err")"
{ sed '/^:DT\r$/,$d' "$PELMIX_SOURCE_DIR/examples/$batch"; section 34; } >"$WORK/expected"
same_file "$batch" "$WORK/expected"
echo "rewrite_shared: ok"
