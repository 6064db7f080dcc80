#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian 12 machine, as root; with
# --win32-root also the root with the 32-bit Wine that runs the 32-bit build's
# tests (tools/win32-root.sh; once per machine, about 5 minutes and 2.7 GB),
# which only the tests need. Idempotent: when everything is present it does
# nothing and asks no registry.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)

packages=(
  cmake make g++ python3 googletest libbenchmark-dev
  ccache                                   # objects reused between builds and runs
  clang libclang-rt-14-dev                 # the native-fuzz build: clang, libFuzzer
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 xvfb xauth x11-utils imagemagick fonts-crosextra-carlito
  xdotool  # real key presses and clicks into the virtual display
  fonts-wine  # Wine's Marlett, which draws the title bar's buttons (tools/wine-prefix.sh)
  osslsigncode openssl
  faketime  # the reproducibility check builds the release again with the clock moved on
  unrtf  # an RTF reader that is not ours, for the log's RTF export test
  debootstrap  # the 32-bit Wine root
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ "${1:-}" = --win32-root ]; then
  "$tools/win32-root.sh" check || $SUDO "$tools/win32-root.sh" ensure
fi
