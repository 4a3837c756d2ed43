#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quarbel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -x build/bin/Quarbel ]; then
  exec build/bin/Quarbel
fi
exec build/bin/qrb --help
