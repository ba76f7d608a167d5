#!/usr/bin/env bash
# The whole game played twice must give byte-identical traces; the two frame-call orders must give the same
# level results (slot, scene, time, stars); another seed must change what the random levels do and still
# finish the game.
#   autoplay.sh VOLTIKON_SIM WORK_DIR
set -euo pipefail
sim="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

"$sim" --autoplay --trace a.trace >a.out
"$sim" --autoplay --trace b.trace >b.out
"$sim" --autoplay --reverse-order >reversed.out
"$sim" --autoplay --seed 12345 --trace seeded.trace >seeded.out

fail=0
if [ ! -s a.trace ]; then echo "FAIL: empty trace"; fail=1; fi
if ! cmp -s a.trace b.trace; then
  echo "FAIL: two runs of the same game gave different traces:"
  cmp a.trace b.trace | head -3 || true
  fail=1
fi
if ! cmp -s a.out b.out; then echo "FAIL: two runs printed different results"; diff a.out b.out | head; fail=1; fi
if ! diff -q a.out reversed.out >/dev/null; then
  echo "FAIL: the frame-call orders gave different level results:"
  diff a.out reversed.out | head -20
  fail=1
fi
if cmp -s a.trace seeded.trace; then echo "FAIL: another seed changed nothing in the trace"; fail=1; fi
lines=$(grep -c . a.out || true)
if [ "$lines" -lt 18 ]; then echo "FAIL: expected a result line per level, got $lines"; cat a.out; fail=1; fi
[ "$fail" = 0 ] && echo "deterministic: $(wc -l <a.trace) trace lines, $lines result lines, seed changes the trace"
exit "$fail"
