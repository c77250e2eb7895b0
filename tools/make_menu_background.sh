#!/usr/bin/env bash
# Makes the menus' backdrop (assets/ui/menu_background.png) from the game's own city: the
# gameplay scene of a dusk level without its UI and mini-map, as the game itself draws it,
# scaled down with ffmpeg. Rendering is not byte-exact across drivers, so the picture is
# committed.
# Usage: tools/make_menu_background.sh [PROGRAM]   (default build/ci/app/steelshift)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="${1:-build/ci/app/steelshift}"
shot="$(mktemp --suffix .png)"
trap 'rm -f "$shot"' EXIT
# Level 7: the market at dusk, from its second spawn point.
FRAMES=40 tools/render_scene.sh "$game" assets/scenes/levels.json "$shot" "Canvas MiniMapCamera" --level 7
mkdir -p assets/ui
ffmpeg -v error -y -i "$shot" -vf "scale=960:540:flags=lanczos" -pix_fmt rgb24 assets/ui/menu_background.png
echo "assets/ui/menu_background.png: $(stat -c %s assets/ui/menu_background.png) bytes"
