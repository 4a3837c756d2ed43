#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# settings_roundtrip.sh PROGRAM SETTINGS_FOLDER VERSION
# Starts PROGRAM (Quarbel) offscreen, ends it with SIGTERM as a session end
# does, and checks that it saved its settings in SETTINGS_FOLDER; then puts
# other settings there and checks that a second start reads them and saves
# them back. Used on a build's installed tree and inside the package test's
# fresh Debian root.
set -euo pipefail
program=$1 folder=$2 version=$3
export QT_QPA_PLATFORM=offscreen
ini=$folder/Quarbel.ini
beside=$(dirname "$(readlink -f "$program")")/Quarbel.ini

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the program until SIGTERM has been caught and answered.
run_and_terminate() {
  "$program" >/dev/null 2>&1 &
  local pid=$! mask i
  # The program catches SIGTERM (bit 14 of the caught-signal mask) before its
  # window exists; before that a SIGTERM would simply kill it.
  for ((i = 0; i < 200; i++)); do
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$mask" ] && (( (16#$mask >> 14) & 1 )) && break
    sleep 0.05
  done
  (( (16#${mask:-0} >> 14) & 1 )) || { kill -KILL "$pid" 2>/dev/null; fail "$program never caught SIGTERM"; }
  sleep 0.5  # let the window come up, as a user's session would
  kill -TERM "$pid"
  for ((i = 0; i < 200; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$program still runs 10 s after SIGTERM"
  fi
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$program exited with status $status after SIGTERM"
}

expect_file() {  # expect_file PATH LINE... : the file holds exactly these CR LF lines
  local path=$1
  shift
  local expected
  expected=$(printf '%s\r\n' "$@")
  [ -f "$path" ] || fail "no settings file at $path"
  if [ "$(cat "$path")" != "${expected%$'\n'}" ]; then
    echo "--- expected"; printf '%s\r\n' "$@" | cat -A
    echo "--- got"; cat -A "$path"
    fail "settings file $path differs"
  fi
}

[ ! -e "$ini" ] || fail "precondition: $ini exists before the first start"
[ ! -e "$beside" ] || fail "precondition: $beside exists before the first start"

# First start: nothing saved yet, so the defaults are written on quit.
run_and_terminate
expect_file "$ini" "[QUARBEL V$version DX]" LANGUAGE=ENGLISH QRA_LOCATOR= \
  LATTITUDE=N0.000 LONGITUDE=E0.000 UNIT=KM
(( (8#$(stat -c %a "$ini") & 0222) == 0 )) || fail "$ini is left writable"
if [ "$ini" != "$beside" ] && [ -e "$beside" ]; then
  fail "settings written beside the program as well: $beside"
fi

# The user's own settings: the next start reads them and saves them back.
chmod u+w "$ini"
printf '%s\r\n' "[QUARBEL V$version DX]" LANGUAGE=FRENCH QRA_LOCATOR=JN18EU \
  LATTITUDE=N48.854 LONGITUDE=E2.375 UNIT=MILE UTC=Y > "$ini"
run_and_terminate
expect_file "$ini" "[QUARBEL V$version DX]" LANGUAGE=FRENCH QRA_LOCATOR=JN18EU \
  LATTITUDE=N48.854 LONGITUDE=E2.375 UNIT=MILE UTC=Y
echo "settings saved on SIGTERM and read again: $ini"
