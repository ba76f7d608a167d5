#!/usr/bin/env bash
# The browser build. `bash tools/web.sh [--lan] [PORT]` installs what is missing, builds build/web/site/ and
# serves it on localhost (with --lan: on every address of this machine, for a phone on the same network).
# `bash tools/web.sh test` builds it and runs the web tests: the headless runner under node (the complete
# autoplay in both frame orders against the native trace, and scenario scripts) and the game in headless
# Chromium played by touch, and the browser fault suite (tests/web/faults.test.js). Exits non-zero on any failure.
# `bash tools/web.sh build` builds the site and stops there.
# With VOLTIKON_TEST_DRY_RUN=1 it prints what it would do and does nothing (tests/tools/scripts.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=serve
case "${1:-}" in
  build | test) mode=$1; shift ;;
  --lan | "" | [0-9]*) ;;
  *) echo "tools/web.sh: unknown mode '$1' (build, test, [--lan] [PORT])" >&2; exit 2 ;;
esac
host=127.0.0.1
if [ "$mode" = serve ] && [ "${1:-}" = "--lan" ]; then host=0.0.0.0; shift; fi
port="${1:-8080}"
if [ "$mode" = serve ] && ! [[ "$port" =~ ^[0-9]+$ ]]; then
  echo "tools/web.sh: '$port' is not a port number" >&2; exit 2
fi
if [ -n "${VOLTIKON_TEST_DRY_RUN:-}" ]; then
  echo "+ cmake --build --preset web"
  case "$mode" in
    build) echo "+ stop after the build, serve nothing" ;;
    test) echo "+ web tests" ;;
    serve) echo "+ node tests/web/serve.js build/web/site $port $host" ;;
  esac
  exit 0
fi

bash tools/deps.sh
pkgs=(emscripten brotli fonttools chromium nodejs npm)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# nodesource's node carries npm itself.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Emscripten's JavaScript optimiser needs Debian's node modules (acorn), which a node from elsewhere
# (nodesource) does not look for by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${VOLTIKON_JOBS:-$(nproc)}"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
site=build/web/site
# Brotli copies beside every file, for a server that sends them (tests/web/serve.js does); their sum is what
# a first visit downloads.
for f in "$site"/*; do
  case "$f" in *.br) ;; *) brotli -f -q 11 -o "$f.br" "$f" ;; esac
done
total=0
for f in "$site"/*.br; do total=$((total + $(stat -c %s "$f"))); done
echo "first visit, brotli: $((total / 1024)) KiB ($(cd "$site" && ls *.br | tr '\n' ' '))"

node_run() { node --no-experimental-fetch "$@"; }

if [ "$mode" = test ]; then
  fails=0
  # The native runner, for the trace to compare with, and the desktop game, for the pictures to compare with
  # (the debug build the other tests use).
  cmake --preset debug >/dev/null
  cmake --build --preset debug --target voltikon-sim voltikon -j "$jobs"
  native=build/debug/app/voltikon-sim
  wasm=build/web/app/voltikon-sim.js
  out=build/web/test
  rm -rf "$out"; mkdir -p "$out"
  # The device-free logic tests, built for the browser, under node.
  if node_run build/web/tests/voltikon_logic_tests.js >"$out/logic.txt" 2>&1; then
    echo "ok: device logic tests under node ($(grep -c '^\[       OK \]' "$out/logic.txt") passed)"
  else
    tail -n 30 "$out/logic.txt"; echo "FAILED: device logic tests under node"; fails=$((fails + 1))
  fi
  for order in "" "--reverse-order"; do
    name=autoplay${order:+-reversed}
    "$native" --autoplay $order --trace "$out/$name.native.trace" >"$out/$name.native.txt"
    if ! node_run "$wasm" --autoplay $order --trace "$out/$name.wasm.trace" >"$out/$name.wasm.txt"; then
      echo "FAILED: $name under node"; fails=$((fails + 1))
    # The last line gives the wall time, which is the machine's, not the game's.
    elif cmp -s "$out/$name.native.trace" "$out/$name.wasm.trace" &&
         diff -q <(sed 's/, [0-9.]* s wall time//' "$out/$name.native.txt") \
                 <(sed 's/, [0-9.]* s wall time//' "$out/$name.wasm.txt") >/dev/null; then
      echo "ok: $name under node, trace byte-identical to native ($(wc -l <"$out/$name.wasm.trace") frames)"
    else
      echo "FAILED: $name trace under node differs from native"; fails=$((fails + 1))
    fi
    # Chapter one's part of the browser build's trace is the pinned one.
    if [ -s "$out/$name.wasm.trace" ]; then
      bash tests/determinism/chapter_one.sh --check "$([ -n "$order" ] && echo reversed || echo plain)" \
        "$out/$name.wasm.trace" || fails=$((fails + 1))
    fi
  done
  # Every scenario script under node, a few at a time.
  find tests/scenarios -name '*.vsc' | sort >"$out/scripts"
  scenario() { node --no-experimental-fetch "$2" --run "$1" >"$3/$(echo "$1" | tr / _).log" 2>&1 || echo "FAILED: $1"; }
  export -f scenario
  xargs -P "$jobs" -I{} bash -c 'scenario "$@"' _ {} "$wasm" "$out" <"$out/scripts" >"$out/scenarios.txt"
  n=$(wc -l <"$out/scripts"); bad=$(grep -c FAILED "$out/scenarios.txt" || true)
  if [ "$bad" -gt 0 ]; then cat "$out/scenarios.txt"; fails=$((fails + bad)); fi
  echo "scenario scripts under node: $((n - bad)) of $n pass"
  # The game in a phone-shaped headless Chromium, by touch.
  (cd tests/web && npm ci --no-audit --no-fund --silent)
  if ! node tests/web/play.test.js "$site" "$out/shots"; then fails=$((fails + 1));
  # Each screenshot against the desktop renderer's picture of the same state.
  elif ! node tests/web/compare.js "$out/shots" build/debug/app/voltikon "$jobs"; then fails=$((fails + 1)); fi
  echo "screenshots: $out/shots"
  # The exact rows of the performance table: the bytes of a first visit and those before the menu.
  if ! node tests/web/perf.js "$site" --check; then fails=$((fails + 1)); fi
  # The fault suite: saves, storage, links, touches and the offline cache under a hostile browser.
  if ! node tests/web/faults.test.js "$site"; then fails=$((fails + 1)); fi
  if [ "$fails" -gt 0 ]; then echo "web tests: $fails FAILED"; exit 1; fi
  echo "web tests: all passed"
  exit 0
fi

[ "$mode" = build ] && exit 0
exec node tests/web/serve.js "$site" "$port" "$host"
