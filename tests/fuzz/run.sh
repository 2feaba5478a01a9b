#!/bin/bash
# Builds and runs the expression fuzz target (not part of the normal test run).
# Usage: tests/fuzz/run.sh [seconds] [work directory]
#        tests/fuzz/run.sh coverage [work directory]   (line coverage of the corpus found so far)
set -euo pipefail
seconds=${1:-300}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${2:-$root/build-fuzz}
mkdir -p "$work/corpus"

if [ "$seconds" = coverage ]; then
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer -fprofile-instr-generate -fcoverage-mapping \
    -I"$root/src" "$here/expr_fuzz.cpp" "$root"/src/expr/*.cpp -o "$work/expr_fuzz_coverage"
  LLVM_PROFILE_FILE="$work/expr.profraw" "$work/expr_fuzz_coverage" -runs=0 "$work/corpus" \
    >/dev/null 2>&1
  llvm-profdata merge -sparse "$work/expr.profraw" -o "$work/expr.profdata"
  llvm-cov report "$work/expr_fuzz_coverage" -instr-profile="$work/expr.profdata" \
    "$root"/src/expr/*.cpp
  exit 0
fi

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$here/expr_fuzz.cpp" "$root"/src/expr/*.cpp -o "$work/expr_fuzz"

# Seeds: typical expressions and specs, separated by the 0x01 byte the target splits on.
i=0
while IFS= read -r line; do
  printf '%b' "$line" >"$work/corpus/seed$i"
  i=$((i + 1))
done <<'SEEDS'
F10.2\x012*(3+4)
E3\x01(1+2)*(3+4)-2^3^2
f8.3\x01-2^2+sqrt(16)*sin(30)-acos(-0.5)
F12,2-\x011,234.50*2+1.5E+3-2D3
e\x01(-8)~3+16~0.5+10%3-7%3
+F10.2\x01tan(90)+ln(0)+log(100)+round(-2.5)
\x01\xb4\xd7\xb0+1
F,\x011(-1(-1(-1(-1(-1(-
E05\x01((((((((((((((((((((((7))))))))))))))))))))))
SEEDS

"$work/expr_fuzz" -max_total_time="$seconds" -max_len=320 -timeout=5 -print_final_stats=1 \
  "$work/corpus"
