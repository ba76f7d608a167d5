#!/usr/bin/env bash
# Builds the game in release and starts it: installs missing packages, configures through the presets, builds.
#
#   bash tools/play.sh                  the game in a window, from the menu
#   bash tools/play.sh OPTIONS...       the same, with the game's own options (`--scene Level0104`, ...)
#   bash tools/play.sh --help           this text and the game's options
#
# With VOLTIKON_TEST_DRY_RUN=1 the script prints each command it would run and runs none of them.
set -euo pipefail
cd "$(dirname "$0")/.."
x() {
  if [ -n "${VOLTIKON_TEST_DRY_RUN:-}" ]; then echo "+ $*" >&2; else "$@"; fi
}
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'
  [ -x build/release/app/voltikon ] && { echo; build/release/app/voltikon --help; }
  exit 0
fi
x bash tools/deps.sh
x cmake --preset release >/dev/null
x cmake --build --preset release -j "$(nproc)" --target voltikon voltikon-sim
if [ -n "${VOLTIKON_TEST_DRY_RUN:-}" ]; then echo "+ build/release/app/voltikon $*" >&2; exit 0; fi
exec ./build/release/app/voltikon "$@"
