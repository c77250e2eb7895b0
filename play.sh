#!/usr/bin/env bash
# One command to play: installs what is missing, builds, and starts the game.
# Extra arguments go to the game (see README for the options).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
"$here/build.sh" release
bin="$here/build/release/app/steelshift"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "play: no display found; starting the game under a virtual display (Xvfb)"
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$bin" "$@"
fi
exec "$bin" "$@"
