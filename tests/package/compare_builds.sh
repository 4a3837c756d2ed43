#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# compare_builds.sh FIRST_DIR SECOND_DIR
# Compares the .deb files of two builds of the same source, byte for byte.
# Prints "reproducible: N packages identical (names)" and exits 0, or names
# each package that differs (with diffoscope's report where it is
# installed) or that only one build made, and exits 1.
set -euo pipefail
first=$1 second=$2
identical=() different=0
shopt -s nullglob
for package in "$first"/*.deb; do
  name=$(basename "$package")
  if [ ! -f "$second/$name" ]; then
    echo "FAIL: reproducible: the second build made no $name" >&2
    different=$((different + 1))
  elif cmp -s "$package" "$second/$name"; then
    identical+=("$name")
  else
    echo "FAIL: reproducible: $name differs between the two builds:" >&2
    if command -v diffoscope >/dev/null; then
      diffoscope --text - --max-text-report-size 20000 "$package" "$second/$name" 2>&1 | head -n 80 >&2 || true
    else
      cmp "$package" "$second/$name" >&2 || true
    fi
    different=$((different + 1))
  fi
done
for package in "$second"/*.deb; do
  [ -f "$first/$(basename "$package")" ] \
    || { echo "FAIL: reproducible: only the second build made $(basename "$package")" >&2; different=$((different + 1)); }
done
if [ "$different" -ne 0 ]; then
  echo "FAIL: reproducible: $different package(s) differ or are missing, ${#identical[@]} identical" >&2
  exit 1
fi
if [ "${#identical[@]}" -eq 0 ]; then
  echo "FAIL: reproducible: no package to compare in $first" >&2
  exit 1
fi
echo "reproducible: ${#identical[@]} packages identical (${identical[*]})"
