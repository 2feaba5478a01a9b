#!/usr/bin/env bash
# Regenerates the demo menu tree examples/MENU from its UTF-8 sources in examples/src: each batch
# file and pelmix.txt is converted to Shift-JIS (CP932) with CR LF line ends, as the launcher
# reads them on DOS, by pelmix-convert (the build's, or $PELMIX_CONVERT).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
convert="${PELMIX_CONVERT:-$top/build/pelmix-convert}"
[ -x "$convert" ] || { echo "no $convert: build it first (cmake --build build)" >&2; exit 1; }
rm -rf "$top/examples/MENU"
"$convert" "$top/examples/src/MENU" "$top/examples/MENU"
echo "examples/MENU regenerated from examples/src"
