#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need (when run as root;
# otherwise prints the one command to run), then configures and builds in
# build/. A second run rebuilds only what changed. With --packages-only it
# stops after the packages; with --programs it builds only the programs and
# what they need at run time (the CMake target "programs"), not the tests and
# benches. CMAKE_BUILD_PARALLEL_LEVEL sets the number of compile jobs (all
# cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  --packages-only | "") targets=() ;;
  --programs) targets=(--target programs) ;;
  *) echo "setup.sh: unknown option $1 (--packages-only, --programs)" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libfontconfig-dev
          libgeographiclib-dev geographiclib-tools libhamlib-dev hamradio-files python3
          xvfb xauth imagemagick xdotool x11-utils openbox socat libxcb1-dev
          clang libclang-rt-14-dev libhamlib-utils
          librsvg2-bin desktop-file-utils appstream man-db dpkg-dev lintian debootstrap diffoscope-minimal
          qt6-svg-dev qt6-l10n-tools qt6-tools-dev qt6-translations-l10n poppler-utils gmt gmt-gshhg-low
          wine wine64 wine64-tools libwine-dev gcc-mingw-w64-x86-64-win32
          wsjtx iproute2 python3-ephem wwl chromium faketime)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
  fi
fi

if [ "${1:-}" = --packages-only ]; then
  exit 0
fi

if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
