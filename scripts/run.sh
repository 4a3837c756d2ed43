#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the programs (not the tests), and starts
# Quarbel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --programs
if [ -x build/bin/Quarbel ]; then
  exec build/bin/Quarbel
fi
exec build/bin/qrb --help
