#!/usr/bin/env bash
# Builds pelmix, copies the demo menu tree to a fresh temporary directory and runs pelmix on it
# in this terminal; afterwards shows what jw_pro.bat and jwc_temp.txt hold, and removes the
# directory, however the script ends.
# scripts/demo.sh --window runs pelmix-window instead, over the demo's host screen.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
program=pelmix
options=()
needs=(build)
configure=()
if [ "${1:-}" = "--window" ]; then
  shift
  program=pelmix-window
  options=(--host="$top/examples/host/host.txt")
  needs=(window)
  configure=(-DPELMIX_WINDOW=ON)
fi
# Only what this demo needs: a compiler, make and CMake, and for the window its libraries.
"$top/scripts/install-deps.sh" "${needs[@]}"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >/dev/null
cmake --build "$top/build" -j "$(nproc)" --target "$program"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$top/examples/." "$work/"
cd "$work"
status=0
"$top/build/$program" "${options[@]}" 'MENU\' "$@" || status=$?
echo "$program ended with exit code $status"
for f in jw_pro.bat jwc_temp.txt; do
  if [ -f "$f" ]; then
    echo "--- $f (Shift-JIS shown as UTF-8) ---"
    iconv -f CP932 -t UTF-8 "$f" 2>/dev/null | tr -d '\r' || cat -v "$f"
  else
    echo "--- $f: not written ---"
  fi
done
