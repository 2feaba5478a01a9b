#!/usr/bin/env bash
# The build of a machine without libpng, Unifont, SDL2 or GoogleTest: the configure step says
# what it builds and what is missing, an option forced on without its dependency stops it with
# the package to install, and the pelmix-script it builds ends each picture command with the
# script error (91) and a line saying that it was built without pictures.
set -euo pipefail
. "$(dirname "$0")/../support/e2e.bash"

# What a missing dependency does: AUTO leaves the part out and says why, ON stops.
cmake -S "$PELMIX_SOURCE_DIR" -B "$WORK/forced" -DPELMIX_UNIFONT_HEX=/nonexistent \
  -DPELMIX_PICTURES=ON >"$WORK/forced.log" 2>&1 && fail "PELMIX_PICTURES=ON without Unifont configured"
# CMake wraps the message; read it as one line.
tr -s ' \n' '  ' <"$WORK/forced.log" | grep -q "PELMIX_PICTURES=ON, but .* needs what is missing: unifont" ||
  fail "a forced option does not name the missing package: $(grep -A3 Error "$WORK/forced.log")"
cmake -S "$PELMIX_SOURCE_DIR" -B "$WORK/build" -DPELMIX_UNIFONT_HEX=/nonexistent \
  -DPELMIX_TESTS=OFF >"$WORK/configure.log" 2>&1 || { cat "$WORK/configure.log"; fail "configure"; }
for line in "programs: pelmix pelmix-script pelmix-convert" \
  "pictures (.*): no, missing: unifont" "pelmix-window: no, missing: unifont" \
  "the tests: no, PELMIX_TESTS=OFF" "the benchmarks: no, PELMIX_BENCH=OFF"; do
  grep -q -- "-- .*$line" "$WORK/configure.log" || fail "the configure step does not say '$line'"
done

cmake --build "$WORK/build" -j 4 --target pelmix-script >"$WORK/build.log" 2>&1 ||
  { tail -20 "$WORK/build.log"; fail "the build without pictures"; }
fresh
printf 'dump-png %s/screen.png\n' "$WORK" >"$WORK/dump.txt"
printf 'planes load %s/examples/host/host.png\n' "$PELMIX_SOURCE_DIR" >"$WORK/load.txt"
for run in "$WORK/dump.txt" "--host=$PELMIX_SOURCE_DIR/examples/host/host.png $WORK/dump.txt" \
  "$WORK/load.txt"; do
  status=0
  # shellcheck disable=SC2086  # each run is words
  "$WORK/build/pelmix-script" $run 'MENU\' >/dev/null 2>"$WORK/err" || status=$?
  [ "$status" = 91 ] || fail "pelmix-script $run: exit code $status, not 91"
  grep -q "built without pictures" "$WORK/err" || fail "pelmix-script $run: $(cat "$WORK/err")"
done
[ ! -e "$WORK/screen.png" ] || fail "a picture was written"
echo "plain_build: ok"
