#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the program under a virtual X display with a window manager.
#   scripts/screenshot.sh [FILE]     the main window with a computed beam, as
#                                    a user gets it, in FILE (build/screenshot.png
#                                    when none is given; copy it over
#                                    docs/screenshot.png to change the README's).
#   scripts/screenshot.sh --all DIR  every window (main, Init, converter,
#                                    About) at display scales 1, 1.5 and 2,
#                                    with the default font and one 25 % larger,
#                                    in English and French: one picture of each
#                                    window and DIR/<combination>.png with all
#                                    four side by side, to be looked at.
# The program runs from a scratch folder so that the settings file of
# build/bin is left alone, with a runtime folder of its own.
set -euo pipefail
# A path given is taken from the folder the command was started in.
case "${1:-}" in
  --all) out=$(realpath -m -- "${2:?"--all needs a folder"}") ;;
  "") picture= ;;
  *) picture=$(realpath -m -- "$1") ;;
esac
cd "$(dirname "$0")/.."
picture=${picture:-$PWD/build/screenshot.png}
bash scripts/setup.sh --programs >/dev/null

scratch=$(mktemp -d)
xvfb= wm= app=
cleanup() {
  for p in $app $wm $xvfb; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -m 700 "$scratch/runtime"
cp build/bin/Quarbel "$scratch/"

# start_display WIDTHxHEIGHT: an X server on a free display, openbox on it.
start_display() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 "$1x24" -nolisten tcp 2>/dev/null & echo "$!"; wait)
  read -r xvfb <&3
  read -r number <&3
  export DISPLAY=":$number"
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # Managing the screen before the program maps its windows.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}
stop_display() {
  for p in $app $wm $xvfb; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  app= wm= xvfb=
}
# run_program LANGUAGE [environment...]: Quarbel with a station set.
run_program() {
  local language=$1; shift
  printf '[QUARBEL V1.5.7 DX]\r\nLANGUAGE=%s\r\nQRA_LOCATOR=JN18EU\r\nLATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n' \
    "$language" > "$scratch/Quarbel.ini"
  env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch/runtime" "$@" "$scratch/Quarbel" >/dev/null 2>&1 &
  app=$!
}
# wait_window PATTERN: prints the id of the visible window so titled.
wait_window() {
  local w=
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || { echo "no window \"$1\"" >&2; return 1; }
  echo "$w"
}

if [ "${1:-}" != --all ]; then
  start_display 800x600
  run_program ENGLISH
  window=$(wait_window '^Quarbel  V')
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  sleep 0.5
  # Into the DX locator, then typed.
  xdotool mousemove --window "$window" 40 80 click 1
  sleep 0.2
  xdotool type --delay 60 fn42aa
  sleep 0.7
  mkdir -p "$(dirname "$picture")"
  import -window "$window" "$picture"
  echo "$picture written"
  exit 0
fi

mkdir -p "$out"
for scale in 1 1.5 2; do
  for font in default large; do
    for language in ENGLISH FRENCH; do
      name="scale${scale}-${font}-${language,,}"
      dpi=96; [ "$font" = large ] && dpi=120
      start_display 1800x1300
      run_program "$language" QT_SCALE_FACTOR="$scale" QT_FONT_DPI="$dpi"
      main=$(wait_window '^Quarbel  V')
      sleep 1.5   # the clock has ticked
      import -window "$main" "$out/$name-main.png"
      pictures=("$out/$name-main.png")
      # Init (Alt+I), the converter and About from the "?" menu.
      xdotool key alt+i; init=$(wait_window '^Quarbel - Initialisation$'); sleep 0.5
      import -window "$init" "$out/$name-init.png"; pictures+=("$out/$name-init.png")
      xdotool key Escape
      xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true; sleep 0.3
      for key in alt Left Down Up Return; do xdotool key "$key"; sleep 0.3; done
      conv=$(wait_window '^Conv'); sleep 0.5
      import -window "$conv" "$out/$name-converter.png"; pictures+=("$out/$name-converter.png")
      xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true; sleep 0.3
      for key in alt Left Down Down Return; do xdotool key "$key"; sleep 0.3; done
      if about=$(wait_window '^Info$'); then
        sleep 0.5
        import -window "$about" "$out/$name-about.png"; pictures+=("$out/$name-about.png")
      fi
      montage "${pictures[@]}" -tile x1 -geometry +8+8 -background '#404040' "$out/$name.png"
      echo "$out/$name.png"
      stop_display
    done
  done
done
