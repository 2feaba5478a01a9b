#!/usr/bin/env bash
# pelmix in a real terminal worked with the keys alone, as on a console without mouse reports:
# moving, descending, a note and a sheet opened and closed, going up, leaving; digits typed in
# the menu never reach a sheet, and with --mouse-only they do, as on the PC-9801. Then --print
# with each of its exit codes.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"

# row_of SESSION TEXT: the terminal row where TEXT shows.
row_of() { cell_of "$1" "$2" | cut -d' ' -f2; }
# lit SESSION TEXT: waits until the row that shows TEXT is the highlighted one.
lit() {
  local row
  row="$(row_of "$1" "$2")"
  [ -n "$row" ] || CURRENT="$1" fail "not on the screen: $2"
  eventually highlighted "$1" "$row" || CURRENT="$1" fail "not highlighted: $2"
}
keys() { T send-keys -t "$1" "${@:2}"; }

fresh
CURRENT=keys
run keys "$WORK/tree" "$PELMIX_BIN" 'MENU\'
wait_for keys "«メインメニュー»"
keys keys Home
lit keys "作図とレイアウト"
keys keys Down
lit keys "ユーティリティ"
keys keys End
lit keys "はじめにお読みください"
keys keys Up
lit keys "メモを編集する"
# Left at the start directory does nothing; Enter opens the highlighted directory.
keys keys Home Left Enter
wait_for keys "«作図とレイアウト»"
keys keys Home Enter
wait_for keys "«計算シート（"
# Digits typed in the menu are dropped: the sheet opened by Right finds nothing waiting, and
# Esc closes it without a change.
keys keys 7 7
keys keys Home Down
lit keys "円の直径"
keys keys Right
wait_for keys "<Tallivox>"
sleep 0.3
on_screen keys "77" && fail "the digits typed in the menu reached the sheet"
keys keys Escape
eventually sh -c "! tmux -L '$SOCKET' capture-pane -p -t keys | grep -qF '<Tallivox>'" ||
  fail "Esc did not close the sheet"
# The data section still holds the radius 50 (written back as the sheet shows it).
[ "$(sed -n '/^:DT/{n;p;q}' MENU/DRAW/CALC/CIRCLE.BAT | tr -d ' \r')" = 50 ] ||
  fail "the sheet's value changed: $(sed -n '/^:DT/{n;p;q}' MENU/DRAW/CALC/CIRCLE.BAT)"
# Backspace goes up; Space opens a note, q closes it and nothing of it reaches the menu.
keys keys BSpace
wait_for keys "«作図とレイアウト»"
keys keys Left
wait_for keys "«メインメニュー»"
keys keys End Space
wait_for keys "[R:閉]"
keys keys 7 q
eventually sh -c "! tmux -L '$SOCKET' capture-pane -p -t keys | grep -qF '[R:閉]'" ||
  fail "q did not close the note"
lit keys "はじめにお読みください"
# Esc leaves without a choice: no jw_pro.bat, exit code 0 as before.
keys keys Escape
expect_exit keys 0
expect_restored keys
[ ! -e jw_pro.bat ] || fail "leaving with Esc wrote jw_pro.bat"
grep -q 'h/jw_pro.bat' jwc_temp.txt || fail "jwc_temp.txt not written"

# --mouse-only: the menu reads no keys (q would leave), and the digits typed in it wait for the
# sheet that the mouse opens, as on the PC-9801.
fresh
CURRENT=mouse
run mouse "$WORK/tree" "$PELMIX_BIN" --mouse-only 'MENU\'
wait_for mouse "«メインメニュー»"
read -r col row < <(cell_of mouse "作図とレイアウト")
point mouse "$((col + 2))" "$row"
keys mouse q
sleep 0.3
on_screen mouse "«メインメニュー»" || fail "--mouse-only: q acted in the menu"
click mouse "$((col + 2))" "$row"
wait_for mouse "«作図とレイアウト»"
read -r col row < <(cell_of mouse "計算シート")
point mouse "$((col + 2))" "$row"
click mouse "$((col + 2))" "$row"
wait_for mouse "«計算シート（"
keys mouse 7 7
read -r col row < <(cell_of mouse "円の直径")
point mouse "$((col + 2))" "$row"
click mouse "$((col + 2))" "$row" 2
wait_for mouse "<Tallivox>"
keys mouse Enter
keys mouse Escape
eventually sh -c "sed -n '/^:DT/{n;p;q}' MENU/DRAW/CALC/CIRCLE.BAT | grep -q '^ *77 *.\$'" ||
  fail "--mouse-only: the digits did not reach the sheet: $(tail -3 MENU/DRAW/CALC/CIRCLE.BAT)"
click mouse 1 1
expect_exit mouse 0
expect_restored mouse

# --print: the chosen batch file's host path on standard output and exit code 0; 1 without a
# choice; 130 after Ctrl-C; 2 for every error.
fresh
CURRENT=print
run print "$WORK/tree" sh -c 'exec "$0" --print "$1" >"$2"' "$PELMIX_BIN" 'MENU\' "$WORK/print.out"
wait_for print "«メインメニュー»"
keys print Home Down Down Down
lit print "メモを編集する"
keys print Enter
expect_exit print 0
expect_restored print
[ "$(cat "$WORK/print.out")" = "$WORK/tree/MENU/NOTEPAD.BAT" ] ||
  fail "--print wrote: $(od -c "$WORK/print.out" | head -3)"
[ "$(tail -c 1 "$WORK/print.out" | od -An -c | tr -d ' ')" = '\n' ] || fail "no newline after the path"
grep -q "edit memo.txt" jw_pro.bat || fail "--print: jw_pro.bat not written"

for case in "Escape 1" "C-c 130"; do
  read -r key status <<<"$case"
  T kill-session -t print
  rm -f jw_pro.bat
  run print "$WORK/tree" sh -c 'exec "$0" --print "$1" >"$2"' "$PELMIX_BIN" 'MENU\' "$WORK/print.out"
  wait_for print "«メインメニュー»"
  keys print "$key"
  expect_exit print "$status"
  expect_restored print
  [ ! -s "$WORK/print.out" ] || fail "--print after $key wrote: $(cat "$WORK/print.out")"
  [ ! -e jw_pro.bat ] || fail "--print after $key wrote jw_pro.bat"
done

# Errors: a usage error, a start directory that does not exist, no terminal.
status=0
"$PELMIX_BIN" --print --bogus 'MENU\' >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "--print with an unknown option: exit $status"
status=0
"$PELMIX_BIN" --print 'NOSUCH\' >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "--print with a missing start directory: exit $status"
if command -v setsid >/dev/null; then
  status=0
  msg="$(setsid -w "$PELMIX_BIN" --print 'MENU\' </dev/null 2>&1)" || status=$?
  [ "$status" = 2 ] || fail "--print without a terminal: exit $status"
  case "$msg" in
    "pelmix: cannot open the terminal /dev/tty: "*) ;;
    *) fail "--print without a terminal: $msg" ;;
  esac
fi
echo "PASS"
