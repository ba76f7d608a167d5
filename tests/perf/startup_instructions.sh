#!/usr/bin/env bash
# Headless start-up, the menu's first frame, stays within an instruction budget. Instructions are counted by
# callgrind: a count does not wander with the machine's load as a time does. Skipped (exit 77) where valgrind
# is not installed.
#   startup_instructions.sh VOLTIKON_SIM LIMIT
set -euo pipefail
sim="$1"
limit="$2"
if ! command -v valgrind >/dev/null; then
  echo "skipped: valgrind is not installed, so the start-up instructions cannot be counted (apt-get install valgrind)"
  exit 77
fi
if ! out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$sim" --scene Menu --frames 1 2>&1 >/dev/null); then
  echo "$out"
  exit 1
fi
count=$(echo "$out" | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
if [ -z "$count" ]; then
  echo "callgrind printed no instruction count:"
  echo "$out"
  exit 1
fi
echo "start-up (--scene Menu --frames 1): $count instructions, limit $limit"
[ "$count" -le "$limit" ]
