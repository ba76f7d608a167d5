#!/usr/bin/env bash
# Renders the mix of a few scripted moments offline, as a player would hear them, at the default volumes and
# at full volumes, keeps each as a 48 kHz stereo WAV file in build/sound/, and prints its integrated loudness
# (BS.1770), true peak, clipped samples, DC and the left-right difference.
#   bash tools/sound_report.sh [SIM]      (SIM: a voltikon-sim, default build/release/app/voltikon-sim)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sim="${1:-$root/build/release/app/voltikon-sim}"
if [ ! -x "$sim" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target voltikon-sim
fi
out="$root/build/sound"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
moments=(
  "menu:$root/tests/sound/menu.vsc"
  "level0101:$root/tests/scenarios/levels/Level0101_solve.vsc"
  "level0102:$root/tests/scenarios/levels/Level0102_solve.vsc"
  "level0109:$root/tests/scenarios/levels/Level0109_solve.vsc"
  "selector:$root/tests/sound/selector.vsc"
  "gallery02:$root/tests/sound/gallery02.vsc"
  "gallery03:$root/tests/sound/gallery03.vsc"
)
printf '%-11s %-8s %7s %8s %8s %9s %9s %6s\n' moment volumes seconds LUFS dBTP clipped "DC dBFS" "L-R"
status=0
for m in "${moments[@]}"; do
  name="${m%%:*}"
  script="${m#*:}"
  for volumes in default full; do
    run="$work/$name-$volumes.vsc"
    if [ "$volumes" = full ]; then
      # Both faders at the top from the first frame; the rest of the script as it stands.
      { grep '^#!' "$script" || true
        echo "frames 1"
        echo "set MusicController.MusicController.musicVolume = 1"
        echo "set SoundController.SoundController.sfxVolume = 1"
        grep -v '^#!' "$script"; } >"$run"
    else
      cp "$script" "$run"
    fi
    wav="$out/$name-$volumes.wav"
    line="$("$sim" --run "$run" --audio-out "$wav" | grep '^audio: ')" || { echo "$name $volumes: the run failed"; status=1; continue; }
    # audio: FILE S s, L LUFS, true peak P dBTP, C clipped, DC D dBFS, left-right X dBFS
    read -r secs lufs peak clipped dc side < <(sed -E 's/^audio: [^ ]+ ([-0-9.]+) s, ([-0-9.]+) LUFS, true peak ([-0-9.]+) dBTP, ([0-9]+) clipped, DC ([-0-9.]+) dBFS, left-right ([-0-9.]+) dBFS$/\1 \2 \3 \4 \5 \6/' <<<"$line")
    printf '%-11s %-8s %7s %8s %8s %9s %9s %6s\n' "$name" "$volumes" "$secs" "$lufs" "$peak" "$clipped" "$dc" "$side"
  done
done
echo "WAV files: $out"
exit "$status"
