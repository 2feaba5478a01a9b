#!/usr/bin/env bash
# The real program killed (SIGKILL, as by a power loss for what has reached the disk) at each
# system call of a run that writes a calculator batch back and writes jwc_temp.txt: every open,
# lock, read, write, owner and mode change, flush, close and rename, one after another. After
# each kill the batch file holds its whole old or its whole new content under its own name,
# jwc_temp.txt is whole or absent, nothing visible was added, and the next run writes back as
# usual. The same with SIGTERM, SIGINT and SIGHUP, which the program can catch: after those no
# hidden temporary file is left either. strace's fault injection does the killing without
# changing the program.
set -euo pipefail
: "${PELMIX_SCRIPT_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

if ! command -v strace >/dev/null || ! strace -o /dev/null -e inject=getpid:error=EPERM true 2>/dev/null; then
  echo "rewrite_killed: skipped, strace cannot trace here"
  exit 0
fi

# Down into DRAW and CALC, open CIRCLE.BAT, type 12, close with ESC, leave with a click outside.
cat >"$WORK/script.txt" <<SCRIPT
$(demo_sheet 13)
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
cp "$PELMIX_SOURCE_DIR/examples/$batch" "$WORK/old"
fresh
# Every file but the hidden temporary ones and jwc_temp.txt, which is checked on its own.
visible() { find . -not -name '.pelmix-*' -not -name jwc_temp.txt | sort; }
visible >"$WORK/files"
"$PELMIX_SCRIPT_BIN" "$WORK/script.txt" 'MENU\' || fail "the plain run failed"
cp "$batch" "$WORK/new"
cmp -s "$WORK/old" "$WORK/new" && fail "the plain run did not change the batch file"
printf 'h/jw_pro.bat\r\n' >"$WORK/interchange"

kills=0
for signal in KILL TERM INT HUP; do
  code=$((128 + $(kill -l "$signal")))
  for call in openat flock read pread64 write fchown fchmod fsync close rename; do
    n=1
    while :; do
      fresh
      status=0
      # Through sh, which reports the kill by the exit code alone.
      sh -c '"$@"' sh strace -o /dev/null -e trace="$call" -e inject="$call:signal=$signal:when=$n" \
        "$PELMIX_SCRIPT_BIN" "$WORK/script.txt" 'MENU\' 2>"$WORK/stderr" || status=$?
      [ "$status" = 0 ] && break  # the run has no nth call of this kind
      at="$signal at $call #$n"
      [ "$status" = "$code" ] || fail "$at: exit code $status: $(cat "$WORK/stderr")"
      kills=$((kills + 1))
      cmp -s "$batch" "$WORK/old" || cmp -s "$batch" "$WORK/new" ||
        fail "$at: the batch file is neither old nor new: $(od -c "$batch" | tail -5)"
      [ ! -e jwc_temp.txt ] || cmp -s jwc_temp.txt "$WORK/interchange" ||
        fail "$at: jwc_temp.txt is cut: $(od -c jwc_temp.txt)"
      visible | diff - "$WORK/files" >/dev/null || fail "$at: files differ: $(visible)"
      [ "$signal" = KILL ] || [ -z "$(find . -name '.pelmix-*')" ] ||
        fail "$at: left $(find . -name '.pelmix-*')"
      "$PELMIX_SCRIPT_BIN" "$WORK/script.txt" 'MENU\' 2>"$WORK/stderr" ||
        fail "$at: the next run failed: $(cat "$WORK/stderr")"
      cmp -s "$batch" "$WORK/new" || fail "$at: the next run did not write back"
      cmp -s jwc_temp.txt "$WORK/interchange" || fail "$at: the next run's jwc_temp.txt"
      n=$((n + 1))
    done
    [ "$n" -gt 1 ] || fail "the run makes no $call call"
  done
done
echo "rewrite_killed: ok, $kills kills"
