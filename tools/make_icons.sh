#!/usr/bin/env bash
# Makes the launcher icons (packaging/icons/<size>.png) from the game's own art:
# the robot on its stand in the robot selection scene, rendered by the game
# itself without the scene's UI, cropped square and scaled with ffmpeg.
# Usage: tools/make_icons.sh [PROGRAM]   (default build/ci/app/steelshift)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="${1:-build/ci/app/steelshift}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/icon.json" <<'PY'
import json, sys
scene = json.load(open("assets/scenes/robotSelection.json"))
for o in scene["objects"]:
    if o.get("name") == "Canvas":
        o["active"] = False  # the robot alone; the screen's references to its buttons still resolve
json.dump(scene, open(sys.argv[1], "w"))
PY
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene "$tmp/icon.json" --frames 30 --fixed-dt 0.02 \
  --window 1280x720 --data-dir "$tmp/data" --screenshot "$tmp/shot.png"
for size in 48 64 128 256 512; do
  ffmpeg -v error -y -i "$tmp/shot.png" -vf "crop=400:400:326:228,scale=$size:$size:flags=lanczos" \
    "packaging/icons/$size.png"
done
echo "icons written to packaging/icons"
