#!/usr/bin/env bash
# Makes the menus' backdrop (assets/ui/menu_background.png) from the game's own city: the
# gameplay scene of a dusk level without its UI, as the game itself draws it, scaled down
# with ffmpeg. Rendering is not byte-exact across drivers, so the picture is committed.
# Usage: tools/make_menu_background.sh [PROGRAM]   (default build/ci/app/steelshift)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="${1:-build/ci/app/steelshift}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/city.json" <<'PY'
import json, sys
scene = json.load(open("assets/scenes/levels.json"))
for o in scene["objects"]:
    if o.get("name") == "Canvas":
        o["active"] = False  # the city alone; the level's references to its UI still resolve
    if o.get("name") == "MiniMapCamera":
        o["active"] = False
json.dump(scene, open(sys.argv[1], "w"))
PY
# Level 7: the market at dusk, from its second spawn point.
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene "$tmp/city.json" --level 7 --frames 40 \
  --fixed-dt 0.02 --window 1280x720 --data-dir "$tmp/data" --screenshot "$tmp/shot.png" > /dev/null
mkdir -p assets/ui
ffmpeg -v error -y -i "$tmp/shot.png" -vf "scale=960:540:flags=lanczos" -pix_fmt rgb24 assets/ui/menu_background.png
echo "assets/ui/menu_background.png: $(stat -c %s assets/ui/menu_background.png) bytes"
