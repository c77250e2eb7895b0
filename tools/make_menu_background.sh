#!/usr/bin/env bash
# Makes the menus' backdrops from the game's own city, as the game itself draws it (the
# gameplay scene of a dusk level without its UI and mini-map), scaled down with ffmpeg:
#   assets/ui/menu_background.png  the street with the player's robot, behind the main menu
#                                  and the flat screens;
#   assets/ui/shop_background.png  the same street empty, standing far behind the shops'
#                                  3D views so that their own robot or guns are the only
#                                  ones in front of the city.
# Rendering is not byte-exact across drivers, so the pictures are committed.
# Usage: tools/make_menu_background.sh [PROGRAM]   (default build/ci/app/steelshift)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="${1:-build/ci/app/steelshift}"
shot="$(mktemp --suffix .png)"
trap 'rm -f "$shot"' EXIT
mkdir -p assets/ui
render() {  # render OUT "HIDDEN OBJECTS"
  # Level 7: the market at dusk, from its second spawn point.
  FRAMES=40 tools/render_scene.sh "$game" assets/scenes/levels.json "$shot" "$2" --level 7
  ffmpeg -v error -y -i "$shot" -vf "scale=960:540:flags=lanczos" -pix_fmt rgb24 "$1"
  echo "$1: $(stat -c %s "$1") bytes"
}
render assets/ui/menu_background.png "Canvas MiniMapCamera"
render assets/ui/shop_background.png "Canvas MiniMapCamera Player FightHud"
