#!/usr/bin/env bash
# The desktop rows of the performance table, each measured in one run beside its reference and printed as
# markdown rows "| figure | today | goal | measured |", with the range over several runs:
#   - first full frame against a bare SDL2 + GL ES 3 program (bench/bare_window.c) that opens the same
#     window, clears and swaps once; with Mesa's shader cache filled (every later start) and empty (a first
#     start after installing);
#   - peak memory against the same bare program;
#   - frame time while the player turns the machine, 1080x1920, in the three busiest levels;
#   - time from the window closing to the program's end.
# Mesa's software renderer (llvmpipe) on two pinned cores (taskset -c 0,1, LP_NUM_THREADS=2), offscreen
# video driver, no audio device.
#   bash tools/desktop_perf.sh [RUNS] [BUILD_DIR]        (defaults: 5, build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
build="${2:-build/release}"
need=()
for p in cmake ninja-build pkg-config libsdl2-dev libgles-dev libegl-dev time util-linux; do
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
pin=(taskset -c 0,1)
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
}

: > "$work/warm"
: > "$work/cold"
: > "$work/rss"
start_pair "$work/cache" # fills the cache
for ((i = 0; i < runs; i++)); do
  start_pair "$work/cache"
  echo "$game_ms $bare_ms $(ratio "$game_ms" "$bare_ms")" >> "$work/warm"
  echo "$game_kib $bare_kib $(ratio "$game_kib" "$bare_kib")" >> "$work/rss"
  start_pair "$work/empty-$i"
  echo "$game_ms $bare_ms $(ratio "$game_ms" "$bare_ms")" >> "$work/cold"
done
col() { awk -v c="$2" '{print $c}' "$1" | range; }
kib_mib() { awk '{ printf "%.0f\n", $1 / 1024 }'; }

echo "| figure | today | goal | measured |"
echo "|---|---|---|---|"
echo "| desktop first full frame / bare program, warm shader cache | 2.3 | ≤ 1.3 | $(col "$work/warm" 3) ($(col "$work/warm" 1) ms / $(col "$work/warm" 2) ms) |"
echo "| desktop first full frame / bare program, empty shader cache | 8 | ≤ 3 | $(col "$work/cold" 3) ($(col "$work/cold" 1) ms / $(col "$work/cold" 2) ms) |"
echo "| desktop peak RSS / bare program | 1.6 | ≤ 1.2 | $(col "$work/rss" 3) ($(awk '{print $1}' "$work/rss" | kib_mib | range) MiB / $(awk '{print $2}' "$work/rss" | kib_mib | range) MiB) |"

# Frames while turning: the median and the 95th percentile of the frames of the run (all but the first
# few, nearly all of them turning), draw + swap with the renderer finished.
for level in Level0104 Level0111 Level0116; do
  : > "$work/turn-$level"
  for ((i = 0; i < runs; i++)); do
    out="$(MESA_SHADER_CACHE_DIR="$work/cache" "${pin[@]}" "$game" --scene "$level" --screen 1080x1920 \
           --run "$work/turn.vsc" --quit-after --data-dir "$work/data" 2>&1 > /dev/null)"
    sed -n 's/.*draw + swap.*median \([0-9.]*\) ms, 95th \([0-9.]*\) ms.*/\1 \2/p' <<< "$out" >> "$work/turn-$level"
  done
  echo "| frame during a camera turn, 1080x1920, 2 cores, $level (median; 95th) | 20–40 ms | ≤ 16.7 ms | $(col "$work/turn-$level" 1) ms; $(col "$work/turn-$level" 2) ms |"
done

# Exit: the window closes (SIGTERM, which SDL turns into its quit event) while the game idles after a
# script; the program tells how long it took from that event to its end.
: > "$work/exit"
for ((i = 0; i < runs; i++)); do
  MESA_SHADER_CACHE_DIR="$work/cache" "${pin[@]}" "$game" --scene Level0103 --run "$work/half.vsc" \
    --data-dir "$work/data" > /dev/null 2> "$work/exit-log" &
  pid=$!
  sleep 3
  kill -TERM "$pid"
  wait "$pid" || true
  sed -n 's/.*exit \([0-9.]*\) ms after the window closed.*/\1/p' "$work/exit-log" >> "$work/exit"
done
echo "| exit after the window closes | ~30 ms | < 5 ms | $(range < "$work/exit") ms |"
