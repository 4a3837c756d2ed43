#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test offscreen. With
# QUARBEL_PACKAGE_TEST=1 it then builds the Debian package and tries it in a
# fresh Debian 12 root (tests/package/run.sh; root needed, a few minutes).
# Stops at the first stage that fails and exits non-zero; either way the last
# line says how each stage ended, for instance
#   quarbel: 49 passed, 0 failed (suite); 49 passed (sanitizers); 11 fuzz targets clean; package: passed
# CTEST_PARALLEL_LEVEL sets the number of tests run at once (all cores by
# default).
set -uo pipefail
cd "$(dirname "$0")/.."

suite="not run (suite)"
sanitizers="not run (sanitizers)"
fuzz="fuzz not run"
package="package: not run"
logs=$(mktemp -d)
finish() {
  rm -rf "$logs"
  echo "quarbel: $suite; $sanitizers; $fuzz; $package"
  exit "$1"
}
# A stage stopped by Ctrl+C or a signal still says where it was.
trap 'finish 130' INT
trap 'finish 143' TERM

# The counts of ctest's closing line in LOG ("98% tests passed, 1 tests
# failed out of 49"), as "PASSED FAILED"; nothing when ctest did not get
# that far.
ctest_counts() {
  sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$1" \
    | tail -n 1 | { read -r failed total && echo "$((total - failed)) $failed"; }
}

if ! bash scripts/setup.sh; then
  suite="setup failed (suite)"
  finish 1
fi

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" 2>&1 \
  | tee "$logs/suite.log"
status=${PIPESTATUS[0]}
if read -r passed failed < <(ctest_counts "$logs/suite.log"); then
  suite="$passed passed, $failed failed (suite)"
else
  suite="no result, status $status (suite)"
fi
[ "$status" -eq 0 ] || finish 1

# The same suite again under the address and undefined-behaviour sanitizers,
# then each fuzz target for a while from its corpus.
bash scripts/sanitize.sh 2>&1 | tee "$logs/sanitize.log"
status=${PIPESTATUS[0]}
if read -r passed failed < <(ctest_counts "$logs/sanitize.log"); then
  sanitizers="$passed passed$([ "$failed" -eq 0 ] || echo ", $failed failed") (sanitizers)"
else
  sanitizers="build failed (sanitizers)"
fi
[ "$status" -eq 0 ] || finish 1

bash scripts/fuzz.sh 2>&1 | tee "$logs/fuzz.log"
status=${PIPESTATUS[0]}
clean=$(grep -c '^fuzz: [^ ]* ok:' "$logs/fuzz.log")
found=$(sed -n 's/^fuzz: \([^ ]*\) FAILED.*/\1/p' "$logs/fuzz.log" | sort | paste -sd ' ')
if grep -q '^fuzz: clang++ not found' "$logs/fuzz.log"; then
  fuzz="fuzz not run (clang++ not found)"
elif [ -n "$found" ]; then
  fuzz="$clean fuzz targets clean, $(wc -w <<<"$found") failed: $found"
elif [ "$status" -ne 0 ]; then
  fuzz="fuzz build failed"
else
  fuzz="$clean fuzz targets clean"
fi
[ "$status" -eq 0 ] || finish 1

if [ "${QUARBEL_PACKAGE_TEST:-}" = 1 ]; then
  bash tests/package/run.sh 2>&1 | tee "$logs/package.log"
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    package="package: failed"
    finish 1
  elif grep -q '^SKIPPED: package test' "$logs/package.log"; then
    package="package: skipped"
  else
    package="package: passed"
  fi
else
  package="package: skipped"
fi
finish 0
