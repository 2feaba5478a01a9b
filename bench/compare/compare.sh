#!/usr/bin/env bash
# compare.sh OLD NEW [PASSES [MODE]]: how many times faster the expression library of source
# tree NEW is than that of OLD (each a directory that holds src/, such as a checkout or the
# output of `git archive COMMIT src | tar -x -C DIR`), on the texts of bench_expr_peer, both
# built as the project builds the library (-O3) into one program; see driver.cpp for the modes.
# Pin it to one core for steadier figures: taskset -c 3 bench/compare/compare.sh ...
# An old tree against itself gives 1.00 within about 1%.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
old="$(cd "$1" && pwd)"
new="$(cd "$2" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
build() {  # build TREE NAMESPACE
  mkdir -p "$out/$2"
  for f in "$1"/src/expr/*.cpp "$1"/src/text/utf8.cpp "$1"/src/text/sjis.cpp; do
    g++ -std=c++20 -O3 -DNDEBUG -Dpelmix="$2" -I"$1/src" -c "$f" -o "$out/$2/$(basename "$f").o" &
  done
  wait
}
build "$old" pelmix_old
build "$new" pelmix_new
g++ -std=c++20 -O2 -I"$here/.." -I"$new/src" -c "$here/driver.cpp" -o "$out/driver.o"
g++ "$out/driver.o" "$out"/pelmix_old/*.o "$out"/pelmix_new/*.o -lmuparser -o "$out/compare"
"$out/compare" "${3:-200}" "${4:-2}"
