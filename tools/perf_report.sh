#!/usr/bin/env bash
# Builds the release preset and prints every figure of the performance table as measured in this run, beside
# its reference, with the range over several runs: bash tools/perf_report.sh [RUNS] (default 3).
# The desktop rows come from tools/desktop_perf.sh when it is there.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v valgrind >/dev/null || need+=(valgrind)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
[ -f /usr/include/glm/glm.hpp ] || need+=(libglm-dev)
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -q && $sudo apt-get install -y -q "${need[@]}" build-essential
fi

cmake --preset release >/dev/null
# JOBS=2 on a shared machine; by default every core.
cmake --build --preset release -j "${JOBS:-$(nproc)}" --target voltikon-sim voltikon_tests >/dev/null
sim=build/release/app/voltikon-sim
tests=build/release/tests/voltikon_tests
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# "lo–hi" of numbers, one a line, with a printf format.
range() {
    sort -g | awk -v f="$1" 'NR==1{lo=$1} {hi=$1} END{ if (lo==hi) printf f, lo; else printf f "–" f, lo, hi }'
}
# A figure printed by --stats, in seconds: "median 0.52 us," -> 5.2e-07. The second argument picks the line
# ("frames:" by default, "scene loads:").
seconds() {
    awk -v k="$1" -v line="^${2:-frames:}" '$0 ~ line { for (i = 1; i < NF - 1; ++i) if ($i == k) {
        v = $(i + 1); u = $(i + 2); gsub(/,/, "", u); print v * (u == "us" ? 1e-6 : u == "ms" ? 1e-3 : 1) } }'
}

echo "measuring: $runs runs of the complete autoplay in each order, start-up under callgrind" >&2
for i in $(seq "$runs"); do
    for order in "" "--reverse-order"; do
        out=$("$sim" --autoplay --stats $order)
        echo "$out" | grep -q "whole game played" || { echo "autoplay failed:" >&2; echo "$out" >&2; exit 1; }
        echo "$out" | seconds maximum >>"$tmp/max"
        echo "$out" | seconds median >>"$tmp/median"
        echo "$out" | seconds percentile >>"$tmp/p99"
        echo "$out" | sed -n 's/^slowest frames: [^ ]* [^ ]* in \([^ ]*\) .*/\1/p' >>"$tmp/slowscene"
        echo "$out" | seconds "files," >>"$tmp/settle"
        echo "$out" | seconds maximum "scene loads:" >>"$tmp/loadmax"
        echo "$out" | seconds median "scene loads:" >>"$tmp/loadmedian"
        echo "$out" | seconds total "scene loads:" >>"$tmp/loadtotal"
        echo "$out" | sed -n 's/^slowest loads: [^ ]* [^ ]* in \([^ ]*\) .*/\1/p' >>"$tmp/slowload"
        echo "$out" | awk '/^autoplay: whole game played/ { print $5 / $10 }' >>"$tmp/speed"
    done
done
# Instruction counts do not wander; once is enough, twice shows it.
for i in 1 2; do
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$sim" --scene Menu --frames 1 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p' >>"$tmp/instr"
done
alloc=$("$tests" --gtest_filter='*SteadyFrames*' 2>&1 || true)
failed=$(echo "$alloc" | grep -c '^\[  FAILED  \] .*GetParam' || true)
total=$(echo "$alloc" | grep -c '^\[       OK \]\|^\[  FAILED  \] .*GetParam' || true)
allocs="$((total - failed)) of $total runs (scene x idle/finger) allocate nothing"

ms() { awk '{ print $1 * 1000 }'; }
us() { awk '{ print $1 * 1e6 }'; }
echo
echo "| figure | measured ($runs runs, both orders) | before (issue 18) | goal |"
echo "|---|---|---|---|"
echo "| longest headless frame over a complete autoplay (scene loads apart) | $(ms <"$tmp/max" | range %.2f) ms (slowest in $(sort -u "$tmp/slowscene" | paste -sd, -)) | 18.4 ms | under 1 ms |"
echo "| headless scene load, median / longest / all loads of the run | $(ms <"$tmp/loadmedian" | range %.2f) ms / $(ms <"$tmp/loadmax" | range %.2f) ms (slowest in $(sort -u "$tmp/slowload" | paste -sd, -)) / $(ms <"$tmp/loadtotal" | range %.1f) ms | – | – |"
echo "| the solve scripts' waits for saves to reach the disk (their file checks), all of a run | $(ms <"$tmp/settle" | range %.1f) ms | – (inside the win frames) | – |"
echo "| headless frame, median / 99th percentile | $(us <"$tmp/median" | range %.2f) µs / $(us <"$tmp/p99" | range %.1f) µs | 0.5 µs / – | – |"
echo "| steady-frame allocations, every shipped scene | $allocs | up to 181 per 600 frames | 0 |"
echo "| headless start-up, instructions (\`--scene Menu --frames 1\`) | $(awk '{ print $1 / 1e6 }' "$tmp/instr" | range %.1f) M | 250 M | at most 25 M |"
echo "| \`--autoplay\`, game time / wall time | $(range %.0f <"$tmp/speed") times | 2,100 to 3,000 times | 10,000 times or more |"
if [ -f tools/desktop_perf.sh ]; then
    bash tools/desktop_perf.sh
fi
