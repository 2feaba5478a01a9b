#!/usr/bin/env bash
# pelmix --check on a fixture tree with one of each finding, against the report it must give
# (tests/golden/check.txt), and on a clean tree, which gives exit code 0. No screen opens (it
# runs without a terminal) and nothing is written into the trees.
set -euo pipefail
: "${PELMIX_BIN:?}"
. "$(dirname "$0")/../support/e2e.bash"
command -v setsid >/dev/null || fail "setsid is needed"
mkdir "$WORK/trees"
cd "$WORK/trees"

python3 - <<'PY'
import os
def put(path, text, lf=False, raw=None):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    data = raw if raw is not None else ("\n" if lf else "\r\n").join(text).encode("cp932") + (b"\n" if lf else b"\r\n")
    open(path, "wb").write(data)

# The clean tree: described, one entry, a note and a sheet that all work.
put("CLEAN/pelmix.txt", ["きれいな木"])
put("CLEAN/HELLO.BAT", ["rem Say hello", "rem #jw", "echo Hello"])
put("CLEAN/NOTE.BAT", ["rem A note", "rem #jw", "goto END", ":COMENT", " A line", ":END"])
put("CLEAN/AREA.BAT", ["rem Area", "rem #jw", "goto END", ":CALC", " W1 H1 A1", ":FX",
                       "W1:W1:F10.1:2", "H1:H1:F10.1:3", "", "A1:W1*H1:F12,0", ":DT", "2", "3", ":END"])
put("CLEAN/SUB/pelmix.txt", ["下の階"])
put("CLEAN/SUB/GO.BAT", ["rem Go", "rem #jw"])

T = "TREE"
put(f"{T}/pelmix.txt", ["とても長いディレクトリの説明がここに続きます"])
put(f"{T}/GOOD.BAT", ["rem Good", "rem #jw"])
put(f"{T}/ONELINE.BAT", ["rem #jw on the first line", "echo x"])
put(f"{T}/LATE.BAT", ["rem Late", "goto END", ":COMENT", "rem #jw", ":END"])
put(f"{T}/NOMARK.BAT", ["rem No marker", "goto END", ":COMENT", " note", ":END"])
put(f"{T}/HELPER.BAT", ["rem A helper", "echo called"])
put(f"{T}/RO.BAT", ["rem Read-only", "rem #jw"])
put(f"{T}/.HIDDEN.BAT", ["rem Hidden", "rem #jw"])
put(f"{T}/LONGDESC.BAT", ["rem x説明がとても長くて三十二バイトに入らない", "rem #jw"])
put(f"{T}/UTF8.BAT", [], raw="rem 説明\r\nrem #jw\r\n".encode("utf-8"))
put(f"{T}/BADSJIS.BAT", [], raw=b"rem bad\r\nrem #jw\r\nrem \x81\xad\r\n")
put(f"{T}/LF.BAT", ["rem LF only", "rem #jw"], lf=True)
put(f"{T}/long_name.bat", ["rem Long name", "rem #jw"])
put(f"{T}/BADHEAD.BAT", ["rem Bad header", "rem #jw", "rem :COMENT", ":COMENT", " n", ":END"])
put(f"{T}/NOEND.BAT", ["rem No end", "rem #jw", ":COMENT", " one", " two"])
put(f"{T}/NOTE.BAT", ["rem Long note", "rem #jw", ":COMENT", " " + "─" * 40]
    + [f" line {i}" for i in range(1, 24)] + [":END"])
put(f"{T}/LONGCALC.BAT", ["rem Long sheet", "rem #jw", ":CALC", " V1"] + [f" line {i}" for i in range(2, 25)]
    + [":FX", "V1:V1:F:1", ":END"])
put(f"{T}/NOFX.BAT", ["rem Sheet without FX", "rem #jw", ":CALC", " A1"])
put(f"{T}/SHEET.BAT", ["rem Sheet", "rem #jw", ":CALC", " A1 B1 C1", ":FX",
                       "A1:A1:F10.2:1", "LONG:LONG:F10.2:1", "A1:A1:F10.2:1", "X1:X1:F10.2:1",
                       "B1:B1:Q7:1", "", "C1:A1/0+sqrt(-1):F10.2:", ":DT", "1", "1", "1", "x1", ":END"])
put(f"{T}/BIG.BAT", ["rem Big sheet", "rem #jw", ":CALC", " R1", ":FX", "R1:R1:F:1", ""]
    + [f"{chr(65 + i // 26)}{chr(65 + i % 26)}:1:F:" for i in range(101)] + [":END"])
# Directories down to a path the menu cannot hold (79 bytes): TREE\DEEP\ and eight of 9 bytes.
put(f"{T}/DEEP/" + "/".join(f"{c * 8}" for c in "ABCDEFGH") + "/X.BAT", ["rem Too deep", "rem #jw"])
os.makedirs(f"{T}/EMPTY")
os.makedirs(f"{T}/RODIR")
os.makedirs(f"{T}/.git")
put(f"{T}/MANY/pelmix.txt", ["多い"])
for i in range(1, 33):
    put(f"{T}/MANY/E{i:02}.BAT", [f"rem Entry {i}", "rem #jw"])
PY
chmod a-w TREE/RO.BAT TREE/RODIR

# check EXPECTED-STATUS ARGS...: pelmix --check without a terminal; its report in $WORK/out.
check() {
  local want="$1" status=0
  shift
  before="$(find . -printf '%p %s %T@\n' | sort)"
  setsid -w "$PELMIX_BIN" --check "$@" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
  [ "$status" = "$want" ] || fail "--check $*: exit $status, not $want: $(cat "$WORK/out" "$WORK/err")"
  [ "$want" = 2 ] || [ ! -s "$WORK/err" ] || fail "--check $*: wrote errors: $(cat "$WORK/err")"
  [ "$before" = "$(find . -printf '%p %s %T@\n' | sort)" ] || fail "--check $* wrote files"
}

check 0 CLEAN/
[ "$(cat "$WORK/out")" = "0 errors, 0 warnings, 0 notes in 2 directories and 4 batch files" ] ||
  fail "the clean tree: $(cat "$WORK/out")"
check 0 'CLEAN\' /sf+

check 1 TREE/ /Z9 /sf+
diff -u "$PELMIX_SOURCE_DIR/tests/golden/check.txt" "$WORK/out" || fail "the report differs"

check 2 TREE/NOSUCH/
[ "$(cat "$WORK/err")" = "pelmix: TREE/NOSUCH/: no such directory" ] || fail "$(cat "$WORK/err")"
echo "PASS"
