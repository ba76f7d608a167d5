#!/usr/bin/env bash
# Measures the desktop game with Mesa's software renderer, without a display: time to the first frame, frame
# times at 540x960 and 1080x1920 on two cores, peak memory.
#   bash tools/desktop_measure.sh [SCENE] [BUILD_DIR]      (defaults: Level0103, build/release)
# Two kinds of frame are measured: "steady" frames, where the 3D picture did not change and its kept copy is
# shown under freshly drawn widgets (most frames of a puzzle), and "full" frames, where everything is drawn
# again (VOLTIKON_REDRAW=1), as while the machine turns or animates across the screen.
# Mesa keeps the machine code of shaders it compiled in a disk cache; the first run here starts with an
# empty one (a first start after installing), the others find it filled (every later start).
set -euo pipefail
cd "$(dirname "$0")/.."
scene="${1:-Level0103}"
build="${2:-build/release}"
if [[ ! -x "$build/app/voltikon" ]]; then
  cmake --preset release
  cmake --build --preset release -j "$(nproc)" --target voltikon
fi
bin="$build/app/voltikon"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'wait 5\n' > "$work/wait.vsc"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 VOLTIKON_STATS=1
export MESA_SHADER_CACHE_DIR="$work/mesa-cache"
pin=()
if command -v taskset > /dev/null && [[ "$(nproc)" -ge 2 ]]; then pin=(taskset -c 0,1); fi

run() { # screen, redraw
  local out
  out="$( (if [[ "$2" == 1 ]]; then export VOLTIKON_REDRAW=1; fi
           "${pin[@]}" "$bin" --scene "$scene" --screen "$1" --run "$work/wait.vsc" \
             --screenshot "$work/shot.png" --data-dir "$work/data") 2>&1 >/dev/null)"
  echo "$out" | grep -E "first frame|start-up|wall|CPU time|peak memory" | sed "s/^ */    /"
}

echo "voltikon on $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), scene $scene"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== 540x960, first start (empty shader cache)"
run 540x960 0 | grep start-up
for screen in 540x960 1080x1920; do
  echo "== $screen, steady frames"
  run "$screen" 0
  echo "== $screen, full frames"
  run "$screen" 1
done
