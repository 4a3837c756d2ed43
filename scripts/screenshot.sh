#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window with a computed beam, as a user
# gets it, under a virtual X display. The program runs from a scratch folder
# so that the settings file of build/bin is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

scratch=$(mktemp -d)
cp build/bin/Quarbel "$scratch/"
printf '[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\nLATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n' \
  > "$scratch/Quarbel.ini"

display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export DISPLAY="$display"
sleep 1
"$scratch/Quarbel" >/dev/null 2>&1 &
app=$!

window=
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Quarbel' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }

# Without a window manager nothing activates the window: give it the
# keyboard as a window manager would, then click into the DX locator and type.
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool mousemove --window "$window" 40 70 click 1
sleep 0.2
xdotool type --delay 60 fn42aa
sleep 0.7
import -window "$window" docs/screenshot.png
echo "docs/screenshot.png written"
