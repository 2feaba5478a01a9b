#!/usr/bin/env bash
# Checks the layout of the C++ files, then builds (warnings are errors) and runs every test: a
# normal build, then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
# Installs what it needs on a fresh Debian machine. Its last line is the verdict of both runs
# together, "N passed, N failed"; the exit code is 0 only when nothing failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/check-format.sh
jobs=$(nproc)
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0

# suite NAME: runs the built tests of build directory NAME and adds up its verdict, read from
# ctest's summary ("N% tests passed, F tests failed out of T"); a run without one counts as one
# failure.
suite() {
  local status=0 summary
  ctest --test-dir "$1" --output-on-failure -j "$jobs" 2>&1 | tee "$logs/$1.log" || status=$?
  summary="$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' \
    "$logs/$1.log" | tail -1)"
  if [ -z "$summary" ]; then
    failed=$((failed + 1))
    return
  fi
  read -r f t <<<"$summary"
  passed=$((passed + t - f))
  failed=$((failed + f))
  [ "$status" = 0 ] || [ "$f" != 0 ] || failed=$((failed + 1))  # ctest failed without a test
}

# configure DIR OPTION...: every part forced on, so that a missing dependency stops the run; a
# build tree made before (by scripts/demo.sh, say) keeps its generator.
configure() {
  local dir=$1 generator=()
  shift
  [ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S . -B "$dir" "${generator[@]}" -DPELMIX_PICTURES=ON -DPELMIX_WINDOW=ON \
    -DPELMIX_TESTS=ON -DPELMIX_WERROR=ON "$@"
}

configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMIX_BENCH=ON
cmake --build build -j "$jobs"
suite build
configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPELMIX_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 suite build-sanitize
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
