#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real WSJT-X (Debian's wsjtx) sends its messages as an operator types a
# DX call and grid; qrb --follow prints the stations they name. In a network
# namespace of its own, WSJT-X sends to a multicast group on the loopback,
# and qrb --follow and WSJT-X's own reference listener (udp_daemon) both
# receive it. Exit 77 (skipped) without wsjtx, Xvfb, openbox, xdotool or a
# namespace.
#
# Quarbel itself, started from JN18EU and following the same group, publishes
# the beam of each station on its azimuth server, which a client reads.
#
# Usage: real_wsjtx.sh QRB QUARBEL
set -uo pipefail
qrb=$1
quarbel=$2
skip() { echo "skipped: $*"; exit 77; }
for tool in wsjtx udp_daemon Xvfb openbox xdotool unshare ip socat; do
  command -v "$tool" >/dev/null || skip "$tool not found"
done
if [ -z "${QUARBEL_IN_NAMESPACE:-}" ]; then
  QUARBEL_IN_NAMESPACE=1 exec unshare -n bash -c \
    'ip link set lo up && ip link set lo multicast on && exec bash "$0" "$@"' "$0" "$@" \
    || skip "no network namespace can be made here"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  touch "$work/done"
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; for f in "$work"/*.log; do echo "--- $f"; tail -n 20 "$f"; done; exit 1; }

mkdir -p "$work/home/.config" "$work/tmp" "$work/run"
chmod 700 "$work/run"
group=239.255.0.1
port=2237
cat >"$work/home/.config/WSJT-X.ini" <<INI
[Configuration]
MyCall=DL1ABC
MyGrid=JN18EU
Rig=None
UDPServer=$group
UDPServerPort=$port
UDPInterface=lo
UDPTTL=0
AcceptUDPRequests=true
SoundInName=
SoundOutName=

[MultiSettings]
Splash_v1.7=false
INI

# The two listeners, before WSJT-X starts.
"$qrb" --follow wsjtx --group "$group" --from JN18EU --cty /usr/share/hamradio-files/cty.dat \
  >"$work/qrb.out" 2>"$work/qrb.log" &
pids+=($!)
udp_daemon -p "$port" -g "$group" -i lo >"$work/udp_daemon.log" 2>&1 &
pids+=($!)

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log")
pids+=($!)
read -r -t 30 display <&3 || fail "Xvfb did not start"
export DISPLAY=:$display
export HOME=$work/home TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/run
unset QT_QPA_PLATFORM  # WSJT-X's window on the X server
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# A copy of Quarbel in a folder of its own, whose settings lie beside it.
mkdir -p "$work/quarbel"
cp "$quarbel" "$work/quarbel/Quarbel"
printf 'QRA_LOCATOR=JN18EU\r\nFOLLOW=WSJTX\r\nFOLLOW_WSJTX_GROUP=%s\r\n' "$group" >"$work/quarbel/Quarbel.ini"
"$work/quarbel/Quarbel" >"$work/quarbel.log" 2>&1 &
pids+=($!)
for _ in $(seq 60); do [ -S "$work/run/dde/Quarbel" ] && break; sleep 0.5; done
[ -S "$work/run/dde/Quarbel" ] || fail "Quarbel's azimuth server did not start"
(printf 'CONNECT Data\r\nADVISE Azimuth\r\n'; while [ ! -e "$work/done" ]; do sleep 0.2; done) | socat - "UNIX-CONNECT:$work/run/dde/Quarbel" \
  >"$work/azimuth.out" 2>"$work/socat.log" &
pids+=($!)

wsjtx >"$work/wsjtx.log" 2>&1 &
wsjtx_pid=$!
pids+=($wsjtx_pid)

main=
for _ in $(seq 60); do
  main=$(xdotool search --name "^WSJT-X +v" 2>/dev/null | head -n 1)
  [ -n "$main" ] && break
  sleep 0.5
done
[ -n "$main" ] || fail "no WSJT-X window"
sleep 2
grep -q "Discovered WSJT-X instance" "$work/udp_daemon.log" || sleep 3
# The DX Call and DX Grid fields lie at these places of its window at its
# first size.
[ -n "${QUARBEL_SHOT:-}" ] && import -window root "$QUARBEL_SHOT"
xdotool mousemove --window "$main" 176 507 click 1
sleep 0.5
xdotool type --delay 200 W1AW
sleep 0.5
xdotool mousemove --window "$main" 262 507 click 1
sleep 0.5
xdotool type --delay 200 FN31
sleep 0.5
xdotool key Tab
for _ in $(seq 20); do grep -q FN31 "$work/qrb.out" && break; sleep 0.5; done

# Closed as a user closes it: it says so.
timeout 10 xdotool windowactivate --sync "$main" key alt+F4 2>/dev/null
for _ in $(seq 20); do grep -q "silent" "$work/qrb.log" && break; sleep 0.5; done
sleep 1

expected="W K United States of America: 299.4 7235.0 km
W1 K United States of America: 299.4 7235.0 km
W1A K United States of America: 299.4 7235.0 km
W1AW K United States of America: 299.4 7235.0 km
W1AW FN31: 292.1 5715.4 km"
actual=$(cat "$work/qrb.out")
echo "qrb --follow printed:"
echo "$actual"
[ "$actual" = "$expected" ] || fail "qrb --follow lines differ from:
$expected"
grep -q "^qrb: WSJT-X silent$" "$work/qrb.log" || fail "no silence after Close"
grep -q "Discovered WSJT-X instance" "$work/udp_daemon.log" || fail "udp_daemon did not hear WSJT-X on the group"
grep -q "Removed WSJT-X instance" "$work/udp_daemon.log" || fail "udp_daemon did not hear the Close"
echo "udp_daemon heard WSJT-X on $group beside qrb"

# Quarbel: the beam of the entity of each call typed (W, W1, W1A, W1AW: the
# same 299, published once a change), then of FN31's centre.
published=$(tr -d '\r' <"$work/azimuth.out" | grep '^DATA Azimuth' | uniq | paste -sd ' ')
echo "Quarbel published: $published"
case "$published" in
  *"DATA Azimuth 299 DATA Azimuth 292") ;;
  *) fail "Quarbel did not publish the entity's 299 then FN31's 292" ;;
esac
exit 0
