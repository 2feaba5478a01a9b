#!/usr/bin/env bash
# Regenerates the demo menu tree examples/MENU from its UTF-8 sources in examples/src: each file
# is converted to Shift-JIS (CP932) with CR LF line ends, as the launcher reads them on DOS.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
src="$top/examples/src"
rm -rf "$top/examples/MENU"
cd "$src"
find . -type f | sort | while read -r f; do
  out="$top/examples/${f#./}"
  mkdir -p "$(dirname "$out")"
  iconv -f UTF-8 -t CP932 "$f" | sed 's/\r$//; s/$/\r/' >"$out"
done
echo "examples/MENU regenerated from examples/src"
