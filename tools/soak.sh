#!/usr/bin/env bash
# Long soak under the sanitizers: random input over every scene, new seeds, both frame-call orders, until
# HOURS have passed (default 1). Stops at the first failure and prints its scene, seed and script.
#   bash tools/soak.sh [HOURS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
hours="${1:-1}"
bash tools/deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --target voltikon-sim
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
sim="build/asan/app/voltikon-sim"
scenes=$(ls content/scenes | sed -n 's/\.json$//p' | grep -v '^Test')
end=$(( $(date +%s) + $(python3 -c "print(int(float('$hours') * 3600))") ))
seed=${SOAK_SEED:-1000}
runs=0
while [ "$(date +%s)" -lt "$end" ]; do
  for scene in $scenes; do
    python3 tools/soak.py --sim "$sim" --scene "$scene" --seed "$seed" --steps 400 >/dev/null ||
      { python3 tools/soak.py --sim "$sim" --scene "$scene" --seed "$seed" --steps 400; exit 1; }
    runs=$((runs + 1))
  done
  seed=$((seed + 1))
done
echo "soak: $runs runs (every scene, seeds ${SOAK_SEED:-1000} to $((seed - 1)), both orders), no failure"
