#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# compare_builds.sh on small packages made here: the same packages twice
# pass with the count and names; a package whose contents differ, one the
# second build lacks, one only the second build made, and no package at
# all each fail with the reason.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# make_deb DIR NAME TEXT: DIR/NAME_1.0_all.deb holding usr/share/NAME/data.
make_deb() {
  local tree=$scratch/tree-$2
  rm -rf "$tree"
  mkdir -p "$tree/DEBIAN" "$tree/usr/share/$2" "$1"
  printf 'Package: %s\nVersion: 1.0\nArchitecture: all\nMaintainer: A <a@example.org>\nDescription: t\n' "$2" \
    >"$tree/DEBIAN/control"
  printf '%s\n' "$3" >"$tree/usr/share/$2/data"
  find "$tree" -exec touch -h -d @1700000000 {} +
  SOURCE_DATE_EPOCH=1700000000 dpkg-deb --root-owner-group -Zxz --build "$tree" "$1/$2_1.0_all.deb" >/dev/null
}

# expect CASE STATUS OUTPUT_PATTERN: runs the comparison of CASE/a and CASE/b.
expect() {
  local status=0 out
  out=$(bash "$here/compare_builds.sh" "$scratch/$1/a" "$scratch/$1/b" 2>&1) || status=$?
  [ "$status" -eq "$2" ] || fail "$1: exit status $status, expected $2: $out"
  grep -q -- "$3" <<<"$out" || fail "$1: no '$3' in: $out"
}

make_deb "$scratch/same/a" one 1
make_deb "$scratch/same/a" two 2
sleep 1  # a later clock, as the second build has
make_deb "$scratch/same/b" one 1
make_deb "$scratch/same/b" two 2
expect same 0 '^reproducible: 2 packages identical (one_1.0_all.deb two_1.0_all.deb)$'

make_deb "$scratch/differ/a" one 1
make_deb "$scratch/differ/a" two 2
make_deb "$scratch/differ/b" one 1
make_deb "$scratch/differ/b" two 'built at another time'
expect differ 1 '^FAIL: reproducible: two_1.0_all.deb differs between the two builds:$'
expect differ 1 '^FAIL: reproducible: 1 package(s) differ or are missing, 1 identical$'
if command -v diffoscope >/dev/null; then
  expect differ 1 'usr/share/two/data'
fi

make_deb "$scratch/lacks/a" one 1
make_deb "$scratch/lacks/a" two 2
make_deb "$scratch/lacks/b" one 1
expect lacks 1 '^FAIL: reproducible: the second build made no two_1.0_all.deb$'

make_deb "$scratch/extra/a" one 1
make_deb "$scratch/extra/b" one 1
make_deb "$scratch/extra/b" two 2
expect extra 1 '^FAIL: reproducible: only the second build made two_1.0_all.deb$'

mkdir -p "$scratch/none/a" "$scratch/none/b"
expect none 1 '^FAIL: reproducible: no package to compare in '

[ "$failures" -eq 0 ] || exit 1
echo "compare_builds: all cases as expected"
