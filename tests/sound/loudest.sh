#!/usr/bin/env bash
# The loudest moment the game has, at full volumes: Level0109 solved, its machine's parts on both sides of the
# screen and the win jingle over the music. The mix must stay at or under -1 dBTP, clip nothing, and not be
# the same in both ears.
#   loudest.sh VOLTIKON_SIM WORK_DIR
set -euo pipefail
sim="$1"
work="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$work"
{ echo "frames 1"
  echo "set MusicController.MusicController.musicVolume = 1"
  echo "set SoundController.SoundController.sfxVolume = 1"
  cat "$root/tests/scenarios/levels/Level0109_solve.vsc"; } >"$work/loudest.vsc"
line="$("$sim" --run "$work/loudest.vsc" --audio-out "$work/loudest.wav" | grep '^audio: ')"
echo "$line"
python3 - "$line" <<'PY'
import re, sys
m = re.search(r'true peak ([-0-9.]+) dBTP, (\d+) clipped, DC ([-0-9.]+) dBFS, left-right ([-0-9.]+) dBFS', sys.argv[1])
peak, clipped, dc, side = float(m[1]), int(m[2]), float(m[3]), float(m[4])
fails = []
if peak > -1.0: fails.append(f"true peak {peak} dBTP is over -1 dBTP")
if clipped: fails.append(f"{clipped} clipped samples")
if side <= -150: fails.append("left and right are the same")
if dc > -60: fails.append(f"DC at {dc} dBFS")
for f in fails: print("FAIL:", f)
sys.exit(1 if fails else 0)
PY
