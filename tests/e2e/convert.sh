#!/usr/bin/env bash
# pelmix-convert on whole trees: every code of Shift-JIS into UTF-8 and back, byte for byte
# against Python's cp932 codec wherever the two conversions are meant to agree (all but NEC's
# own rows 0x85-0x86, which the screen shows from the PC-9801's tables, and the characters that
# CP932 codes twice, which each side writes with another of their two codes); line ends,
# permission bits, copied files; an error naming file, line and column with nothing written for
# that file; replacing only with --force; usage errors.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
CONVERT="$(dirname "$PELMIX_BIN")/pelmix-convert"
[ -x "$CONVERT" ] || fail "no $CONVERT"
cd "$WORK"

# A tree in Shift-JIS: one directory per lead byte, each with a batch file of all its codes that
# Python decodes, one a line; the one-byte characters in the top pelmix.txt; a file that is
# copied as it is; and a deeper directory.
python3 - <<'PY'
import os
leads = [l for l in range(0x81, 0xFD) if l < 0xA0 or l >= 0xE0]
trails = [t for t in range(0x40, 0xFD) if t != 0x7F]
os.makedirs("T/L81/DEEP")
for lead in leads:
    if lead in (0x85, 0x86):
        continue
    lines = []
    for trail in trails:
        try:
            bytes([lead, trail]).decode("cp932")
            lines.append(bytes([lead, trail]))
        except UnicodeDecodeError:
            pass
    os.makedirs(f"T/L{lead:02X}", exist_ok=True)
    open(f"T/L{lead:02X}/CODES.BAT", "wb").write(b"".join(l + b"\r\n" for l in lines))
single = bytes(range(0x20, 0x7F)) + bytes(range(0xA1, 0xE0))
open("T/pelmix.txt", "wb").write(single + b"\r\n" + b"last line without its end")
open("T/DATA.BIN", "wb").write(bytes(range(256)))
open("T/L81/DEEP/pelmix.txt", "wb").write("深い".encode("cp932") + b"\r\n")
PY
chmod 750 T/L81/CODES.BAT T/L81/DEEP
chmod 604 T/L82/CODES.BAT

"$CONVERT" --to-utf8 T U 2>"$WORK/err" || fail "--to-utf8: exit $?: $(cat "$WORK/err")"
"$CONVERT" U S 2>"$WORK/err" || fail "to Shift-JIS: exit $?: $(cat "$WORK/err")"
python3 - <<'PY' || fail "the conversions differ from Python's cp932"
import os, sys
bad = 0
for root, _, files in os.walk("T"):
    for f in files:
        t = os.path.join(root, f)
        u, s = "U" + t[1:], "S" + t[1:]
        original = open(t, "rb").read()
        if f == "DATA.BIN":
            if open(u, "rb").read() != original or open(s, "rb").read() != original:
                print("not copied as it is:", t); bad += 1
            continue
        text = original.decode("cp932").replace("\r\n", "\n")
        if open(u, "rb").read() != text.encode("utf-8"):
            print("to UTF-8 differs:", t); bad += 1
        back = open(s, "rb").read().split(b"\r\n")
        for i, line in enumerate(text.split("\n")):
            want = line.encode("cp932")
            if want[:1] in (b"\xed", b"\xee"):
                continue  # coded twice: Python writes NEC's code, the host IBM's
            if back[i] != want:
                print("to Shift-JIS differs:", s, i + 1, line); bad += 1
print("compared", sum(len(f) for _, _, f in os.walk("T")), "files"); sys.exit(1 if bad else 0)
PY
for f in L81/CODES.BAT L81/DEEP L82/CODES.BAT; do
  [ "$(stat -c %a "T/$f")" = "$(stat -c %a "U/$f")" ] || fail "U/$f: mode $(stat -c %a "U/$f")"
  [ "$(stat -c %a "T/$f")" = "$(stat -c %a "S/$f")" ] || fail "S/$f: mode $(stat -c %a "S/$f")"
done

# Line ends: LF and CR LF alike into CR LF, a last line without its end stays so; a leading
# byte-order mark goes.
mkdir E
printf '\xef\xbb\xbfrem \xe8\xa1\xa8\na\r\nb' >E/ENDS.bat
"$CONVERT" E/ENDS.bat E/ENDS.OUT
[ "$(od -An -tx1 E/ENDS.OUT | tr -d ' \n')" = "72656d20955c0d0a610d0a62" ] ||
  fail "line ends: $(od -An -tx1 E/ENDS.OUT)"

# A character that Shift-JIS lacks: the file's line and column, nothing written for it, the
# others converted, exit 1.
mkdir -p BAD/SUB
printf 'rem ok\r\n' >BAD/SUB/GOOD.BAT
printf 'rem fine\nab\xf0\x9f\x98\x80c\n' >BAD/SUB/EMOJI.BAT
printf 'rem \x95\x5c\r\n' >BAD/SJIS.BAT
status=0
"$CONVERT" BAD OUT 2>"$WORK/err" || status=$?
[ "$status" = 1 ] || fail "a character without a code: exit $status"
grep -qxF 'pelmix-convert: BAD/SUB/EMOJI.BAT: line 2, column 3: "😀" (U+1F600) has no Shift-JIS code; nothing written for it' "$WORK/err" ||
  fail "no line for EMOJI.BAT: $(cat "$WORK/err")"
grep -qxF 'pelmix-convert: BAD/SJIS.BAT: line 1, column 5: byte 0x95 is not UTF-8 (the file looks like Shift-JIS: --to-utf8 converts it to UTF-8); nothing written for it' "$WORK/err" ||
  fail "no line for SJIS.BAT: $(cat "$WORK/err")"
[ ! -e OUT/SUB/EMOJI.BAT ] && [ ! -e OUT/SJIS.BAT ] || fail "a file that failed was written"
[ "$(cat OUT/SUB/GOOD.BAT)" = $'rem ok\r' ] || fail "GOOD.BAT was not converted"
[ -z "$(ls -A OUT/SUB | grep -v GOOD.BAT)" ] || fail "left behind: $(ls -A OUT/SUB)"

# An existing target file is replaced only with --force.
printf 'rem new\n' >BAD/SUB/GOOD.BAT
rm BAD/SUB/EMOJI.BAT BAD/SJIS.BAT
status=0
"$CONVERT" BAD OUT 2>"$WORK/err" || status=$?
[ "$status" = 1 ] || fail "an existing file: exit $status"
grep -qxF 'pelmix-convert: OUT/SUB/GOOD.BAT: exists (--force replaces it)' "$WORK/err" ||
  fail "existing: $(cat "$WORK/err")"
[ "$(cat OUT/SUB/GOOD.BAT)" = $'rem ok\r' ] || fail "replaced without --force"
"$CONVERT" --force BAD OUT || fail "--force: exit $?"
[ "$(cat OUT/SUB/GOOD.BAT)" = $'rem new\r' ] || fail "not replaced with --force"

# Usage errors.
for args in "" "BAD" "BAD OUT more" "NOSUCH OUT" "BAD BAD/SUB/INSIDE" "--bogus BAD OUT"; do
  status=0
  # shellcheck disable=SC2086
  "$CONVERT" $args 2>/dev/null || status=$?
  [ "$status" = 2 ] || fail "pelmix-convert $args: exit $status, not 2"
done
[ ! -e BAD/SUB/INSIDE ] || fail "a target inside the source was made"
"$CONVERT" -h | head -1 | grep -qF 'Usage: pelmix-convert' || fail "-h"
echo "PASS"
