#!/usr/bin/env bash
# The desktop rows of the performance table, each measured in one run beside its reference and printed as
# markdown rows "| figure | today | goal | measured |", with the range over several runs:
#   - first full frame against a bare SDL2 + GL ES 3 program (bench/bare_window.c) that opens the same
#     window, clears and swaps once; with Mesa's shader cache filled (every later start) and empty (a first
#     start after installing);
#   - peak memory against the same bare program;
#   - frame time while the player turns the machine, 1080x1920, in the three busiest levels;
#   - time from the window closing to the program's end.
# Mesa's software renderer (llvmpipe) on two pinned cores (taskset -c 0,1, or the two that PERF_CORES names,
# LP_NUM_THREADS=2), offscreen video driver, SDL's dummy audio device.
#   [PERF_CORES=8,9] bash tools/desktop_perf.sh [RUNS] [BUILD_DIR]        (defaults: 5, build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
build="${2:-build/release}"
need=()
for p in cmake ninja-build pkg-config libsdl2-dev libgles-dev libegl-dev time util-linux python3; do
  dpkg -s "$p" > /dev/null 2>&1 || need+=("$p")
done
if ((${#need[@]})); then
  sudo=()
  [[ "$(id -u)" == 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y "${need[@]}" > /dev/null
fi
if [[ ! -f "$build/build.ninja" ]]; then cmake --preset release > /dev/null; fi
cmake --build "$build" --target voltikon > /dev/null
mkdir -p "$build/bench"
bare="$build/bench/bare_window"
if [[ ! -x "$bare" || bench/bare_window.c -nt "$bare" ]]; then
  cc -O2 -Wall -Wextra -o "$bare" bench/bare_window.c $(pkg-config --cflags --libs sdl2 glesv2)
fi
game="$build/app/voltikon"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 VOLTIKON_STATS=1
pin=(taskset -c "${PERF_CORES:-0,1}")
printf 'frames 1\n' > "$work/one.vsc"
printf 'wait 0.5\n' > "$work/half.vsc"
# A drag across empty space at the top of the screen turns the machine for two seconds.
printf 'wait 0.3\ndown 0 100,1800\nmove 0 700 0 2\nup 0\n' > "$work/turn.vsc"

# Prints "min–max" of numbers given one a line.
range() { sort -g | awk 'NR==1{lo=$1} {hi=$1} END{ if (NR) printf "%s–%s", lo, hi; else printf "n/a" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ printf "%.2f", a / b }'; }

# One start of each at 540x960, the cache as given; leaves first-frame ms and peak KiB in $work/{game,bare}.
start_pair() { # cache dir
  local out
  out="$( { MESA_SHADER_CACHE_DIR="$1" "${pin[@]}" /usr/bin/time -f 'peak %M' "$game" --scene Level0103 \
            --run "$work/one.vsc" --quit-after --data-dir "$work/data" > /dev/null; } 2>&1)"
  game_ms="$(sed -n 's/.*first full frame \([0-9.]*\) ms.*/\1/p' <<< "$out")"
  game_kib="$(sed -n 's/^peak \([0-9]*\)/\1/p' <<< "$out")"
  out="$( { MESA_SHADER_CACHE_DIR="$1" "${pin[@]}" /usr/bin/time -f 'peak %M' "$bare" 540x960; } 2>&1)"
  bare_ms="$(sed -n 's/.*first frame \([0-9.]*\) ms.*/\1/p' <<< "$out")"
  bare_kib="$(sed -n 's/^peak \([0-9]*\)/\1/p' <<< "$out")"
  out="$( { MESA_SHADER_CACHE_DIR="$1" "${pin[@]}" /usr/bin/time -f 'peak %M' "$bare" 540x960 shaded; } 2>&1)"
  shaded_ms="$(sed -n 's/.*first frame \([0-9.]*\) ms.*/\1/p' <<< "$out")"
  shaded_kib="$(sed -n 's/^peak \([0-9]*\)/\1/p' <<< "$out")"
}

: > "$work/warm"
: > "$work/cold"
: > "$work/rss"
# Fills the cache. One start is not enough: the next one still compiles a few shader variants (its first
# frame is slower than once settled), so two starts fill it before the measured ones.
start_pair "$work/cache"
start_pair "$work/cache"
for ((i = 0; i < runs; i++)); do
  start_pair "$work/cache"
  echo "$game_ms $bare_ms $(ratio "$game_ms" "$bare_ms") $shaded_ms $(ratio "$game_ms" "$shaded_ms")" >> "$work/warm"
  echo "$game_kib $bare_kib $(ratio "$game_kib" "$bare_kib") $shaded_kib $(ratio "$game_kib" "$shaded_kib")" \
    >> "$work/rss"
  start_pair "$work/empty-$i"
  echo "$game_ms $bare_ms $(ratio "$game_ms" "$bare_ms") $shaded_ms $(ratio "$game_ms" "$shaded_ms")" >> "$work/cold"
done
col() { awk -v c="$2" '{print $c}' "$1" | range; }
kib_mib() { awk '{ printf "%.0f\n", $1 / 1024 }'; }

echo "| figure | today | goal | measured |"
echo "|---|---|---|---|"
echo "| desktop first full frame / bare program, warm shader cache | 2.3 | ≤ 1.3 | $(col "$work/warm" 3) ($(col "$work/warm" 1) ms / $(col "$work/warm" 2) ms) |"
echo "| desktop first full frame / bare program, empty shader cache | 8 | ≤ 3 | $(col "$work/cold" 3) ($(col "$work/cold" 1) ms / $(col "$work/cold" 2) ms) |"
echo "| desktop peak RSS / bare program | 1.6 | ≤ 1.2 | $(col "$work/rss" 3) ($(awk '{print $1}' "$work/rss" | kib_mib | range) MiB / $(awk '{print $2}' "$work/rss" | kib_mib | range) MiB) |"
# The bare program again, drawing one triangle with the simplest shaders: the software renderer's shader
# compiler and the code it makes, which anything that draws pays.
echo "| desktop first full frame / bare program drawing one shaded triangle, warm cache | – | – | $(col "$work/warm" 5) ($(col "$work/warm" 4) ms) |"
echo "| desktop first full frame / bare program drawing one shaded triangle, empty cache | – | – | $(col "$work/cold" 5) ($(col "$work/cold" 4) ms) |"
echo "| desktop peak RSS / bare program drawing one shaded triangle | – | – | $(col "$work/rss" 5) ($(awk '{print $4}' "$work/rss" | kib_mib | range) MiB) |"

# Frames while turning: the median and the 95th percentile of the frames of the run (all but the first
# few, nearly all of them turning), draw + swap with the renderer finished, and the median CPU time of both
# cores (which a busy machine inflates less than wall time). Turns are drawn as the game draws them (the
# share of the resolution following what the turning frames take); each run is paired with one that draws
# the turn sharp (VOLTIKON_MOTION_SCALE=1, every frame a full redraw at full resolution, as before coarse
# turns).
turn_run() { # level, motion scale ("" for the game's own), output file
  local out wall cpu scale=()
  [[ -n "$2" ]] && scale=(env VOLTIKON_MOTION_SCALE="$2")
  out="$(MESA_SHADER_CACHE_DIR="$work/cache" "${scale[@]}" "${pin[@]}" "$game" --scene "$1" \
         --screen 1080x1920 --run "$work/turn.vsc" --quit-after --data-dir "$work/data" 2>&1 > /dev/null)"
  wall="$(sed -n 's/.*draw + swap.*median \([0-9.]*\) ms, 95th \([0-9.]*\) ms.*/\1 \2/p' <<< "$out")"
  cpu="$(sed -n 's/.*CPU time of all threads.*median \([0-9.]*\) ms, 95th.*/\1/p' <<< "$out")"
  echo "$wall $cpu" >> "$3"
}
for level in Level0104 Level0111 Level0116; do
  : > "$work/turn-$level"
  : > "$work/sharp-$level"
  for ((i = 0; i < runs; i++)); do
    turn_run "$level" "" "$work/turn-$level"
    turn_run "$level" 1 "$work/sharp-$level"
  done
  echo "| frame during a camera turn, 1080x1920, 2 cores, $level: median; 95th; median CPU time (drawn sharp, same runs) | 20–40 ms | ≤ 16.7 ms | $(col "$work/turn-$level" 1) ms; $(col "$work/turn-$level" 2) ms; $(col "$work/turn-$level" 3) ms ($(col "$work/sharp-$level" 1) ms; $(col "$work/sharp-$level" 2) ms; $(col "$work/sharp-$level" 3) ms) |"
done
# What a turning frame costs whatever the 3D picture's resolution: the same turn drawn at a tenth of it
# leaves the work done at the window's full resolution (the stretch onto it, the widgets) and per triangle.
: > "$work/floor"
for ((i = 0; i < runs; i++)); do turn_run Level0116 0.1 "$work/floor"; done
echo "| the same turn of Level0116 drawn at a tenth of the resolution: median; median CPU time | – | – | $(col "$work/floor" 1) ms; $(col "$work/floor" 3) ms |"

# Exit: the window closes (SIGTERM, which SDL turns into its quit event) while the game idles after a
# script. Two figures: from that event to the program's own last step (it tells), and to the moment the
# process was gone and reaped (the kernel freeing its memory and ending its threads included), which a
# waiting Python measures against the calendar time the program gives for the event.
python3 - "$runs" "$work" "$game" "${PERF_CORES:-0,1}" > "$work/exit" <<'PY'
import os, re, signal, subprocess, sys, time
runs, work, game, cores = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
env = dict(os.environ, MESA_SHADER_CACHE_DIR=work + "/cache")
for _ in range(runs):
    with open(work + "/exit-log", "w") as log:
        p = subprocess.Popen(["taskset", "-c", cores, game, "--scene", "Level0103", "--run", work + "/half.vsc",
                              "--data-dir", work + "/data"], stdout=subprocess.DEVNULL, stderr=log, env=env)
        time.sleep(3)
        p.send_signal(signal.SIGTERM)
        p.wait()
        gone = time.time()
    m = re.search(r"exit ([0-9.]+) ms after the window closed(?: \(closed at ([0-9.]+)\))?",
                  open(work + "/exit-log").read())
    if m:
        print(m.group(1), "%.2f" % ((gone - float(m.group(2))) * 1e3) if m.group(2) else "n/a")
PY
echo "| exit after the window closes (to the program's last step; to the process reaped) | ~30 ms | < 5 ms | $(col "$work/exit" 1) ms; $(col "$work/exit" 2) ms |"
