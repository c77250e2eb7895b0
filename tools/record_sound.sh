#!/usr/bin/env bash
# Records what the game plays through the real mixer (SDL2_mixer on SDL's disk audio
# driver, which writes the mixed output to a file at the pace of a real device) on the
# sound tour tools/sound/tour.txt, in a window on a virtual display, then measures the
# recording with tools/sound_tour.py: the menu music, the level's music, the robot's
# steps from its side, the engine's pitch with the bike's speed. About a minute.
# Usage: tools/record_sound.sh [PROGRAM] [RECORDING.raw]   (after a build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
program="${1:-build/ci/app/steelshift}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
recording="${2:-$work/tour.raw}"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$recording" \
  xvfb-run -a -s "-screen 0 1280x720x24" \
  "$program" --data-dir "$work/data" --scene main --window 640x360 --input-script tools/sound/tour.txt \
  2> >(grep -v "disk i/o audio driver\|Writing to file" >&2)
python3 tools/sound_tour.py "$recording"
