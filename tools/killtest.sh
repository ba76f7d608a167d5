#!/usr/bin/env bash
# Crash-safe saves: kills the game with SIGKILL N times at random moments while it saves and checks that
# save.dat is then always a whole valid file (the old one or the new one), never a damaged one.
#
#   bash tools/killtest.sh [N]      default 200
#
# The game is the release headless runner playing the whole game (--autoplay), which saves after every
# level and on settings changes. strace delivers the SIGKILL on the K-th file-writing system call (write,
# fsync, rename, close), K drawn at random over the whole run, so every kill lands inside or between the
# steps of a save rather than mostly in frame updates. `KILLTEST_SEED` makes the draw repeatable.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
n="${1:-200}"
sim="${KILLTEST_SIM:-}"
for candidate in build/ci-release/app/voltikon-sim build/release/app/voltikon-sim; do
  if [ -z "$sim" ] && [ -x "$candidate" ]; then sim="$candidate"; fi
done
if [ -z "$sim" ]; then
  sim=build/release/app/voltikon-sim
  bash tools/deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target voltikon-sim
fi
RANDOM="${KILLTEST_SEED:-$$}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
calls="write,fsync,fdatasync,rename,renameat,renameat2,close,openat,ftruncate"

# One clean run: how many such calls it makes, and what a whole save file looks like.
mkdir "$work/clean"
strace -f -qq -e trace="$calls" -o "$work/clean.strace" "$sim" --autoplay --data-dir "$work/clean" >/dev/null
total=$(grep -c . "$work/clean.strace")
[ -s "$work/clean/save.dat" ] || { echo "FAIL: the clean run left no save.dat"; exit 1; }

check() { # FILE: a save file written by this build, whole
  python3 - "$1" "$work/clean/save.dat" <<'PY'
import sys
data, ref = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
# Every file this build writes has the same length and the same header; only values differ.
ok = len(data) == len(ref) and data[:17] == ref[:17] and data[-1:] == ref[-1:]
sys.exit(0 if ok else 1)
PY
}

killed=0 absent=0 whole=0
for i in $(seq 1 "$n"); do
  k=$(( (RANDOM * 32768 + RANDOM) % total + 1 ))
  d="$work/run"
  rm -rf "$d"
  mkdir "$d"
  set +e
  strace -f -qq -o /dev/null -e trace="$calls" -e inject="$calls":signal=KILL:when="$k" \
      "$sim" --autoplay --data-dir "$d" >/dev/null 2>&1
  rc=$?
  set -e
  [ "$rc" -ne 0 ] && killed=$((killed + 1))
  if [ ! -e "$d/save.dat" ]; then
    absent=$((absent + 1))
  elif check "$d/save.dat"; then
    whole=$((whole + 1))
  else
    echo "FAIL: kill $i at call $k of $total left a damaged save.dat ($(stat -c %s "$d/save.dat") bytes)"
    exit 1
  fi
done
echo "killtest: $n runs, $killed killed, save.dat whole after $whole, not yet written after $absent"
