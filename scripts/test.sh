#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test offscreen. With
# QUARBEL_PACKAGE_TEST=1 it then builds the Debian package and tries it in a
# fresh Debian 12 root (tests/package/run.sh; root needed, a few minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
# The same suite again under the address and undefined-behaviour sanitizers,
# then each fuzz target for a while from its corpus.
bash scripts/sanitize.sh
bash scripts/fuzz.sh
if [ "${QUARBEL_PACKAGE_TEST:-}" = 1 ]; then
  bash tests/package/run.sh
fi
