#!/usr/bin/env bash
# The save-file reader fuzzer (clang, libFuzzer, ASan and UBSan, stopping on the first report of either).
#
#   bash tools/fuzz.sh [SECONDS]     default 60; `bash tools/fuzz.sh 3600` is the long run
#
# Starts from the corpus kept in tests/fuzz/corpus/ plus seeds written by the game's own save writer, so the
# corpus always matches the current format. Inputs it finds go to build/fuzz/save_corpus (not the tree);
# `FUZZ_MERGE=1` merges the new ones that add coverage back into tests/fuzz/corpus/ at the end.
# Exits non-zero when the fuzzer finds a crash, a leak or undefined behaviour; the input is kept in
# build/fuzz/save_artifacts/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-${FUZZ_SECONDS:-60}}"

bash tools/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target save_reader_fuzz

fuzzer="build/fuzz/tests/save_reader_fuzz"
corpus="build/fuzz/save_corpus"
artifacts="build/fuzz/save_artifacts"
mkdir -p "$corpus" "$artifacts"
cp tests/fuzz/corpus/* "$corpus/"

# ASan's default quarantine alone would pass the memory limit; a small one still catches use-after-free.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
VOLTIKON_SAVE_SEED_DIR="$corpus" "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=256 -print_final_stats=1 \
    -dict=tests/fuzz/save_reader_fuzz.dict -artifact_prefix="$artifacts/" "$corpus"

if [ "${FUZZ_MERGE:-0}" = 1 ]; then
  "$fuzzer" -merge=1 tests/fuzz/corpus "$corpus"
fi
