#!/usr/bin/env bash
# Installs the build and test tools with apt-get when any of them is missing.
set -euo pipefail
need=()
command -v g++ >/dev/null || need+=(g++)
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v tmux >/dev/null || need+=(tmux)
command -v python3 >/dev/null || need+=(python3)
command -v clang-format-14 >/dev/null || need+=(clang-format-14)
# The install test: manual pages rendered by man, and the Debian package built and read.
command -v man >/dev/null || need+=(man-db)
command -v groff >/dev/null || need+=(groff-base)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v file >/dev/null || need+=(file)
# The write-back killed at each system call.
command -v strace >/dev/null || need+=(strace)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
# The peer of the evaluator's benchmark.
[ -f /usr/include/muParser.h ] || need+=(libmuparser-dev)
# The PC-9801 picture and window: the font's source, PNG files, SDL2; the window's tests run it
# under Xvfb, drive it with xdotool and compare its screenshots with ImageMagick.
[ -f /usr/share/unifont/unifont_jp.hex ] || need+=(unifont)
[ -f /usr/include/png.h ] || need+=(libpng-dev)
[ -f /usr/include/SDL2/SDL.h ] || need+=(libsdl2-dev)
command -v xvfb-run >/dev/null || need+=(xvfb)
command -v xauth >/dev/null || need+=(xauth)
command -v xdotool >/dev/null || need+=(xdotool)
# By names only ImageMagick has: another program may be called convert.
command -v import >/dev/null && command -v convert-im6.q16 >/dev/null || need+=(imagemagick)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
