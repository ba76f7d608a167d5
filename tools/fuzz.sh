#!/usr/bin/env bash
# Builds the save-file reader fuzz target (clang, libFuzzer, ASan and UBSan) and runs it for a few seconds
# on seeds written by the game's own save writer. Exits non-zero when the fuzzer finds a crash.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build build/fuzz --target save_reader_fuzz

fuzzer="build/fuzz/tests/save_reader_fuzz"
corpus="build/fuzz/save_corpus"
artifacts="build/fuzz/save_artifacts"
mkdir -p "$corpus" "$artifacts"

# ASan's default quarantine alone would pass the memory limit; a small one still catches use-after-free.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"
VOLTIKON_SAVE_SEED_DIR="$corpus" "$fuzzer" -max_total_time="${FUZZ_SECONDS:-5}" -rss_limit_mb=256 \
    -dict=tests/fuzz/save_reader_fuzz.dict -artifact_prefix="$artifacts/" "$corpus"
