#!/usr/bin/env bash
# Installs with apt-get the Debian packages that a purpose needs, when any of them is missing:
#   scripts/install-deps.sh build     a C++ compiler, make and CMake: pelmix, pelmix-script
#   scripts/install-deps.sh window    also SDL2, libpng and Unifont: pelmix-window, pictures
#   scripts/install-deps.sh test      everything the test command needs (the default)
#   scripts/install-deps.sh pristine  what scripts/pristine-check.sh needs
# Each need is found by its package (dpkg-query), never by a command name that another program
# may take (a `convert` that is not ImageMagick's, say).
set -euo pipefail

build=(g++ make cmake)
window=(libsdl2-dev libpng-dev unifont)
test=(
  "${build[@]}" "${window[@]}" ninja-build
  # The suites, the benchmarks and the evaluator's peer in them.
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  # The layout check; the terminal's tests in tmux; the helpers that make test data.
  clang-format-14 tmux python3
  # The window's tests: Xvfb, xdotool to drive it, xwininfo (x11-utils) to find where it is,
  # ImageMagick to compare its screenshots.
  xvfb xauth xdotool x11-utils imagemagick
  # The write-back killed at each system call.
  strace
  # The install test: manual pages rendered by man, the Debian packages built and checked.
  man-db groff-base dpkg-dev file lintian desktop-file-utils
  # The programs' bash completion.
  bash-completion
  # pelmix-dos runs the choice in DOSBox, headless in its test.
  dosbox
)
pristine=(mmdebstrap git)

need=()
for purpose in "${@:-test}"; do
  case $purpose in
    build) wanted=("${build[@]}") ;;
    window) wanted=("${build[@]}" "${window[@]}") ;;
    test) wanted=("${test[@]}") ;;
    pristine) wanted=("${pristine[@]}") ;;
    *)
      echo "usage: scripts/install-deps.sh [build|window|test|pristine]..." >&2
      exit 2
      ;;
  esac
  for package in "${wanted[@]}"; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] ||
      need+=("$package")
  done
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "install-deps: installing ${need[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
