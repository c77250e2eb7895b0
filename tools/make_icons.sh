#!/usr/bin/env bash
# Makes the launcher icons (packaging/icons/<size>.png) from the game's own art:
# the robot on its stand in the robot selection scene, rendered by the game
# itself without the scene's UI, cropped square and scaled with ffmpeg.
# Usage: tools/make_icons.sh [PROGRAM]   (default build/ci/app/steelshift)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game="${1:-build/ci/app/steelshift}"
shot="$(mktemp --suffix .png)"
trap 'rm -f "$shot"' EXIT
tools/render_scene.sh "$game" assets/scenes/robotSelection.json "$shot" "Canvas"
for size in 48 64 128 256 512; do
  ffmpeg -v error -y -i "$shot" -vf "crop=400:400:326:228,scale=$size:$size:flags=lanczos" \
    "packaging/icons/$size.png"
done
echo "icons written to packaging/icons"
