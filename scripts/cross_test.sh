#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the command line's libraries and their tests (geodesy, formats,
# qrb: the project tests/cross) for another Debian architecture and runs the
# tests under qemu-user-static, in a fresh Debian 12 root
# (scripts/debian_root.sh) given Debian's cross compiler and that
# architecture's Qt development packages through multiarch. Nothing is
# installed on this machine itself.
#
#   bash scripts/cross_test.sh [arm64|armhf]     (arm64 when none is named)
#
# arm64 holds a long double as IEEE binary128, armhf as a double (where the
# beam and the map take exact differences of doubles near the antipode, and
# the tests' tolerances are the type's own). Exits 0
# when the tests pass, 1 when the build or a test fails, and 77 after a line
# "SKIPPED: ..." when no root can be made or the packages cannot be had.
# The packages fetched are kept in $QUARBEL_DEBOOTSTRAP_CACHE/cross-archives.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the jobs (all cores
# by default).
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-arm64}
case $arch in
  arm64) triplet=aarch64-linux-gnu qemu=qemu-aarch64-static ;;
  armhf) triplet=arm-linux-gnueabihf qemu=qemu-arm-static ;;
  *) echo "cross_test.sh: unknown architecture $arch (arm64, armhf)" >&2; exit 2 ;;
esac
skip() {
  echo "SKIPPED: cross test ($arch): $*"
  exit 77
}
fail() {
  echo "FAIL: cross test ($arch): $*" >&2
  exit 1
}
started=$SECONDS

source scripts/debian_root.sh
why=$(debian_root_why_not)
[ -z "$why" ] || skip "$why"
trap debian_root_remove EXIT
debian_root_new || skip "$DEBIAN_ROOT_WHY"
root=$DEBIAN_ROOT
in_root() { in_debian_root "$@"; }

# A cache of its own: the foreign packages are of no use to the other roots,
# and its lock is not held by a package build running beside it.
cache=$debian_root_cache/cross-archives
mkdir -p "$cache/partial"
umount -l "$root/var/cache/apt/archives"
mount --bind "$cache" "$root/var/cache/apt/archives" || skip "cannot bind $cache into the root"

in_root dpkg --add-architecture "$arch"
in_root apt-get update -qq >"$root/tmp/update.log" 2>&1 \
  || skip "apt-get update found no $arch packages on the mirror: $(tail -n 2 "$root/tmp/update.log" | tr '\n' ' ')"
packages=(cmake ninja-build "g++-$triplet" qemu-user-static hamradio-files poppler-utils
          "qt6-base-dev:$arch" "qt6-svg-dev:$arch" "libgeographiclib-dev:$arch")
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}" \
    >"$root/tmp/install.log" 2>&1 \
  || skip "the $arch packages cannot be had: $(grep -m 3 '^E:' "$root/tmp/install.log" | tr '\n' ' ')"
prepared=$SECONDS
bits=$(in_root "$triplet-g++" -dM -E -x c++ /dev/null | sed -n 's/^#define __LDBL_MANT_DIG__ //p')
echo "cross test ($arch): root and packages in $((prepared - started)) s; long double has a $bits-bit significand there"

# The tree as it is, without its build folders.
mkdir -p "$root/src/quarbel"
tar -C . --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -C "$root/src/quarbel" -xf -
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
in_root cmake -S /src/quarbel/tests/cross -B /src/build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="/src/quarbel/cmake/toolchain-$triplet.cmake" >"$root/tmp/configure.log" 2>&1 \
  || { tail -n 30 "$root/tmp/configure.log"; fail "cmake could not configure the $arch build"; }
if grep -q 'CMake Warning' "$root/tmp/configure.log"; then
  cat "$root/tmp/configure.log"
  fail "the $arch build is missing a part (a warning above)"
fi
in_root cmake --build /src/build --parallel "$jobs" >"$root/tmp/build.log" 2>&1 \
  || { grep -B 2 -A 12 -m 5 'error' "$root/tmp/build.log" | head -n 60; fail "the $arch build failed"; }
built=$SECONDS
echo "cross test ($arch): built in $((built - prepared)) s"

status=0
in_root env "CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}" \
  ctest --test-dir /src/build --output-on-failure --timeout 1500 || status=$?
echo "cross test ($arch): tests under $qemu in $((SECONDS - built)) s, $((SECONDS - started)) s in all"
[ "$status" -eq 0 ] || fail "tests failed under $qemu"
echo "cross test ($arch): passed"
