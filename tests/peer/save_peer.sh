#!/usr/bin/env bash
# The save file against a real .NET binary formatter (Mono's, from Debian): the formatter reads the save the
# game wrote, with best times on pages two and three (wins on both), and the one-page build's save; the game
# reads its own save back, and one the formatter wrote, and keeps each as it is.
#   bash tests/peer/save_peer.sh VOLTIKON_SIM WORK_DIR
set -euo pipefail
sim="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v mcs > /dev/null || ! command -v mono > /dev/null; then
  bash "$here/../../tools/deps.sh"
fi
rm -rf "$work"
mkdir -p "$work/game" "$work/peer"
mcs -nologo -out:"$work/SavePeer.exe" "$here/SavePeer.cs"
fail() {
  echo "save_peer: $*" >&2
  exit 1
}

"$sim" --run "$here/game_writes.vsc" --data-dir "$work/game" > "$work/game.log" 2>&1 ||
  fail "the game's run failed: $(cat "$work/game.log")"
mono "$work/SavePeer.exe" read "$work/game/save.dat" > "$work/game.txt" || fail "the formatter refused the game's save"
diff -u "$here/game_writes.expected" "$work/game.txt" || fail "the formatter read other values than the game saved"
# The game reads its own save back in a new run, and leaves it as it was.
cp -r "$work/game" "$work/again"
"$sim" --run "$here/game_rereads.vsc" --data-dir "$work/again" > "$work/again.log" 2>&1 ||
  fail "the game read its own save otherwise: $(cat "$work/again.log")"
cmp "$work/game/save.dat" "$work/again/save.dat" || fail "the game replaced its own save"

mono "$work/SavePeer.exe" read "$here/../fixtures/save/chapter_one.dat" > "$work/one.txt" ||
  fail "the formatter refused the one-page build's save"
diff -u "$here/chapter_one.expected" "$work/one.txt" || fail "the formatter read the one-page build's save otherwise"

mono "$work/SavePeer.exe" write "$work/peer/save.dat"
cp "$work/peer/save.dat" "$work/written.dat"
"$sim" --run "$here/game_reads.vsc" --data-dir "$work/peer" > "$work/reads.log" 2>&1 ||
  fail "the game read the formatter's save otherwise: $(cat "$work/reads.log")"
# A save the game could not take would have been replaced by the defaults.
cmp "$work/peer/save.dat" "$work/written.dat" || fail "the game replaced the formatter's save"
echo "save_peer: the .NET binary formatter and the game read each other's saves"
