#!/usr/bin/env bash
# pelmix-dos in a real terminal: the menu of a DOS drive's host directory, then the chosen batch
# file run in real DOSBox (headless) with the directory as C:, its file written there; leaving
# without a choice runs nothing. A stand-in emulator shows the command line it is given, that
# the terminal is given back before it runs, and that its exit code is pelmix-dos's.
set -euo pipefail
: "${PELMIX_DOS_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

keys() { T send-keys -t "$1" "${@:2}"; }
# The drive: MENU with an entry whose command writes a file on C:, and one that does nothing.
drive="$WORK/drive c"
mkdir -p "$drive/MENU"
printf 'rem Write a file\r\nrem #jw\r\necho pelmix>C:\\OUT.TXT\r\n' >"$drive/MENU/WRITE.BAT"
printf 'rem Nothing\r\nrem #jw\r\nrem\r\n' >"$drive/MENU/ZNOTHING.BAT"
# A stand-in for the emulator: its arguments, one a line, into $WORK/args; its code is $FAKE_CODE.
fake="$WORK/fake-emulator"
cat >"$fake" <<FAKE
#!/bin/sh
printf '%s\n' "\$@" >"$WORK/args"
pwd >"$WORK/pwd"
echo EMULATOR-RUNNING
sleep 0.5
exit \${FAKE_CODE:-0}
FAKE
chmod +x "$fake"

# DOSBox itself, headless, with its configuration in a home of its own.
export HOME="$WORK/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
command -v dosbox >/dev/null || fail "dosbox is needed (scripts/install-deps.sh)"
CURRENT=dos
run dos "$WORK" "$PELMIX_DOS_BIN" "$drive" 'MENU\'
wait_for dos "Write a file"
keys dos Home Enter
expect_exit dos 0
out="$(find "$drive" -maxdepth 1 -iname out.txt)"
[ -n "$out" ] || fail "DOSBox did not write C:\\OUT.TXT: $(ls "$drive")"
printf 'pelmix\r\n' >"$WORK/expected"
same_file "$out" "$WORK/expected"
grep -q 'echo pelmix>C:\\OUT.TXT' "$drive/jw_pro.bat" || fail "jw_pro.bat not written"
T kill-session -t dos

# Leaving without a choice runs nothing, exit code 0.
run dos "$WORK" "$PELMIX_DOS_BIN" --emulator="$fake" "$drive" 'MENU\'
wait_for dos "Write a file"
keys dos Escape
expect_exit dos 0
[ ! -e "$WORK/args" ] || fail "leaving without a choice ran the emulator"
T kill-session -t dos

# Each way of naming the start directory: from the root, C:'s root, a host path inside the
# drive. The emulator gets the drive mounted as C:, in one argument each, no shell between; the
# terminal is given back before it runs; its exit code is pelmix-dos's.
for start in '\MENU\' 'C:\MENU\' 'c:MENU' "$drive/MENU/"; do
  rm -f "$WORK/args" "$drive/jw_pro.bat"
  run dos "$WORK" env FAKE_CODE=7 "$PELMIX_DOS_BIN" --emulator="$fake" "$drive" "$start"
  wait_for dos "Write a file"
  keys dos Home Enter
  wait_for dos EMULATOR-RUNNING
  expect_restored dos
  expect_exit dos 7
  printf '%s\n' -c "mount c \"$drive\"" -c c: -c 'call jw_pro.bat' -c exit >"$WORK/expected"
  same_file "$WORK/args" "$WORK/expected"
  [ "$(cat "$WORK/pwd")" = "$drive" ] || fail "the emulator ran in $(cat "$WORK/pwd")"
  grep -q 'set path=MENU;%PATH%' "$drive/jw_pro.bat" || fail "$start: $(head -3 "$drive/jw_pro.bat")"
  T kill-session -t dos
done

# A jw_pro.bat that cannot be written is an earlier one: it is not run.
printf 'echo old\r\n' >"$drive/jw_pro.bat"
chmod 444 "$drive/jw_pro.bat"
rm -f "$WORK/args"
run dos "$WORK" "$PELMIX_DOS_BIN" --emulator="$fake" "$drive" 'MENU\'
wait_for dos "Write a file"
keys dos Home Enter
expect_exit dos 1
[ ! -e "$WORK/args" ] || fail "an old jw_pro.bat was run"
chmod 644 "$drive/jw_pro.bat"
T kill-session -t dos

# Refused before the terminal is taken, exit code 2.
refused() {
  local status=0
  "$PELMIX_DOS_BIN" --emulator="$fake" "$@" >/dev/null 2>"$WORK/err" </dev/null || status=$?
  [ "$status" = 2 ] || fail "pelmix-dos $*: exit $status, not 2"
  [ ! -e "$WORK/args" ] || fail "pelmix-dos $*: ran the emulator"
}
refused
refused "$WORK/nosuch"
refused "$drive" '/tmp/'
refused "$drive" 'D:\MENU\'
refused "$drive" 'MENU\..\..\'
refused "$drive" 'NOSUCH\'
mkdir -p "$WORK/a\"b"
refused "$WORK/a\"b"
grep -q 'double quote' "$WORK/err" || fail "no reason for the unmountable directory: $(cat "$WORK/err")"
echo "PASS"
