#!/usr/bin/env bash
# The project on a machine that has nothing of it: makes a minimal Debian chroot (mmdebstrap
# --variant=minbase, removed afterwards), clones the committed project into it, and there runs
# the demo non-interactively (which must install only what it needs, and whose plain build has
# no pictures), the README's test command, builds the two packages and installs them with the
# README's line, runs the installed programs (pelmix --version, pelmix-script on the installed
# demo, man pelmix, lintian), and removes them again. Its last line is the verdict; the exit
# code is 0 only when every step passed. Needs root (mmdebstrap, chroot) and the Debian
# archive; takes a while (about 10 minutes here). Not part of the test command.
#   scripts/pristine-check.sh [SUITE]       (default: the suite of this machine, else bookworm)
set -euo pipefail

if [ "${1:-}" = --inside ]; then
  # In the chroot, at the top of the clone. Each step says what it does; the first to fail ends
  # the run with its name.
  step() { echo "=== pristine-check: $*"; }
  export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
  apt-get update -qq

  step "the demo, as the README gives it, without a terminal"
  status=0
  # setsid: no controlling terminal, even when the check was started from one.
  setsid -w scripts/demo.sh </dev/null >/tmp/demo.log 2>&1 || status=$?
  cat /tmp/demo.log
  [ "$status" = 0 ] || { step "FAILED: scripts/demo.sh ended with $status"; exit 1; }
  grep -q '^pelmix ended with exit code 1$' /tmp/demo.log ||
    { step "FAILED: the demo's pelmix did not say it has no terminal"; exit 1; }
  step "the demo installed only what it needs"
  for package in libgtest-dev libsdl2-dev libpng-dev unifont libbenchmark-dev tmux xvfb; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ]; then
      step "FAILED: the demo installed $package"
      exit 1
    fi
  done
  step "the demo in a terminal, left with Ctrl-C"
  # script(1) gives the demo a terminal of 80 x 25; Ctrl-C once the menu is up (the build is
  # done by now) ends it as STOP (255).
  (sleep 20; printf '\003'; sleep 5) |
    TERM=xterm script -qec "stty rows 25 cols 80; scripts/demo.sh" /dev/null >/tmp/demo.log 2>&1 ||
    true
  grep -a -q 'pelmix ended with exit code 255' /tmp/demo.log ||
    { tail -c 2000 /tmp/demo.log; step "FAILED: the demo in a terminal"; exit 1; }
  step "the plain build with only a compiler, make and CMake; its pelmix-script has no pictures"
  (cmake -S . -B /tmp/plain && cmake --build /tmp/plain -j "$(nproc)") >/tmp/plain.log 2>&1 ||
    { cat /tmp/plain.log; step "FAILED: the plain build"; exit 1; }
  grep -A6 'builds:' /tmp/plain.log
  for program in pelmix pelmix-script pelmix-convert; do
    [ -x "/tmp/plain/$program" ] || { step "FAILED: the plain build made no $program"; exit 1; }
  done
  printf 'dump-png /tmp/screen.png\n' >/tmp/picture.txt
  status=0
  (cd examples && /tmp/plain/pelmix-script /tmp/picture.txt 'MENU\') 2>/tmp/picture.err ||
    status=$?
  [ "$status" = 91 ] && grep -q 'built without pictures' /tmp/picture.err ||
    { cat /tmp/picture.err; step "FAILED: dump-png in a build without pictures: $status"; exit 1; }

  step "the README's test command"
  command="$(sed -n 's/^\(scripts\/test\.sh\) .*/\1/p' README.md | head -1)"
  [ -n "$command" ] || { step "FAILED: no test command in the README"; exit 1; }
  status=0
  $command >/tmp/test.log 2>&1 || status=$?
  tail -n 30 /tmp/test.log
  # What failed, with its own lines, since the log is gone with the chroot.
  grep -a -E -A12 '\*\*\*(Failed|Timeout|Exception)' /tmp/test.log | head -n 200 || true
  verdict="$(tail -n 1 /tmp/test.log)"
  [ "$status" = 0 ] || { step "FAILED: $command: $verdict"; exit 1; }

  step "the packages, installed with the README's line"
  (cd build && cpack -G DEB >/tmp/cpack.log) || { cat /tmp/cpack.log; step "FAILED: cpack"; exit 1; }
  line="$(grep -m1 'apt install \./' README.md)"
  # apt asks before it installs more than the packages: yes.
  (cd build && bash -euc "$line" < <(yes)) || { step "FAILED: $line"; exit 1; }
  for package in pelmix pelmix-window; do
    lintian build/${package}_*.deb >/tmp/lintian.out 2>/dev/null || true
    cat /tmp/lintian.out
    ! grep -q '^[EW]: ' /tmp/lintian.out || { step "FAILED: lintian on $package"; exit 1; }
    echo "lintian: no error and no warning in $package"
  done
  cd /tmp
  pelmix --version | tee /tmp/version.txt
  grep -q '^pelmix ' /tmp/version.txt || { step "FAILED: pelmix --version"; exit 1; }
  rm -rf /tmp/run && mkdir /tmp/run && cp -r /usr/share/pelmix/examples/MENU /tmp/run/
  printf 'dump-text\nstop\n' >/tmp/run/script.txt
  (cd /tmp/run && pelmix-script script.txt 'MENU\' >screen.txt) || true
  grep -q 'Pelmix' /tmp/run/screen.txt ||
    { cat /tmp/run/screen.txt; step "FAILED: the installed pelmix-script on the demo"; exit 1; }
  MANWIDTH=80 man pelmix 2>/tmp/man.err | grep -q 'START-DIRECTORY\|start directory' ||
    { cat /tmp/man.err; step "FAILED: man pelmix"; exit 1; }
  step "removed again"
  apt-get remove -y -qq pelmix-window pelmix >/dev/null
  for f in /usr/bin/pelmix /usr/bin/pelmix-window /usr/share/pelmix; do
    [ ! -e "$f" ] || { step "FAILED: $f is left after apt remove"; exit 1; }
  done
  echo "$verdict" >/tmp/pristine-verdict  # read by the host's last hook
  exit 0
fi

top="$(cd "$(dirname "$0")/.." && pwd)"
[ "$(id -u)" = 0 ] || { echo "pristine-check: needs root (mmdebstrap, chroot)" >&2; exit 2; }
"$top/scripts/install-deps.sh" pristine
suite="${1:-$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)}"
suite="${suite:-bookworm}"
log="$(mktemp /tmp/pelmix-pristine.XXXXXX.log)"
echo "pristine-check: a minimal $suite chroot; the whole log is $log"
verdict="$log.verdict"
status=0
# The chroot is a temporary directory that mmdebstrap removes at the end (the null format); the
# hooks run with /proc, /sys and /dev mounted in it. The archive's Release files may be older
# than their validity in a mirror that keeps a snapshot.
mmdebstrap --variant=minbase --aptopt='Acquire::Check-Valid-Until "false"' \
  --customize-hook="git clone -q '$top' \"\$1/root/pelmix\"" \
  --customize-hook='chroot "$1" bash -c "cd /root/pelmix && scripts/pristine-check.sh --inside"' \
  --customize-hook="cp \"\$1/tmp/pristine-verdict\" '$verdict'" \
  "$suite" /dev/null >"$log" 2>&1 || status=$?
grep -a '^=== pristine-check' "$log" | tail -n 3
if [ "$status" = 0 ] && [ -f "$verdict" ]; then
  echo "pristine-check: passed on a minimal $suite: the demo, the tests ($(cat "$verdict")), the" \
    "packages installed, run and removed"
  rm -f "$verdict"
else
  failed="$(grep -a '^=== pristine-check: FAILED' "$log" | tail -1 | sed 's/^.*FAILED: //')"
  echo "pristine-check: FAILED (${failed:-mmdebstrap ended with $status}; see $log)"
  exit 1
fi
