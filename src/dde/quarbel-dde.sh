#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# quarbel-dde: starts the DDE bridge in the user's Wine prefix (WINEPREFIX as
# the user has it, else ~/.wine), so that Windows programs run in the same
# prefix follow Quarbel's azimuth over DDE. Options go to the bridge
# (--service NAME, --verbose, --help).
here=$(dirname "$(readlink -f "$0")")
for bridge in "$here/quarbel-dde.exe.so" "$here/../lib/quarbel/quarbel-dde.exe.so" \
              "$here/../lib/x86_64-linux-gnu/quarbel/quarbel-dde.exe.so"; do
  [ -f "$bridge" ] && break
done
if [ ! -f "$bridge" ]; then
  echo "quarbel-dde: the bridge quarbel-dde.exe.so is not installed beside $here" >&2
  exit 1
fi
loader=${WINELOADER:-wine}
if ! command -v "$loader" >/dev/null 2>&1; then
  echo "quarbel-dde: Wine is not installed (Debian packages wine and wine64)" >&2
  exit 1
fi
exec "$loader" "$bridge" "$@"
