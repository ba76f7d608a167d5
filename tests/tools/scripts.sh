#!/usr/bin/env bash
# The two commands of the README, argument handling only: no argument, --help, an unknown mode, a mode with
# its own argument. A dry run prints the plan and builds nothing, so a broken default fails here in a second.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
fails=0
check() { # NAME EXPECTED_STATUS PATTERN COMMAND...
  local name="$1" want="$2" pattern="$3"
  shift 3
  local out status
  out="$(VOLTIKON_TEST_DRY_RUN=1 "$@" 2>&1)"
  status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL $name: exit $status, expected $want"; echo "$out" | sed 's/^/    /'; fails=$((fails + 1))
  elif ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL $name: no line matching '$pattern'"; echo "$out" | sed 's/^/    /'; fails=$((fails + 1))
  else
    echo "ok   $name"
  fi
}
t="$root/tools/test.sh"
p="$root/tools/play.sh"
# With no argument the test command runs what CI runs, all of it.
check "test.sh, no argument, runs the debug suite" 0 '^\+ ctest --preset debug' bash "$t"
check "test.sh, no argument, runs the asan suite" 0 '^\+ ctest --preset asan' bash "$t"
check "test.sh, no argument, runs the web tests" 0 '^\+ bash tools/web.sh test' bash "$t"
check "test.sh, no argument, reaches the end" 0 '^== all passed' bash "$t"
check "test.sh --help" 0 'bash tools/test.sh debug' bash "$t" --help
check "test.sh, unknown mode" 2 "unknown mode 'nonsense'" bash "$t" nonsense
check "test.sh release runs the level checker" 0 '^\+ build/ci-release/app/voltikon-sim --check-levels' bash "$t" release
check "test.sh debug runs the debug suite only" 0 '^\+ ctest --preset debug' bash "$t" debug
check "test.sh fuzz keeps its seconds" 0 '^\+ bash tools/fuzz.sh 7$' bash "$t" fuzz 7
check "play.sh, no argument, builds and starts" 0 '^\+ build/release/app/voltikon $' bash "$p"
check "play.sh passes the game's options" 0 '^\+ build/release/app/voltikon --scene Level0104$' bash "$p" --scene Level0104
check "play.sh --help" 0 'bash tools/play.sh OPTIONS' bash "$p" --help
w="$root/tools/web.sh"
check "web.sh build builds and serves nothing" 0 '^\+ stop after the build' bash "$w" build
check "web.sh, no argument, serves on 8080" 0 '^\+ node tests/web/serve.js build/web/site 8080 127.0.0.1$' bash "$w"
check "web.sh --lan PORT" 0 '^\+ node tests/web/serve.js build/web/site 9000 0.0.0.0$' bash "$w" --lan 9000
check "web.sh, unknown mode" 2 "unknown mode 'biuld'" bash "$w" biuld
# .ci/run must run exactly the README's test command.
if grep -qx 'bash tools/test.sh' "$root/.ci/run" && grep -q '^    bash tools/test.sh$' "$root/README.md"; then
  echo "ok   .ci/run runs the README's test command"
else
  echo "FAIL .ci/run does not run the README's 'bash tools/test.sh'"; fails=$((fails + 1))
fi
[ "$fails" -eq 0 ]
