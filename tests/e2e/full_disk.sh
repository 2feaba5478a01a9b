#!/usr/bin/env bash
# A real full disk (a small tmpfs, filled up, in a mount namespace of its own): a run that
# changes nothing (viewing an unchanged sheet, leaving the menu with the output files it wrote
# before) ends well, and one that changes the batch file ends in "Runtime error 101" with the old
# file whole and no temporary file left.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

if ! unshare -rm true 2>/dev/null; then
  echo "full_disk: skipped, no mount namespace here"
  exit 0
fi

cat >"$WORK/run.sh" <<'INNER'
set -eu
disk=$1 script=$2
mount -t tmpfs -o size=512k tmpfs "$disk"
cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$disk/"
cd "$disk"
# view VALUE: open CIRCLE.BAT's sheet, type VALUE (nothing when empty), close it with ESC and
# leave the menu.
view() {
  printf 'move 320 200\nwait\nmove-cell 30 12\nwait\nclick left\nwait\nclick left\nwait\n'
  printf 'move-cell 30 13\nwait\nclick right\nwait\n'
  [ -z "$1" ] || printf 'type "%s"\nkey RETURN\n' "$1"
  printf 'key ESC\nwait\nmove-cell 2 2\nwait\nclick right\n'
}
view "" >"$disk/same.txt"
view 12 >"$disk/change.txt"
"$script" same.txt 'MENU\' # once with room, for the output files
cp MENU/DRAW/CALC/CIRCLE.BAT "$disk/../old"
dd if=/dev/zero of=filler bs=4k 2>/dev/null || true
status=0
"$script" same.txt 'MENU\' 2>"$disk/../err" || status=$?
echo "same: $status $(cat "$disk/../err")"
status=0
"$script" change.txt 'MENU\' 2>"$disk/../err" || status=$?
echo "change: $status $(cat "$disk/../err")"
cmp -s MENU/DRAW/CALC/CIRCLE.BAT "$disk/../old" && echo "old kept"
find . -name '.pelmix-*' | sed 's/^/left: /'
INNER
mkdir "$WORK/disk"
unshare -rm bash "$WORK/run.sh" "$WORK/disk" "$PELMIX_SCRIPT_BIN" >"$WORK/out" 2>&1 ||
  fail "the run in the namespace failed: $(cat "$WORK/out")"
grep -qx 'same: 0 ' "$WORK/out" || fail "an unchanged run failed on a full disk: $(cat "$WORK/out")"
grep -q '^change: 101 ' "$WORK/out" &&
  grep -qx 'Runtime error 101: disk write error: MENU/DRAW/CALC/CIRCLE.BAT' "$WORK/out" ||
  fail "a change on a full disk: $(cat "$WORK/out")"
grep -qx 'old kept' "$WORK/out" || fail "the batch file changed: $(cat "$WORK/out")"
! grep -q '^left: ' "$WORK/out" || fail "temporary files left: $(cat "$WORK/out")"
echo "full_disk: ok"
