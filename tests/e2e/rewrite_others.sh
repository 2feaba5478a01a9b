#!/usr/bin/env bash
# Nothing written where another user points, and no host name that a command line reads: a
# link that another user (nobody, through setpriv) planted in a sticky directory everyone may
# write is refused for jw_pro.bat, jwc_temp.txt and the batch write-back, with the link and its
# target left alone; a start directory whose name no DOS name could hold stands in jw_pro.bat as
# its DOS name.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

# 1. The raw names: "x>y" would be a redirection in "set path=MENU\x>y;%PATH%".
fresh
mkdir 'MENU/x>y'
cp MENU/DRAW/GRID.BAT 'MENU/x>y/'
printf 'move 320 200\nwait\nmove-cell 30 14\nwait\nclick left\n' >"$WORK/choose.txt"
run_script "a start directory named x>y" "$WORK/choose.txt" 'MENU\x>y\'
{ header 'MENU\X_Y~1'; cat MENU/DRAW/GRID.BAT; } >"$WORK/expected"
same_file jw_pro.bat "$WORK/expected"

if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "rewrite_others: ok (the planted links skipped: they need root and setpriv)"
  exit 0
fi

# 2. A shared directory as /tmp is: sticky, everyone may write. It lies outside $WORK, which
# nobody may enter.
shared=$(mktemp -d /tmp/pelmix-shared.XXXXXX)
trap 'cleanup; rm -rf "$WORK" "$shared"' EXIT
chmod 1777 "$shared"
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
circle_chosen 12 >"$WORK/circle.txt"

# plant NAME TARGET: nobody's link NAME (relative to $shared) to TARGET.
plant() { as_nobody ln -s "$2" "$shared/$1"; }

# refused WHAT FILE: the run in $shared ends with "Runtime error 5" naming FILE, and the victim
# and the link stay as they were.
refused() {
  local status=0
  (cd "$shared" && "$PELMIX_SCRIPT_BIN" "$WORK/circle.txt" 'MENU\') 2>"$WORK/stderr" || status=$?
  [ "$status" = 5 ] || fail "$1: exit code $status: $(cat "$WORK/stderr")"
  grep -qxF "Runtime error 5: file access denied: $2" "$WORK/stderr" ||
    fail "$1: $(cat "$WORK/stderr")"
  same_file "$shared/victim" "$WORK/victim"
  [ -L "$shared/$2" ] || fail "$1: the link is gone"
  [ -z "$(find "$shared" -name '.pelmix-*')" ] || fail "$1: a temporary file was left"
}

for name in jw_pro.bat jwc_temp.txt; do
  rm -rf "${shared:?}"/* "$shared"/.[!.]* 2>/dev/null || true
  cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$shared/"
  printf 'export PATH=/home/victim/bin\n' >"$shared/victim"
  cp "$shared/victim" "$WORK/victim"
  plant "$name" "$shared/victim"
  refused "$name planted" "$name"
done

# The batch file itself, a link in a sticky menu directory to another user's batch file.
rm -rf "${shared:?}"/* "$shared"/.[!.]* 2>/dev/null || true
cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$shared/"
mv "$shared/MENU/DRAW/CALC/CIRCLE.BAT" "$shared/victim"
cp "$shared/victim" "$WORK/victim"
chmod 1777 "$shared/MENU/DRAW/CALC"
as_nobody ln -s "$shared/victim" "$shared/MENU/DRAW/CALC/CIRCLE.BAT"
refused "the batch file planted" MENU/DRAW/CALC/CIRCLE.BAT

# The user's own link there is followed, as everywhere.
rm "$shared/MENU/DRAW/CALC/CIRCLE.BAT"
ln -s "$shared/victim" "$shared/MENU/DRAW/CALC/CIRCLE.BAT"
(cd "$shared" && "$PELMIX_SCRIPT_BIN" "$WORK/circle.txt" 'MENU\') 2>"$WORK/stderr" ||
  fail "the user's own link: $(cat "$WORK/stderr")"
grep -q '^        12' "$shared/victim" || fail "the user's own link was not followed"
echo "rewrite_others: ok"
