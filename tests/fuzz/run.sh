#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and fuzzes one or all of them, each for a time budget. Not part of the normal test run, which
# replays the saved inputs of tests/fuzz/corpus/ instead.
#
#   tests/fuzz/run.sh [TARGET|all] [SECONDS]     fuzz (default: all, 300 seconds each)
#   tests/fuzz/run.sh merge [TARGET|all]         add the new inputs that reach new code to
#                                                tests/fuzz/corpus/
#   tests/fuzz/run.sh coverage [TARGET|all]      line coverage of the saved inputs
#
# Targets: the *_fuzz.cpp files here. The work (builds, new inputs, crash files) goes to
# $FUZZ_WORK (default build-fuzz/); libFuzzer's own options can be added in $FUZZ_FLAGS.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${FUZZ_WORK:-$root/build-fuzz}
cxx=${CXX_FUZZ:-clang++}
command -v "$cxx" >/dev/null || {
  echo "run.sh: needs $cxx and libFuzzer (apt-get install clang libclang-rt-dev)" >&2
  exit 1
}

all_targets() { (cd "$here" && ls ./*_fuzz.cpp | sed 's|^\./||; s|_fuzz\.cpp$||'); }

mode=fuzz
case ${1:-all} in
  merge | coverage) mode=$1; shift ;;
esac
target=${1:-all}
seconds=${2:-300}
if [ "$target" = all ]; then targets=$(all_targets); else targets=$target; fi
for t in $targets; do
  [ -f "$here/${t}_fuzz.cpp" ] || { echo "run.sh: no target $t ($(all_targets | xargs))" >&2; exit 1; }
done

# build DIR [CMAKE ARGS...]: the targets in DIR.
build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELMIX_FUZZ=ON -DPELMIX_BENCH=OFF "$@" >/dev/null
  # Only what the targets need (not the programs).
  cmake --build "$dir" -j "${FUZZ_BUILD_JOBS:-4}" --target $(for t in $targets; do echo "${t}_fuzz"; done)
}

if [ "$mode" = coverage ]; then
  cov=(-fprofile-instr-generate -fcoverage-mapping)
  build "$work/coverage" -DCMAKE_CXX_FLAGS="${cov[*]}" -DCMAKE_EXE_LINKER_FLAGS="${cov[*]}"
  for t in $targets; do
    exe=$work/coverage/tests/fuzz/${t}_fuzz
    (cd "$work/coverage" && LLVM_PROFILE_FILE="$work/coverage/$t.profraw" "$exe" -runs=0 \
      "$here/corpus/$t" >/dev/null 2>&1)
    llvm-profdata merge -sparse "$work/coverage/$t.profraw" -o "$work/coverage/$t.profdata"
    echo "== $t"
    llvm-cov report "$exe" -instr-profile="$work/coverage/$t.profdata" "$root/src"
  done
  exit 0
fi

build "$work/build"
for t in $targets; do
  exe=$work/build/tests/fuzz/${t}_fuzz
  mkdir -p "$work/corpus/$t" "$work/crashes/$t"
  if [ "$mode" = merge ]; then
    # Edges only (no hit counts): the fewest inputs that reach every edge reached so far.
    "$exe" -merge=1 -use_counters=0 "$here/corpus/$t" "$work/corpus/$t"
  else
    dict=()
    [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
    echo "== $t: $seconds seconds"
    # The targets that work on files change into a directory of their own: paths are absolute.
    "$exe" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
      -artifact_prefix="$work/crashes/$t/" "${dict[@]}" ${FUZZ_FLAGS:-} \
      "$work/corpus/$t" "$here/corpus/$t"
  fi
done
