#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for
# QUARBEL_FUZZ_SECONDS (30 by default, half that on a machine of two cores or
# fewer), starting from its corpus in fuzz/corpus/. Fails on any finding; the
# input that failed is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, fuzz targets not run"
  exit 0
fi
cores=$(nproc)
seconds=${QUARBEL_FUZZ_SECONDS:-$(( cores <= 2 ? 15 : 30 ))}
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARBEL_FUZZ=ON -DBUILD_TESTING=OFF
fi
cmake --build build-fuzz --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$cores}" --target fuzzers
mkdir -p build-fuzz/findings
targets=$(cd fuzz && ls -d corpus/*/ | xargs -n1 basename)
echo "fuzz: $seconds s per target"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=abort_on_error=1:quarantine_size_mb=64
run_one() {
  local t=$1 seconds=$2 work=build-fuzz/corpus/$1 log=build-fuzz/$1.log
  mkdir -p "$work"
  # New inputs go to the work folder; the corpus in the tree is only read.
  # One allocation above 512 MB is a finding. The whole process may grow
  # further: the sanitizers' own records of every allocation keep growing over
  # the runs (fuzz_list_file passes 512 MB within 30 s on a fast machine, while
  # the same code in a plain loop stays at 7 MB over two million inputs).
  if build-fuzz/bin/"$t" -max_total_time="$seconds" -timeout=2 -malloc_limit_mb=512 -rss_limit_mb=1536 \
      -print_final_stats=1 -artifact_prefix=build-fuzz/findings/"$t"- \
      "$work" fuzz/corpus/"$t" >"$log" 2>&1; then
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz: $t ok: $runs executions, $rate per second"
  else
    echo "fuzz: $t FAILED (log build-fuzz/$t.log):"
    grep -E "invariant broken|ERROR|SUMMARY|runtime error" "$log" | head -5
    return 1
  fi
}
export -f run_one
# Half the cores at once: each fuzzer is one process.
jobs=$(( cores / 2 > 0 ? cores / 2 : 1 ))
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {} '"$seconds"
