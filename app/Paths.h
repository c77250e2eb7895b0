#pragma once
// Where the program finds its assets and keeps its files on a desktop:
// - assets: an installed copy beside the program (<prefix>/share/steelshift, found
//   from the program's own folder, so a relocated install works), else the source
//   tree's assets the build was made from;
// - saves, caches and logs: $XDG_DATA_HOME/steelshift (~/.local/share/steelshift);
// - settings: $XDG_CONFIG_HOME/steelshift/settings.toml (~/.config/steelshift).

#include <filesystem>
#include <string>

namespace app {

/// The asset folder (holding scenes/build.json) the program plays from.
std::filesystem::path assetDir();

/// The per-user data folder: $XDG_DATA_HOME/steelshift, else ~/.local/share/steelshift.
std::string defaultDataDir();

/// The per-user settings folder: $XDG_CONFIG_HOME/steelshift, else ~/.config/steelshift.
std::string defaultConfigDir();

/// The settings file to read when --settings names none: the config folder's
/// settings.toml, else (kept from earlier versions) <dataDir>/settings.toml; empty
/// when neither exists.
std::string defaultSettingsFile(const std::string& dataDir);

}  // namespace app
