#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# desktop_windows.sh PREFIX
# Each installed menu entry starts its program, whose window the desktop
# matches to the entry by its class: on a virtual X display, the WM_CLASS of
# the window of every Exec= program is the entry's StartupWMClass.
set -euo pipefail
prefix=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/.config XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No session bus started for the X display behind the test's back.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM  # a real X window here

cat >"$scratch/check.sh" <<'CHECK'
set -euo pipefail
prefix=$1
failures=0
entries=("$prefix"/share/applications/*.desktop)
[ -f "${entries[0]}" ] || { echo "FAIL: precondition: no desktop entry under $prefix"; exit 1; }
for entry in "${entries[@]}"; do
  program=$(sed -n 's/^Exec=//p' "$entry")
  wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
  "$prefix/bin/$program" >/dev/null 2>&1 &
  pid=$!
  windows=''
  # Up to a minute: a loaded machine can take many seconds to show the first
  # window; the loop ends as soon as it is there.
  for ((i = 0; i < 600; i++)); do
    windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true)
    [ -n "$windows" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  classes=''
  for w in $windows; do
    # WM_CLASS(STRING) = "instance", "class"
    classes+="$(xprop -id "$w" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p') "
  done
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  if [ -z "$windows" ]; then
    echo "FAIL: $program (from $(basename "$entry")) showed no window"; failures=$((failures + 1))
  elif ! grep -qw -- "$wanted" <<<"$classes" || [ -z "$wanted" ]; then
    echo "FAIL: $(basename "$entry") says StartupWMClass=$wanted, $program's windows are of class: $classes"
    failures=$((failures + 1))
  else
    echo "$(basename "$entry"): $program's window is of class $wanted"
  fi
done
exit $((failures > 0))
CHECK
# A server of its own: -displayfd picks a free display and says which once it
# serves, where xvfb-run -a can race other tests for the same number (and the
# client then aborts, unable to connect).
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
for ((i = 0; i < 1200; i++)); do
  [ -s "$scratch/display" ] && break
  sleep 0.05
done
[ -s "$scratch/display" ] || { echo "FAIL: precondition: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$scratch/display")
# Under load a client can be turned away for a moment after the number is
# out: the programs are started once one gets through.
for ((i = 0; i < 600; i++)); do
  xprop -root _NET_ACTIVE_WINDOW >/dev/null 2>&1 && break
  sleep 0.1
done
xprop -root _NET_ACTIVE_WINDOW >/dev/null 2>&1 || { echo "FAIL: precondition: display $DISPLAY refuses clients"; exit 1; }
bash "$scratch/check.sh" "$prefix"
