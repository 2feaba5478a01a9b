#!/usr/bin/env bash
# Builds pelmix, copies the demo menu tree to a fresh temporary directory and runs pelmix on it
# in this terminal; afterwards shows what jw_pro.bat and jwc_temp.txt hold, and removes the
# directory, however the script ends.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$(nproc)" --target pelmix
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$top/examples/." "$work/"
cd "$work"
status=0
"$top/build/pelmix" 'MENU\' "$@" || status=$?
echo "pelmix ended with exit code $status"
for f in jw_pro.bat jwc_temp.txt; do
  if [ -f "$f" ]; then
    echo "--- $f (Shift-JIS shown as UTF-8) ---"
    iconv -f CP932 -t UTF-8 "$f" 2>/dev/null | tr -d '\r' || cat -v "$f"
  else
    echo "--- $f: not written ---"
  fi
done
