/*
 * Works out the asset, data and settings locations from the program's folder, the environment and
 * which files exist; it creates nothing, and a file check that fails counts as "not there" instead
 * of throwing.
 */
#include "app/Paths.h"

#include <cstdlib>
#include <system_error>

#include <SDL.h>

namespace app {

namespace {

std::string xdgFolder(const char* variable, const char* fallbackUnderHome) {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv(variable); xdg && *xdg) return std::string(xdg) + "/steelshift";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/" + fallbackUnderHome + "/steelshift";
  // With neither variable usable, the folder is relative to the working directory.
  return ".steelshift";
}

bool holdsAssets(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "scenes" / "build.json", ec);
}

}  // namespace

std::filesystem::path assetDir() {
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path programDir(base);
    SDL_free(base);
    // SDL's path ends in a separator, which the first parent_path() merely strips: /opt/game/bin/
    // becomes /opt/game/bin, then /opt/game.
    const std::filesystem::path installed = programDir.parent_path().parent_path() / "share" / "steelshift";
    if (holdsAssets(installed)) return installed.lexically_normal();
  }
  return STEELSHIFT_ASSET_DIR;
}

std::string defaultDataDir() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string defaultConfigDir() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string defaultSettingsFile(const std::string& dataDir) {
  std::error_code ec;
  for (const std::filesystem::path& candidate :
       {std::filesystem::path(defaultConfigDir()) / "settings.toml", std::filesystem::path(dataDir) / "settings.toml"})
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  return {};
}

}  // namespace app
