#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source package build-deb/quarbel_<version>.dsc from this
# tree (its tracked files and new ones not ignored by git), then the binary
# packages quarbel, pivotrak and qrb from it with dpkg-buildpackage inside a
# fresh Debian 12 root (scripts/debian_root.sh) into which only the
# Build-Depends are installed, so that a missing one fails the build. The
# suite is not run there (DEB_BUILD_OPTIONS=nocheck): the test command runs it
# on the same sources. Prints the path of each built .deb, one a line.
# Exits 77, with the reason on standard error, where no root can be made.
#
# With --again it then builds the same source package a second time in the
# same root, into build-deb/again/, changing what a reproducible build must
# not depend on: the build path (/build/other-path-b/... instead of
# /build/...), the clock (faketime, 397 days and 7 hours later), the time
# zone, the locale, the umask and the host name. The two
# sets of .deb files are then compared by the caller (tests/package/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
again=0
case "${1:-}" in
  --again) again=1 ;;
  "") ;;
  *) echo "package.sh: unknown option $1 (--again)" >&2; exit 2 ;;
esac
bash scripts/setup.sh --packages-only
source scripts/debian_root.sh
started=$SECONDS

why=$(debian_root_why_not)
if [ -n "$why" ]; then
  echo "package.sh: $why" >&2
  exit 77
fi

version=$(dpkg-parsechangelog -S Version)
out=$PWD/build-deb
rm -rf "$out"
mkdir -p "$out/src/quarbel-$version"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard \
    | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
    | tar --null -T - -cf - | tar -C "$out/src/quarbel-$version" -xf -
else
  tar --exclude='./build*' -cf - . | tar -C "$out/src/quarbel-$version" -xf -
fi
(cd "$out/src" && dpkg-source --build "quarbel-$version" >/dev/null && mv quarbel_"$version".* "$out/")
rm -rf "$out/src"
echo "source package: $out/quarbel_$version.dsc" >&2

trap debian_root_remove EXIT
debian_root_new || { echo "package.sh: $DEBIAN_ROOT_WHY" >&2; exit 77; }
[ -d "$DEBIAN_ROOT/usr" ] || { echo "package.sh: no root made" >&2; exit 1; }
build=$DEBIAN_ROOT/build
mkdir -p "$build"
cp "$out/quarbel_$version.dsc" "$out/quarbel_$version.tar.xz" "$build/"
log=$out/build.log
export DEBIAN_FRONTEND=noninteractive
{
  in_debian_root apt-get install -y -qq --no-install-recommends dpkg-dev
  in_debian_root sh -c "cd /build && dpkg-source -x quarbel_$version.dsc"
  # Only what the source package names, without its tests' packages.
  in_debian_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq --no-install-recommends \
    -P nocheck "/build/quarbel-$version"
} >"$log" 2>&1 || { tail -n 20 "$log" >&2; echo "package.sh: the Build-Depends could not be installed (log: $log)" >&2; exit 1; }
echo "Build-Depends installed in the clean root after $((SECONDS - started)) s" >&2
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
in_debian_root sh -c "cd /build/quarbel-$version && \
  DEB_BUILD_OPTIONS='nocheck parallel=$jobs' DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -us -uc -b" \
  >>"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "package.sh: dpkg-buildpackage failed (log: $log)" >&2; exit 1; }
cp "$build"/*.deb "$build"/*.ddeb "$build"/*.changes "$build"/*.buildinfo "$out/" 2>/dev/null || true
echo "built in the clean root in $((SECONDS - started)) s" >&2

if [ "$again" = 1 ]; then
  second=/build/other-path-b
  mkdir -p "$DEBIAN_ROOT$second" "$out/again"
  cp "$out/quarbel_$version.dsc" "$out/quarbel_$version.tar.xz" "$DEBIAN_ROOT$second/"
  in_debian_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends faketime \
    >>"$log" 2>&1 || { tail -n 20 "$log" >&2; echo "package.sh: faketime could not be installed (log: $log)" >&2; exit 1; }
  in_debian_root sh -c "cd $second && dpkg-source -x quarbel_$version.dsc" >>"$log" 2>&1
  # A host name of its own in a UTS namespace, where one can be made.
  uts=() host_note=
  if unshare --uts true 2>/dev/null; then
    uts=(unshare --uts sh -c 'hostname quarbel-second-build && exec "$@"' sh)
    host_note=", host name quarbel-second-build"
  fi
  "${uts[@]}" \
    chroot "$DEBIAN_ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C LC_ALL=C TZ=XYZ-13:30 \
    sh -c "umask 0002 && cd $second/quarbel-$version && \
      DEB_BUILD_OPTIONS='nocheck parallel=$jobs' DEB_BUILD_PROFILES=nocheck \
      faketime -f '+9535h' dpkg-buildpackage -us -uc -b" \
    >"$out/again/build.log" 2>&1 \
    || { tail -n 30 "$out/again/build.log" >&2; echo "package.sh: the second dpkg-buildpackage failed (log: $out/again/build.log)" >&2; exit 1; }
  cp "$DEBIAN_ROOT$second"/*.deb "$DEBIAN_ROOT$second"/*.buildinfo "$out/again/"
  echo "built again in $second in the same root (397 days later, TZ XYZ-13:30, LANG C," \
       "umask 0002$host_note) after $((SECONDS - started)) s" >&2
fi
# The packages users install; the debug symbols' packages stay beside them.
ls "$out"/*.deb | grep -v -- '-dbgsym_'
