#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures of the help pages, resources/help/Quarbel_EN.png and
# Quarbel_FR.png: the main window in each language with the beam from JN18EU
# to FN42AA, and Quarbel_map.png, the map seen from JN18EU as qrb draws it;
# the windows under a virtual X display with a window manager, so that the
# window has its frame and title as on a desktop. Each copy runs from a
# scratch folder so that the settings file of build/bin is left alone, and
# with its clock stopped at the instant of the map (18:00 UTC on the March
# equinox of 2027, 19:00 in Paris), so that the pictures show no day of
# their making and two runs on one build give the same pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

command -v openbox >/dev/null || { echo "openbox is missing: run scripts/setup.sh as root" >&2; exit 1; }
faketime_library=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n 1) || true
[ -n "$faketime_library" ] || { echo "libfaketime is missing: run scripts/setup.sh as root" >&2; exit 1; }

display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
app=
scratch=$(mktemp -d)
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export DISPLAY="$display"
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

shoot() {  # language-code settings-word locale
  local code=$1 word=$2 locale=$3 folder="$scratch/$1"
  mkdir -p "$folder"
  cp build/bin/Quarbel "$folder/"
  printf '[QUARBEL V1.5.7 DX]\r\nLANGUAGE=%s\r\nQRA_LOCATOR=JN18EU\r\nLATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n' \
    "$word" > "$folder/Quarbel.ini"
  # The wall clock stands still; the monotonic one the event loop's timers
  # run on goes on. The library is preloaded rather than run through the
  # faketime command, which would leave the program its child, out of reach
  # of the kill below.
  (cd "$folder" && exec env LANG="$locale" LC_ALL="$locale" TZ=Europe/Paris \
     LD_PRELOAD="$faketime_library" FAKETIME='2027-03-20 19:00:00' FAKETIME_DONT_FAKE_MONOTONIC=1 \
     ./Quarbel >/dev/null 2>&1) &
  app=$!
  local window=
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Quarbel' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }
  xdotool windowmove --sync "$window" 20 20
  xdotool windowactivate --sync "$window"
  sleep 0.5
  # Into the DX locator field, then type as a user would.
  xdotool mousemove --window "$window" 40 70 click 1
  sleep 0.2
  xdotool type --delay 60 fn42aa
  xdotool mousemove 900 700
  sleep 0.7
  # No chunk of the day it was written.
  import -frame -window "$window" -define png:exclude-chunks=date,time "resources/help/Quarbel_$code.png"
  echo "resources/help/Quarbel_$code.png written"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
}

shoot EN ENGLISH en_GB.UTF-8
shoot FR FRENCH fr_FR.UTF-8

build/bin/qrb --map resources/help/Quarbel_map.png --from JN18EU --size 560 --time 2027-03-20T18:00Z
cp resources/help/Quarbel_map.png docs/map.png
echo "resources/help/Quarbel_map.png written"
