#!/usr/bin/env bash
# Rebuilds every generated asset: the models and their palette, the sounds and music, then
# the scenes that use them. Deterministic: a second run changes nothing.
# Usage: tools/make_assets.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
python3 tools/make_models.py > /dev/null
python3 tools/make_sounds.py > /dev/null
python3 tools/make_ui_icons.py > /dev/null
python3 tools/make_city.py > /dev/null
python3 tools/make_selection_screens.py
python3 tools/make_startup_screens.py
python3 tools/make_story_scenes.py > /dev/null
echo "models, sounds, icons and scenes rebuilt (the menus' backdrop picture: tools/make_menu_background.sh)"
