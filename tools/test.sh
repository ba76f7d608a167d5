#!/usr/bin/env bash
# Builds and runs the tests: installs missing packages, configures through the presets, builds, runs CTest.
#
#   bash tools/test.sh            the debug suite (as `bash tools/test.sh debug`)
#   bash tools/test.sh asan       the whole suite under ASan and UBSan, stopping on the first report
#   bash tools/test.sh release    release build with warnings as errors (no test binaries), then --autoplay
#   bash tools/test.sh format     clang-format --dry-run --Werror over the tree
#   bash tools/test.sh fuzz [S]   the save-file fuzzer for S seconds (default 60)
#   bash tools/test.sh killtest [N]  crash-safe saves, N kills (default 200)
#   bash tools/test.sh web        the WebAssembly build and its browser tests (tools/web.sh test)
#   bash tools/test.sh ci         all of the above, as CI runs them
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-debug}"
jobs="$(nproc)"

step() { echo "== $* ($(date -u +%T))"; }

suite() { # PRESET
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

run() {
  case "$1" in
    debug) step "debug suite"; suite debug ;;
    asan)
      step "asan suite"
      # Stop at the first report of either sanitizer, leaks included; the build already makes UB fatal.
      ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}" \
      UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}" suite asan ;;
    release)
      step "release build, warnings as errors"
      # The tests are built and run in the debug and asan builds; here only what ships, plus the benchmarks.
      cmake --preset ci-release >/dev/null
      cmake --build --preset ci-release -j "$jobs"
      build/ci-release/app/voltikon-sim --autoplay >/dev/null ;;
    format)
      step "clang-format"
      git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 clang-format --dry-run --Werror ;;
    fuzz) step "save-file fuzzer"; bash tools/fuzz.sh "${2:-60}" ;;
    killtest) step "crash-safe saves"; bash tools/killtest.sh "${2:-200}" ;;
    web)
      if [ -f tools/web.sh ]; then step "web"; bash tools/web.sh test; else echo "== web: no tools/web.sh yet"; fi ;;
    ci)
      run format
      run release
      run killtest 40
      run debug
      run asan
      # The fuzzer keeps one core busy for its minute: the web build takes the others meanwhile. Its output
      # follows the web step's.
      fuzzlog="$(mktemp)"
      (run fuzz 60) >"$fuzzlog" 2>&1 &
      fuzzpid=$!
      webstatus=0
      run web || webstatus=$?
      fuzzstatus=0
      wait "$fuzzpid" || fuzzstatus=$?
      cat "$fuzzlog"
      rm -f "$fuzzlog"
      if [ "$fuzzstatus" -ne 0 ]; then echo "== save-file fuzzer FAILED"; exit 1; fi
      if [ "$webstatus" -ne 0 ]; then echo "== web FAILED"; exit 1; fi
      step "all passed" ;;
    *) echo "unknown mode '$1'" >&2; exit 2 ;;
  esac
}

bash tools/deps.sh
run "$@"
