#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/test.sh ends on one line with the result of each stage, and exits
# non-zero when a stage fails. Its stages are replaced here by small stand-ins
# (setup, ctest, the sanitizer and fuzz runs, the package test) that print
# what the real ones print and end as told.
# Usage: test_summary.sh SOURCE_FOLDER
set -uo pipefail
source_folder=${1:?"the source folder"}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/scripts" "$scratch/tests/package" "$scratch/bin"
cp "$source_folder/scripts/test.sh" "$scratch/scripts/"

cat >"$scratch/scripts/setup.sh" <<'EOF'
exit "${SETUP_STATUS:-0}"
EOF
cat >"$scratch/bin/ctest" <<'EOF'
#!/usr/bin/env bash
echo "Test project $PWD"
[ -z "${CTEST_LINE:-}" ] || echo "$CTEST_LINE"
exit "${CTEST_STATUS:-0}"
EOF
chmod +x "$scratch/bin/ctest"
cat >"$scratch/scripts/sanitize.sh" <<'EOF'
[ -z "${SANITIZE_BUILD_FAILS:-}" ] || { echo "ninja: build stopped: subcommand failed."; exit 1; }
CTEST_LINE=${SANITIZE_LINE:-$CTEST_LINE} CTEST_STATUS=${SANITIZE_STATUS:-0} ctest
EOF
cat >"$scratch/scripts/fuzz.sh" <<'EOF'
echo "${FUZZ_OUTPUT:-}"
exit "${FUZZ_STATUS:-0}"
EOF
cat >"$scratch/tests/package/run.sh" <<'EOF'
echo "${PACKAGE_OUTPUT:-package test passed}"
exit "${PACKAGE_STATUS:-0}"
EOF

all_pass="100% tests passed, 0 tests failed out of 49"
two_fuzz=$'fuzz: 2 s per target\nfuzz: fuzz_a ok: 10 executions, 5 per second\nfuzz: fuzz_b ok: 12 executions, 6 per second'
failures=0
# case NAME STATUS LAST_LINE [VARIABLE=VALUE...]
case_() {
  local name=$1 status=$2 line=$3
  shift 3
  local out got_status
  out=$(cd "$scratch" && env -u QUARBEL_PACKAGE_TEST PATH="$scratch/bin:$PATH" \
    CTEST_LINE="$all_pass" FUZZ_OUTPUT="$two_fuzz" "$@" bash scripts/test.sh 2>&1)
  got_status=$?
  local last
  last=$(tail -n 1 <<<"$out")
  if [ "$got_status" -ne "$status" ] || [ "$last" != "$line" ]; then
    echo "FAIL: $name: status $got_status (expected $status), last line:"
    echo "  got:      $last"
    echo "  expected: $line"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

case_ "all pass, no package test" 0 \
  "quarbel: 49 passed, 0 failed (suite); 49 passed (sanitizers); 2 fuzz targets clean; package: skipped"
case_ "all pass with the package test" 0 \
  "quarbel: 49 passed, 0 failed (suite); 49 passed (sanitizers); 2 fuzz targets clean; package: passed" \
  QUARBEL_PACKAGE_TEST=1
case_ "package test skipped" 0 \
  "quarbel: 49 passed, 0 failed (suite); 49 passed (sanitizers); 2 fuzz targets clean; package: skipped" \
  QUARBEL_PACKAGE_TEST=1 PACKAGE_OUTPUT="SKIPPED: package test: making and entering a Debian root needs root"
case_ "package test fails" 1 \
  "quarbel: 49 passed, 0 failed (suite); 49 passed (sanitizers); 2 fuzz targets clean; package: failed" \
  QUARBEL_PACKAGE_TEST=1 PACKAGE_OUTPUT="FAIL: package test: 1 check(s) failed" PACKAGE_STATUS=1
case_ "setup fails" 1 \
  "quarbel: setup failed (suite); not run (sanitizers); fuzz not run; package: not run" \
  SETUP_STATUS=1
case_ "two tests fail" 1 \
  "quarbel: 47 passed, 2 failed (suite); not run (sanitizers); fuzz not run; package: not run" \
  CTEST_LINE="96% tests passed, 2 tests failed out of 49" CTEST_STATUS=8
case_ "ctest gives no result" 1 \
  "quarbel: no result, status 8 (suite); not run (sanitizers); fuzz not run; package: not run" \
  CTEST_LINE="No tests were found!!!" CTEST_STATUS=8
case_ "a test fails under the sanitizers" 1 \
  "quarbel: 49 passed, 0 failed (suite); 48 passed, 1 failed (sanitizers); fuzz not run; package: not run" \
  SANITIZE_LINE="98% tests passed, 1 tests failed out of 49" SANITIZE_STATUS=8
case_ "the sanitizer build fails" 1 \
  "quarbel: 49 passed, 0 failed (suite); build failed (sanitizers); fuzz not run; package: not run" \
  SANITIZE_BUILD_FAILS=1
case_ "a fuzz target finds something" 1 \
  "quarbel: 49 passed, 0 failed (suite); 49 passed (sanitizers); 2 fuzz targets clean, 1 failed: fuzz_c; package: not run" \
  FUZZ_OUTPUT="$two_fuzz"$'\nfuzz: fuzz_c FAILED (log build-fuzz/fuzz_c.log):\n==1==ERROR: AddressSanitizer' FUZZ_STATUS=123
case_ "the fuzz build fails" 1 \
  "quarbel: 49 passed, 0 failed (suite); 49 passed (sanitizers); fuzz build failed; package: not run" \
  FUZZ_OUTPUT="ninja: build stopped: subcommand failed." FUZZ_STATUS=1
case_ "no clang" 0 \
  "quarbel: 49 passed, 0 failed (suite); 49 passed (sanitizers); fuzz not run (clang++ not found); package: skipped" \
  FUZZ_OUTPUT="fuzz: clang++ not found, fuzz targets not run"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
