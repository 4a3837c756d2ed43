#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# terminate_second_copy.sh QUARBEL: a second copy, whose "server not started"
# box is open because the first copy serves the azimuth, ends on SIGTERM with
# its settings saved, as the first copy does.
set -euo pipefail
program=$1
scratch=$(mktemp -d)
trap 'kill -KILL $first $second 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/one" "$scratch/two"
cp "$program" "$scratch/one/Quarbel"
cp "$program" "$scratch/two/Quarbel"
export XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=offscreen

caught_sigterm() {  # bit 14 of the caught-signal mask
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0)
  (( (16#$mask >> 14) & 1 ))
}
wait_for() {  # wait_for SECONDS COMMAND...
  local limit=$(( $1 * 20 )) i
  shift
  for ((i = 0; i < limit; i++)); do "$@" && return 0; sleep 0.05; done
  return 1
}
ends() { ! kill -0 "$1" 2>/dev/null; }

"$scratch/one/Quarbel" >/dev/null 2>&1 & first=$!
wait_for 10 test -S "$scratch/runtime/dde/Quarbel" || { echo "FAIL: first copy serves nothing"; exit 1; }
"$scratch/two/Quarbel" >/dev/null 2>&1 & second=$!
wait_for 10 caught_sigterm "$second" || { echo "FAIL: second copy never caught SIGTERM"; exit 1; }
sleep 1  # its window and its box are up
kill -TERM "$second"
wait_for 10 ends "$second" || { echo "FAIL: second copy still runs 10 s after SIGTERM"; exit 1; }
[ -f "$scratch/two/Quarbel.ini" ] || { echo "FAIL: second copy saved no settings"; exit 1; }
kill -TERM "$first"
wait_for 10 ends "$first" || { echo "FAIL: first copy still runs 10 s after SIGTERM"; exit 1; }
[ -f "$scratch/one/Quarbel.ini" ] || { echo "FAIL: first copy saved no settings"; exit 1; }
echo "both copies ended with their settings saved"
