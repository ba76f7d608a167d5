#!/usr/bin/env bash
# Builds and runs the tests: installs missing packages, configures through the presets, builds, runs CTest.
#
#   bash tools/test.sh            every test, as CI runs them (the same as `bash tools/test.sh ci`)
#   bash tools/test.sh debug      the debug suite only: the quick loop while working
#   bash tools/test.sh asan       the whole suite under ASan and UBSan, stopping on the first report
#   bash tools/test.sh release    release build with warnings as errors (no test binaries), then --autoplay
#                                 and the level checker (--check-levels)
#   bash tools/test.sh format     clang-format --dry-run --Werror over the tree
#   bash tools/test.sh fuzz [S]   the save-file fuzzer for S seconds (default 60)
#   bash tools/test.sh killtest [N]  crash-safe saves, N kills (default 200)
#   bash tools/test.sh web        the WebAssembly build and its browser tests (tools/web.sh test)
#   bash tools/test.sh ci         all of the above, in that order
#   bash tools/test.sh --help     this text
#
# With VOLTIKON_TEST_DRY_RUN=1 the script prints each command it would run and runs none of them: the suite
# checks the argument handling that way without building anything.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-ci}"
[ $# -gt 0 ] && shift
jobs="$(nproc)"

usage() { sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; }
step() { echo "== $* ($(date -u +%T))"; }
# Every command that builds or runs goes through x, so a dry run shows the plan of any mode.
x() {
  if [ -n "${VOLTIKON_TEST_DRY_RUN:-}" ]; then echo "+ $*" >&2; else "$@"; fi
}

suite() { # PRESET
  x cmake --preset "$1" >/dev/null
  x cmake --build --preset "$1" -j "$jobs"
  x ctest --preset "$1" -j "$jobs"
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
      x cmake --preset ci-release >/dev/null
      x cmake --build --preset ci-release -j "$jobs"
      x build/ci-release/app/voltikon-sim --autoplay >/dev/null
      # Every level: solvable, not solved by random touches, every control needed, star limits by the rule.
      # Only its findings and its last line show here; the command alone prints every level's figures too.
      step "level checker"
      x build/ci-release/app/voltikon-sim --check-levels | awk '/: FINDING: |^level check: /' ;;
    format)
      step "clang-format"
      if [ -n "${VOLTIKON_TEST_DRY_RUN:-}" ]; then echo "+ clang-format --dry-run --Werror (tracked sources)" >&2
      else git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 clang-format --dry-run --Werror; fi ;;
    fuzz) step "save-file fuzzer"; x bash tools/fuzz.sh "${2:-60}" ;;
    killtest) step "crash-safe saves"; x bash tools/killtest.sh "${2:-200}" ;;
    web)
      if [ -f tools/web.sh ]; then step "web"; x bash tools/web.sh test; else echo "== web: no tools/web.sh yet"; fi ;;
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
  esac
}

case "$mode" in
  -h | --help | help) usage; exit 0 ;;
  ci | debug | asan | release | format | fuzz | killtest | web) ;;
  *)
    echo "tools/test.sh: unknown mode '$mode' (modes: ci debug asan release format fuzz killtest web; --help)" >&2
    exit 2 ;;
esac
x bash tools/deps.sh
run "$mode" "$@"
