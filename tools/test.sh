#!/usr/bin/env bash
# Builds and runs every test: installs missing packages, configures through the presets, builds, runs CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
preset="${1:-debug}"
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
