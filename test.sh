#!/usr/bin/env bash
# One command to test: installs what is missing, builds, and runs the whole suite.
# Rendering tests need a display; without one the suite runs under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
preset="${PRESET:-ci}"
"$here/build.sh" "$preset"
cd "$here/build/$preset"
run=(ctest --output-on-failure -j "$(nproc)" --timeout 300)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
fi
exec "${run[@]}"
