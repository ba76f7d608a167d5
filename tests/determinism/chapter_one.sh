#!/usr/bin/env bash
# Chapter one's part of the complete run, pinned: the trace of every frame from the menu up to the first frame
# of the closing screen, in both frame-call orders, must hash to what tests/determinism/chapter_one.md5 holds.
# Later chapters are played after it, so only this prefix is pinned. A change to chapter one's frames changes
# the hash; such a change is made on purpose, and the file is updated with it.
#   chapter_one.sh VOLTIKON_SIM WORK_DIR          plays both orders natively and checks them
#   chapter_one.sh --hash TRACE                   prints the prefix's hash of a trace made elsewhere (web.sh)
#   chapter_one.sh --check ORDER TRACE            checks a trace made elsewhere (ORDER: plain or reversed)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
pins="$here/chapter_one.md5"

# Every line before the first whose scene is the closing screen; none at all when the run never got there.
prefix_hash() {
  local n
  n=$(grep -n -m1 '"scene":"TheEnd"' "$1" | cut -d: -f1 || true)
  if [ -z "$n" ]; then echo "no-closing-screen"; return; fi
  head -n $((n - 1)) "$1" | md5sum | cut -d' ' -f1
}
pinned() { awk -v o="$1" '$1 == o { print $2 }' "$pins"; }
check() { # ORDER TRACE
  local got want
  got=$(prefix_hash "$2")
  want=$(pinned "$1")
  if [ "$got" = "$want" ]; then
    echo "ok: chapter one, $1 order: $got ($(($(grep -n -m1 '"scene":"TheEnd"' "$2" | cut -d: -f1) - 1)) frames before the closing screen)"
  else
    echo "FAIL: chapter one's trace, $1 order, hashes to $got, pinned $want ($pins)"
    return 1
  fi
}

case "${1:-}" in
--hash) prefix_hash "$2"; exit 0 ;;
--check) check "$2" "$3"; exit $? ;;
esac
sim="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
fail=0
"$sim" --autoplay --trace "$work/plain.trace" >"$work/plain.out" || { echo "FAIL: the autoplay failed"; fail=1; }
"$sim" --autoplay --reverse-order --trace "$work/reversed.trace" >"$work/reversed.out" ||
  { echo "FAIL: the autoplay in reverse order failed"; fail=1; }
check plain "$work/plain.trace" || fail=1
check reversed "$work/reversed.trace" || fail=1
exit "$fail"
