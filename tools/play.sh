#!/usr/bin/env bash
# Builds the game in release and starts it: installs missing packages, configures through the presets, builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target voltikon voltikon-sim
exec ./build/release/app/voltikon "$@"
