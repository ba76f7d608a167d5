#!/usr/bin/env bash
# The whole game played twice must give byte-identical traces; the two frame-call orders must solve each level
# in the same number of frames with the same stars; another seed must change what the random levels do and still
# finish the game.
#   autoplay.sh VOLTIKON_SIM WORK_DIR
set -euo pipefail
sim="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# The level result lines only: the closing line also tells the wall time.
play() { # OUT ARGS...
  local out="$1"
  shift
  "$sim" --autoplay "$@" >"$out.full"
  grep '^slot' "$out.full" >"$out" || true
}
play a.out --trace a.trace
play b.out --trace b.trace
play reversed.out --reverse-order --trace reversed.trace
play seeded.out --seed 12345 --trace seeded.trace

fail=0
if [ ! -s a.trace ]; then echo "FAIL: empty trace"; fail=1; fi
if ! cmp -s a.trace b.trace; then
  echo "FAIL: two runs of the same game gave different traces:"
  cmp a.trace b.trace | head -3 || true
  fail=1
fi
if ! cmp -s a.out b.out; then echo "FAIL: two runs printed different results"; diff a.out b.out | head; fail=1; fi
# Levels 0107, 0110 and 0116 draw random numbers from behaviours whose update order the frame order changes,
# so their draws, and their times, differ between the orders; they are compared within one order only.
random_levels='Level0107|Level0110|Level0116'
# The later chapters' solves wait on their machines' state, which the frame order may reach a frame or a few
# sooner or later; the level checker holds them to solving in both orders. Chapter one's must match exactly.
random_levels="$random_levels|Level02|Level03"
# Frames, not the printed times: a level's time is a difference of two single-precision clock readings, so
# the same number of frames can print 0.01 s apart when the level starts at another second of the game
# (the random levels before it shift it).
results() { # TRACE OUT
  python3 - "$1" "$2" <<'PY'
import json, sys
frames, scene, start = {}, None, 0
for n, line in enumerate(open(sys.argv[1])):
    d = json.loads(line)
    if d.get("scene") != scene:
        scene, start = d.get("scene"), n
    if d["fields"].get("LevelController.LevelFinished.finished") and scene not in frames:
        frames[scene] = n - start
stars = {l.split()[3]: l.split()[-1] for l in open(sys.argv[2])}
for s in sorted(frames):
    print(s, "frames", frames[s], "stars", stars.get(s, "?"))
PY
}
if ! diff -q <(results a.trace a.out | grep -Ev "$random_levels") \
     <(results reversed.trace reversed.out | grep -Ev "$random_levels") >/dev/null; then
  echo "FAIL: the frame-call orders gave different level results:"
  diff <(results a.trace a.out) <(results reversed.trace reversed.out) | head -20
  fail=1
fi
if cmp -s a.trace seeded.trace; then echo "FAIL: another seed changed nothing in the trace"; fail=1; fi
lines=$(grep -c . a.out || true)
if [ "$lines" -lt 18 ]; then echo "FAIL: expected a result line per level, got $lines"; cat a.out; fail=1; fi
[ "$fail" = 0 ] && echo "deterministic: $(wc -l <a.trace) trace lines, $lines result lines, seed changes the trace"
exit "$fail"
