#!/usr/bin/env bash
# A menu tree that the user may not write (owned by someone else, as an installed or shared
# copy is), run by an ordinary user: root ignores permission bits, so under root the program
# runs as nobody (setpriv, on a copy of the binary that nobody can reach). Entries are listed
# by their own permission bits: a file without any write bit is read-only and not listed, one
# the user cannot read is listed without a description. A sheet closed unchanged needs no
# writing; a changed one ends with DOS error 5, names the file, and leaves it as it was.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
chmod 755 "$WORK"

mkdir "$WORK/bin" "$WORK/run"
cp "$PELMIX_SCRIPT_BIN" "$WORK/bin/pelmix-script"
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$WORK/run"
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$WORK/bin/pelmix-script" "$@"; }
else
  as_user() { "$WORK/bin/pelmix-script" "$@"; }
fi
# Takes write permission on the tree away from the user: under root the tree stays root's.
lock() {
  find "$1" -type d -exec chmod 755 {} +
  [ "$(id -u)" = 0 ] || find "$1" -type d -exec chmod 555 {} +
}
cd "$WORK/run"

# 1. The listing.
mkdir -p shared/MENU/SUB
printf 'Shared tree\r\n' >shared/MENU/pelmix.txt
printf 'rem  Alpha entry\r\n#jw\r\n' >shared/MENU/ALPHA.BAT
printf 'rem  Readonly entry\r\n#jw\r\n' >shared/MENU/RO.BAT
printf 'rem  Secret entry\r\n#jw\r\n' >shared/MENU/SECRET.BAT
chmod 644 shared/MENU/ALPHA.BAT
chmod 444 shared/MENU/RO.BAT
chmod 600 shared/MENU/SECRET.BAT
lock shared
printf 'move 320 200\nwait\ndump-text %s/list.dump\nmove-cell 2 2\nwait\nclick right\n' \
  "$WORK/run" >"$WORK/list.txt"
(cd shared && as_user "$WORK/list.txt" 'MENU\') 2>"$WORK/stderr" ||
  fail "listing: $(cat "$WORK/stderr")"
grep -q 'Shared tree' list.dump || fail "no title: $(cat list.dump)"
grep -q 'MENU\\SUB\\' list.dump || fail "the subdirectory is missing: $(cat list.dump)"
grep -q 'Alpha entry' list.dump || fail "the batch file is missing: $(cat list.dump)"
grep -q 'Readonly' list.dump && fail "a read-only file is listed: $(cat list.dump)"
if [ "$(id -u)" = 0 ]; then
  # SECRET.BAT cannot be opened by nobody: its row has no description.
  grep -q 'Secret' list.dump && fail "an unreadable file showed its description"
  [ "$(grep -c '│ *│' list.dump)" = 1 ] || fail "no row for the unreadable file: $(cat list.dump)"
fi

# 2. The calculator in a tree the user may not write. The tree is first brought into the form
#    its first write-back gives, so that closing it unchanged writes the same bytes.
open_circle="$(demo_sheet 13)
wait"
leave='wait
move-cell 2 2
wait
click right'
printf '%s\nkey ESC\n%s\n' "$open_circle" "$leave" >"$WORK/view.txt"
printf '%s\ntype "12"\nkey RETURN\nkey ESC\n%s\n' "$open_circle" "$leave" >"$WORK/change.txt"
cp -r "$PELMIX_SOURCE_DIR/examples/MENU" demo
(cd demo/.. && mv demo MENU && "$PELMIX_SCRIPT_BIN" "$WORK/view.txt" 'MENU\') ||
  fail "the first write-back failed"
batch=MENU/DRAW/CALC/CIRCLE.BAT
cp "$batch" "$WORK/circle"
lock MENU
rm -f jwc_temp.txt

as_user "$WORK/view.txt" 'MENU\' 2>"$WORK/stderr" || fail "viewing: $(cat "$WORK/stderr")"
cmp -s "$batch" "$WORK/circle" || fail "viewing changed the batch file"
[ -f jwc_temp.txt ] || fail "no jwc_temp.txt"

status=0
as_user "$WORK/change.txt" 'MENU\' 2>"$WORK/stderr" || status=$?
[ "$status" = 5 ] || fail "a change gave exit code $status: $(cat "$WORK/stderr")"
grep -qx "Runtime error 5: file access denied: $batch" "$WORK/stderr" ||
  fail "the message: $(cat "$WORK/stderr")"
cmp -s "$batch" "$WORK/circle" || fail "the failed write-back changed the batch file"
[ -z "$(find MENU -name '.pelmix-*')" ] || fail "a temporary file is left"
echo "unprivileged: ok"
