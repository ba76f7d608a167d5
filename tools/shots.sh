#!/usr/bin/env bash
# Pictures of the whole game as the desktop renderer draws it, for reviewing the look by eye:
#   bash tools/shots.sh [BUILD_DIR]          (default build/debug; brings its desktop game up to date first)
# Writes build/shots/: every scene on every phone and tablet shape, the win screen, cutscene and hint picture
# of every level, each level with all its lamps lit, Settings in all 13 languages, and index.html, one contact
# sheet that shows them side by side. Runs without a display (SDL's offscreen driver, Mesa's llvmpipe).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
command -v python3 > /dev/null || {
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -qq python3
}
build="${1:-build/debug}"
preset="$(basename "$build")"
[[ -f "$build/CMakeCache.txt" ]] || cmake --preset "$preset"
# Always brought up to date: pictures of an older build would review code that is gone.
cmake --build --preset "$preset" --target voltikon
bin="$build/app/voltikon"
out="build/shots"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export MESA_SHADER_CACHE_DIR="$work/mesa-cache"

# The last three: a tablet held upright, and landscape browser tabs.
shapes=(540x960 1080x1920 1080x2160 1080x2340 1080x2400 540x1200 720x1600 1440x3200 1536x2048 820x1180 1180x820 915x412)
mapfile -t scenes < <(ls content/scenes | sed -n 's/\.json$//p' | grep -v '^Test')
mapfile -t levels < <(printf '%s\n' "${scenes[@]}" | grep '^Level[0-9]')
langs=(en de fr es it hu sk pl tr gr pt nl ru)

# shot NAME SCENE SCREEN SCRIPT [LANG]: one picture after the script, from a fresh data folder.
failed=0
shot() {
  local data="$work/data-$1"
  if ! "$bin" --scene "$2" --screen "$3" --run "$4" --quit-after --screenshot "$out/$1.png" --data-dir "$data" \
    --lang "${5:-en}" > "$work/log" 2>&1 || [[ ! -s "$out/$1.png" ]]; then
    echo "shots: $1 failed: $(tail -n 3 "$work/log")" >&2
    failed=$((failed + 1))
  fi
  rm -rf "$data"
}

printf 'wait 1.5\n' > "$work/still.vsc"
for scene in "${scenes[@]}"; do
  for shape in "${shapes[@]}"; do
    shot "scene-$scene-$shape" "$scene" "$shape" "$work/still.vsc"
  done
done
for lang in "${langs[@]}"; do
  shot "settings-$lang" Settings 1080x1920 "$work/still.vsc" "$lang"
done
printf 'wait 0.5\nset LevelController.LevelFinished.finished = true\nwait 1.5\n' > "$work/win.vsc"
printf 'wait 0.5\nset LevelController.LevelFinished.finished = true\nwait 6\n' > "$work/cutscene.vsc"
printf 'wait 0.2\nset UIScripts.UIScripts.timerStart = -95\nwait 1\ntap inGameGUI/Canvas/HintButton\nwait 1\n' \
  > "$work/hint.vsc"
for level in "${levels[@]}"; do
  shot "win-$level" "$level" 1080x1920 "$work/win.vsc"
  shot "cutscene-$level" "$level" 1080x1920 "$work/cutscene.vsc"
  shot "hint-$level" "$level" 1080x1920 "$work/hint.vsc"
  # Every lamp of the level lit: the lamps are the scene's Led prefabs. The level's script is stopped first,
  # or its rule (a running light, a score) would put them back at once.
  python3 - "$level" > "$work/lit.vsc" << 'EOF'
import json, re, sys
text = open("content/scenes/%s.json" % sys.argv[1]).read()
print("wait 0.3")
print("set LevelController.%sController.enabled = false" % sys.argv[1])
def walk(o):
    if isinstance(o, dict):
        if re.fullmatch(r"Led\d+", o.get("prefab", "")):
            print("set %s.%sController.phase = true" % (o.get("name", o["prefab"]), o["prefab"]))
        for v in o.values(): walk(v)
    elif isinstance(o, list):
        for v in o: walk(v)
walk(json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M)))
print("wait 0.3")
EOF
  shot "lit-$level" "$level" 1080x1920 "$work/lit.vsc"
done

# The contact sheet: one row per scene across the shapes, then the other pictures by kind.
python3 - "$out" "${shapes[*]}" << 'EOF'
import os, sys
out, shapes = sys.argv[1], sys.argv[2].split()
files = sorted(f for f in os.listdir(out) if f.endswith(".png"))
scenes = sorted({f[len("scene-"):].rsplit("-", 1)[0] for f in files if f.startswith("scene-")})
h = ["<!doctype html><meta charset=utf-8><title>Voltikon shots</title>",
     "<style>body{background:#222;color:#ddd;font:14px sans-serif}img{height:320px;margin:2px}"
     "figure{display:inline-block;margin:4px}figcaption{text-align:center}</style>",
     "<h1>Voltikon shots</h1><h2>Scenes on every shape</h2>"]
def fig(f):
    return "<figure><a href='%s'><img src='%s' loading=lazy></a><figcaption>%s</figcaption></figure>" % (f, f, f[:-4])
for s in scenes:
    h.append("<h3>%s</h3><div>" % s + "".join(fig("scene-%s-%s.png" % (s, sh)) for sh in shapes
                                            if "scene-%s-%s.png" % (s, sh) in files) + "</div>")
for kind, title in [("win-", "Win screens"), ("cutscene-", "Cutscenes"), ("hint-", "Hint pictures"),
                    ("lit-", "Levels with their lamps lit"), ("settings-", "Settings in every language")]:
    h.append("<h2>%s</h2><div>" % title + "".join(fig(f) for f in files if f.startswith(kind)) + "</div>")
open(os.path.join(out, "index.html"), "w").write("\n".join(h) + "\n")
print("shots: %d pictures, contact sheet %s" % (len(files), os.path.join(out, "index.html")))
EOF
if ((failed)); then
  echo "shots: $failed pictures failed" >&2
  exit 1
fi
