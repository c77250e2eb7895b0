#!/usr/bin/env bash
# Pictures of every screen at 1280x720 for docs/screenshots and the README: the road
# from the consent screen into a level (tools/screenshots/every_screen.txt, an input
# script), a level won and a level lost by the autopilot; then the same views drawn
# twice, with the models and as grey boxes (--grey-box), in docs/screenshots/before-after.
# Needs a display or xvfb-run.
# Usage: tools/make_screenshots.sh [PROGRAM]   (default build/ci/app/steelshift)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="$(realpath "${1:-build/ci/app/steelshift}")"
out="$(pwd)/docs/screenshots"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
printf '[window]\npause_on_focus_loss = false\n' > "$tmp/settings.toml"
run() { SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$game" --window 1280x720 --fixed-dt 0.02 \
          --settings "$tmp/settings.toml" "$@"; }
script="$(pwd)/tools/screenshots/every_screen.txt"
mkdir -p "$tmp/road"
(cd "$tmp/road" && run --data-dir "$tmp/road/data" --input-script "$script")
cp "$tmp/road/"*.png "$out/"
# A level won, and a level lost at time-up (a copy of the level with eight seconds on the clock).
run --data-dir "$tmp/win" --autopilot --scene levels --level 1 --frames 9000 --screenshot "$out/win.png"
python3 - "$tmp/levels.json" <<'PY'
import json, sys
scene = json.load(open("assets/scenes/levels.json"))
for o in scene["objects"]:
    if o["name"] == "MainCamera":
        for c in o["components"]:
            if c.get("type") == "GameSetup":
                c["maxTime"] = 8.0
json.dump(scene, open(sys.argv[1], "w"))
PY
# The autopilot exits 1 for a level it could not win; the picture must still be there.
rm -f "$out/time-up.png"
run --data-dir "$tmp/lose" --autopilot --scene "$tmp/levels.json" --level 1 --frames 9000 --screenshot "$out/time-up.png" || true
[ -s "$out/time-up.png" ] || { echo "no picture of the lost level" >&2; exit 1; }
# Before and after: each view as the grey boxes the scenes had before the models, and as
# they are now. A view is a name, an input script that ends with "shot view.png", and
# the game's arguments. More views are added as one `pair` line each, with a script that
# brings the game there. The two looks of a view run side by side.
pairs="$out/before-after"
mkdir -p "$pairs"
pair() {
  local name="$1" script="$2"
  shift 2
  local pids=()
  for look in before after; do
    local dir="$tmp/pair-$name-$look"
    local grey=()
    [ "$look" = before ] && grey=(--grey-box)
    mkdir -p "$dir"
    (cd "$dir" && run --data-dir "$dir/data" --input-script "$script" "${grey[@]}" "$@") >/dev/null &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || { echo "$name: the input script failed" >&2; exit 1; }; done
  for look in before after; do cp "$tmp/pair-$name-$look/view.png" "$pairs/$name-$look.png"; done
}
views="$(pwd)/tools/screenshots"
pair level-1-start "$views/level_start.txt" --scene levels --level 1
for level in 6 11 16 21 26; do
  pair "level-$level" "$views/level_start.txt" --scene levels --level "$level"
done
pair fight "$views/fight.txt" --scene levels --level 1
pair vehicle-exploding "$views/vehicle_exploding.txt" --scene levels --level 3
pair bike-transforming "$views/transforming.txt" --scene levels --level 1
pair robot-shop "$views/robot_shop.txt" --scene robotSelection
pair gun-shop "$views/gun_shop.txt" --scene gunSelection
pair main-menu "$views/main_menu.txt" --scene main
ls -1 "$out" "$pairs"
