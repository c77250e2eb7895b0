#!/usr/bin/env bash
# Renders a shipped scene as the game itself draws it, with some of its top-level objects
# switched off (its UI, say: the scene's references to them still resolve), and saves the
# frame as a PNG. For the committed pictures made from the game's own art.
# Usage: [FRAMES=30] tools/render_scene.sh PROGRAM SCENE.json OUT.png "Object1 Object2" [GAME ARGS...]
set -euo pipefail
game="$1" scene="$2" out="$3" hidden="$4"
shift 4
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 - "$scene" "$tmp/scene.json" "$hidden" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
hidden = set(sys.argv[3].split())
for o in scene["objects"]:
    if o.get("name") in hidden:
        o["active"] = False
json.dump(scene, open(sys.argv[2], "w"))
PY
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene "$tmp/scene.json" --frames "${FRAMES:-30}" --fixed-dt 0.02 \
  --window 1280x720 --data-dir "$tmp/data" --screenshot "$out" "$@" > /dev/null
