#!/usr/bin/env bash
# The real program killed (SIGKILL, as by a power loss for what has reached the disk) at each
# system call of a run that writes a calculator batch back and writes jwc_temp.txt: every open,
# read, write, owner and mode change, flush, close and rename, one after another. After each
# kill the batch file holds its whole old or its whole new content under its own name,
# jwc_temp.txt is whole or absent, nothing visible was added, and the next run writes back as
# usual. strace's fault injection does the killing without changing the program.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}" "${PELMIX_SOURCE_DIR:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

if ! command -v strace >/dev/null || ! strace -o /dev/null -e inject=getpid:error=EPERM true 2>/dev/null; then
  echo "rewrite_killed: skipped, strace cannot trace here"
  exit 0
fi

fresh() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  cp -r "$PELMIX_SOURCE_DIR/examples/MENU" "$work/tree/"
  cd "$work/tree"
}

# Down into DRAW and CALC, open CIRCLE.BAT, type 12, close with ESC, leave with a click outside.
cat >"$work/script.txt" <<'SCRIPT'
move 320 200
wait
move-cell 30 12
wait
click left
wait
click left
wait
move-cell 30 13
wait
click right
wait
type "12"
key RETURN
key ESC
wait
move-cell 2 2
wait
click right
SCRIPT

batch=MENU/DRAW/CALC/CIRCLE.BAT
cp "$PELMIX_SOURCE_DIR/examples/$batch" "$work/old"
fresh
# Every file but the hidden temporary ones and jwc_temp.txt, which is checked on its own.
visible() { find . -not -name '.pelmix-*' -not -name jwc_temp.txt | sort; }
visible >"$work/files"
"$PELMIX_SCRIPT_BIN" "$work/script.txt" 'MENU\' || fail "the plain run failed"
cp "$batch" "$work/new"
cmp -s "$work/old" "$work/new" && fail "the plain run did not change the batch file"
printf 'h/jw_pro.bat\r\n' >"$work/interchange"

kills=0
for call in openat read write fchown fchmod fsync close rename; do
  n=1
  while :; do
    fresh
    status=0
    # Through sh, which reports the kill by the exit code alone.
    sh -c '"$@"' sh strace -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$n" \
      "$PELMIX_SCRIPT_BIN" "$work/script.txt" 'MENU\' 2>"$work/stderr" || status=$?
    [ "$status" = 0 ] && break  # the run has no nth call of this kind
    [ "$status" = 137 ] || fail "$call #$n: exit code $status: $(cat "$work/stderr")"
    kills=$((kills + 1))
    cmp -s "$batch" "$work/old" || cmp -s "$batch" "$work/new" ||
      fail "$call #$n: the batch file is neither old nor new: $(od -c "$batch" | tail -5)"
    [ ! -e jwc_temp.txt ] || cmp -s jwc_temp.txt "$work/interchange" ||
      fail "$call #$n: jwc_temp.txt is cut: $(od -c jwc_temp.txt)"
    visible | diff - "$work/files" >/dev/null || fail "$call #$n: files differ: $(visible)"
    "$PELMIX_SCRIPT_BIN" "$work/script.txt" 'MENU\' 2>"$work/stderr" ||
      fail "$call #$n: the next run failed: $(cat "$work/stderr")"
    cmp -s "$batch" "$work/new" || fail "$call #$n: the next run did not write back"
    cmp -s jwc_temp.txt "$work/interchange" || fail "$call #$n: the next run's jwc_temp.txt"
    n=$((n + 1))
  done
  [ "$n" -gt 1 ] || fail "the run makes no $call call"
done
echo "rewrite_killed: ok, $kills kills"
