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
# the beam of each station on its azimuth server, which a client reads, and
# Pivotrak, started from Quarbel's button, turns Hamlib's dummy rotator
# (rotctld -m 1) to it: once per station, whatever the keystrokes between.
# A Status repeated and a damaged datagram change nothing; Quarbel counts
# the damaged one.
#
# Usage: real_wsjtx.sh QRB QUARBEL PIVOTRAK
set -uo pipefail
qrb=$1
quarbel=$2
pivotrak=$3
skip() { echo "skipped: $*"; exit 77; }
for tool in wsjtx udp_daemon Xvfb openbox xdotool unshare ip socat rotctld rotctl python3; do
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
# Hamlib's dummy rotator on a port the system chose, and Pivotrak beside
# Quarbel, following it and turning that rotator once a target has held 3 s.
rotport=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rotctld -m 1 -vvvv -T 127.0.0.1 -t "$rotport" >"$work/rotctld.log" 2>&1 &
pids+=($!)
cp "$pivotrak" "$work/quarbel/Pivotrak"
printf 'SERVER=Quarbel\nLINK=HAMLIB\nHAMLIB_MODEL=2\nHAMLIB_PORT=127.0.0.1:%s\nTURN_SETTLE_MS=3000\n' "$rotport" \
  >"$work/quarbel/Pivotrak.ini"
"$work/quarbel/Quarbel" >"$work/quarbel.log" 2>&1 &
pids+=($!)
rotator() { rotctl -m 2 -r "127.0.0.1:$rotport" p 2>/dev/null | head -n 1; }
turns() { grep -c "^rot_set_position called" "$work/rotctld.log"; }
# The rotator reaches a target at a few degrees a second.
wait_rotator() {
  for _ in $(seq 120); do [ "$(rotator)" = "$1" ] && return 0; sleep 0.5; done
  fail "the rotator reads $(rotator), not $1"
}
for _ in $(seq 60); do [ -S "$work/run/dde/Quarbel" ] && break; sleep 0.5; done
[ -S "$work/run/dde/Quarbel" ] || fail "Quarbel's azimuth server did not start"

# Pivotrak started as a user starts it: Quarbel's "Run tracking" button,
# which lies at this place of its window (under the menu bar).
quarbel_window=
for _ in $(seq 60); do
  quarbel_window=$(xdotool search --onlyvisible --name "^Quarbel " 2>/dev/null | head -n 1)
  [ -n "$quarbel_window" ] && break
  sleep 0.5
done
[ -n "$quarbel_window" ] || fail "no Quarbel window"
timeout 10 xdotool windowactivate --sync "$quarbel_window" 2>/dev/null
xdotool mousemove --window "$quarbel_window" 440 262 click 1
for _ in $(seq 60); do xdotool search --name "^Pivotrak" >/dev/null 2>&1 && break; sleep 0.5; done
xdotool search --name "^Pivotrak" >/dev/null 2>&1 || fail "Quarbel's button did not start Pivotrak"
# Started apart from this script: ended with the others.
pids+=($(xdotool search --name "^Pivotrak" getwindowpid 2>/dev/null | head -n 1))
for _ in $(seq 60); do grep -q "rot_get_position called" "$work/rotctld.log" && break; sleep 0.5; done
grep -q "rot_get_position called" "$work/rotctld.log" || fail "Pivotrak did not read the rotator"
[ "$(turns)" = 0 ] || fail "the rotator turned before any station"
[ "$(rotator)" = "0.00" ] || fail "the dummy rotator does not start at 0"

# A client of the azimuth server, once Pivotrak is started: Quarbel starts
# no Pivotrak while a client is connected.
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
# The call and the grid typed within Pivotrak's settle time: the entity's
# 299 of W, W1, W1A, W1AW never stands long enough to turn the rotator.
xdotool mousemove --window "$main" 176 507 click 1
sleep 0.3
xdotool type --delay 100 W1AW
xdotool mousemove --window "$main" 262 507 click 1
sleep 0.3
xdotool type --delay 100 FN31
xdotool key Tab
for _ in $(seq 20); do grep -q FN31 "$work/qrb.out" && break; sleep 0.5; done
# FN31's 292 from JN18EU, reached the nearer way on the dummy's -180..450:
# -68.
wait_rotator "-68.00"
sleep 4
[ "$(turns)" = 1 ] || fail "$(turns) turns for W1AW FN31, not 1"
grep -q "^rot_set_position called az=-68.00 " "$work/rotctld.log" || fail "the turn was not to -68"

# Another call, the grid left empty: the entity of VK6 (97 from JN18EU).
xdotool mousemove --window "$main" 176 507 click 1 key ctrl+a BackSpace
xdotool mousemove --window "$main" 262 507 click 1 key ctrl+a BackSpace
xdotool mousemove --window "$main" 176 507 click 1
sleep 0.3
xdotool type --delay 100 VK6ABC
xdotool key Tab
wait_rotator "97.00"
sleep 4
[ "$(turns)" = 2 ] || fail "$(turns) turns after VK6ABC, not 2"
grep -q "^rot_set_position called az=97.00 " "$work/rotctld.log" || fail "the turn was not to 97"

# WSJT-X's Status for VK6ABC sent again, then a datagram of no format: no
# new azimuth, no turn, and the damaged one counted.
before=$(tr -d '\r' <"$work/azimuth.out" | grep -c '^DATA Azimuth')
python3 - "$group" "$port" <<'PY' || fail "the datagrams were not sent"
import socket, struct, sys
def text(b): return struct.pack(">I", len(b)) + b
status = (struct.pack(">III", 0xadbccbda, 2, 1) + text(b"WSJT-X") + struct.pack(">Q", 14074000)
          + text(b"FT8") + text(b"VK6ABC") + text(b"") + text(b"FT8") + bytes(3) + struct.pack(">II", 1500, 1500)
          + text(b"DL1ABC") + text(b"JN18EU") + text(b""))
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton("127.0.0.1"))
for datagram in (status, status, b"not a message of WSJT-X"):
    s.sendto(datagram, (sys.argv[1], int(sys.argv[2])))
PY
for _ in $(seq 20); do grep -q "Datagrams refused" "$work/quarbel.log" && break; sleep 0.5; done
grep -qx "Quarbel: WSJT-X: Datagrams refused: 1" "$work/quarbel.log" || fail "Quarbel did not count the damaged datagram"
sleep 4
[ "$(turns)" = 2 ] || fail "the repeated Status or the damaged datagram turned the rotator"
after=$(tr -d '\r' <"$work/azimuth.out" | grep -c '^DATA Azimuth')
[ "$before" = "$after" ] || fail "the repeated Status or the damaged datagram published an azimuth"
[ "$(rotator)" = "97.00" ] || fail "the rotator left 97"

# Closed as a user closes it: it says so.
timeout 10 xdotool windowactivate --sync "$main" key alt+F4 2>/dev/null
for _ in $(seq 20); do grep -q "silent" "$work/qrb.log" && break; sleep 0.5; done
sleep 1

expected="W K United States of America: 299.4 7235.0 km
W1 K United States of America: 299.4 7235.0 km
W1A K United States of America: 299.4 7235.0 km
W1AW K United States of America: 299.4 7235.0 km
W1AW FN31: 292.1 5715.4 km
VK VK Australia: 75.7 14845.4 km
VK6 VK Australia (VK6, Perth): 96.9 14265.7 km
VK6A VK Australia (VK6, Perth): 96.9 14265.7 km
VK6AB VK Australia (VK6, Perth): 96.9 14265.7 km
VK6ABC VK Australia (VK6, Perth): 96.9 14265.7 km"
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
# same 299, published once a change), then of FN31's centre, then of
# Australia (VK) and of its VK6 (V has no entity: nothing).
published=$(tr -d '\r' <"$work/azimuth.out" | grep '^DATA Azimuth' | uniq | paste -sd ' ')
echo "Quarbel published: $published"
case "$published" in
  *"DATA Azimuth 299 DATA Azimuth 292 DATA Azimuth 76 DATA Azimuth 97") ;;
  *) fail "Quarbel did not publish the entity's 299, FN31's 292, VK's 76 then VK6's 97" ;;
esac
exit 0
