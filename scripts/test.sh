#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
# The same suite again under the address and undefined-behaviour sanitizers,
# then each fuzz target for a while from its corpus.
bash scripts/sanitize.sh
bash scripts/fuzz.sh
