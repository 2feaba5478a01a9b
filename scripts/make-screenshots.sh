#!/usr/bin/env bash
# Makes the README's pictures in docs/images/ from scripts: pelmix-script runs the demo tree
# over the demo's host screen (examples/host/) and dumps the PC-9801's picture as PNG.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" window
# The pictures forced on; a build tree made before keeps its generator.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMIX_PICTURES=ON >/dev/null
cmake --build "$top/build" -j "$(nproc)" --target pelmix-script
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
images="$top/docs/images"
mkdir -p "$images"

# shoot NAME START: runs the script on standard input from the start directory START in a fresh
# copy of the demo tree; its dump-png shot.png becomes docs/images/NAME.png.
shoot() {
  rm -rf "${work:?}/tree"
  mkdir "$work/tree"
  cp -r "$top/examples/MENU" "$work/tree/"
  (cd "$work/tree" && "$top/build/pelmix-script" --host="$top/examples/host/host.txt" - "$2" ||
    [ $? -eq 90 ])
  cp "$work/tree/shot.png" "$images/$1.png"
  echo "docs/images/$1.png"
}

# The menu over the drawing program, the pointer on an entry.
shoot menu 'MENU\' <<'SCRIPT'
wait
move 236 213
wait
dump-png shot.png
SCRIPT

# The note of a batch file.
shoot note 'MENU\' <<'SCRIPT'
wait
move-cell 30 16
wait
click right
wait
dump-png shot.png
SCRIPT

# A calculator sheet with a value typed in.
shoot sheet 'MENU\DRAW\CALC\' <<'SCRIPT'
wait
move-cell 30 13
wait
click right
wait
type "25"
wait
key RETURN
wait
dump-png shot.png
SCRIPT
