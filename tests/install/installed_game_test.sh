#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the launcher entry and the
# AppStream metainfo with the desktop's own validators, moves the install
# elsewhere and runs the installed program headless from another folder: it
# must find its assets beside itself, read its settings from the XDG config
# folder (with --settings first), and answer --version and --help.
# Usage: installed_game_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
app=com.steelshift.game
desktop-file-validate "$work/prefix/share/applications/$app.desktop" || fail "launcher entry"
appstreamcli validate --no-net --pedantic "$work/prefix/share/metainfo/$app.metainfo.xml" || fail "metainfo"
for size in 48 64 128 256 512; do
  [ -s "$work/prefix/share/icons/hicolor/${size}x${size}/apps/$app.png" ] || fail "icon $size"
done
[ -s "$work/prefix/share/doc/steelshift/settings.example.toml" ] || fail "example settings"

# A relocated install still finds its own assets.
mv "$work/prefix" "$work/moved"
mkdir -p "$work/elsewhere" "$work/config/steelshift"
cd "$work/elsewhere"
game="$work/moved/bin/steelshift"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
unset DISPLAY WAYLAND_DISPLAY || true

out="$("$game" --headless --scene levels --level 1 --frames 120 --fixed-dt 0.02 --verbose 2>&1)" || fail "installed run: $out"
grep -q "assets from $work/moved/share/steelshift" <<<"$out" || fail "assets not from the install: $(grep -m1 'assets from' <<<"$out")"
[ -s "$work/data/steelshift/progress.db" ] || fail "saves not under XDG_DATA_HOME"

"$game" --version | grep -Eq '^steelshift [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"
help="$("$game" --help)"
for option in --data-dir --settings --scene --level --headless --frames --fixed-dt --window --fullscreen \
              --screenshot --screenshot-scale --verbose --version; do
  grep -q -- "$option" <<<"$help" || fail "--help does not list $option"
done

# Settings come from the XDG config folder; --settings goes first.
"$game" --headless --frames 2 --settings "$work/moved/share/doc/steelshift/settings.example.toml" >/dev/null \
  || fail "the example settings file is not accepted"
printf '[window]\nwidth = "wide"\n' > "$work/config/steelshift/settings.toml"
set +e
bad="$("$game" --headless --frames 2 2>&1)"; code=$?
set -e
[ "$code" -eq 2 ] && grep -q "$work/config/steelshift/settings.toml" <<<"$bad" || fail "config-folder settings not read: $bad"
"$game" --headless --frames 2 --settings "$work/moved/share/doc/steelshift/settings.example.toml" >/dev/null \
  || fail "--settings does not come first"
echo "installed game: ok"
