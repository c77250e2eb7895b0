// steelshift: the game's program. See README.md for the options.

#include <cstdio>
#include <filesystem>

#include "app/DesktopWindow.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "platform/files/MediaLibraries.h"

int main(int argc, char** argv) {
  // SDL2_image and SDL2_ttf open on a worker while the window is made (MediaLibraries.h).
  ss::files::startLoadingMediaLibraries();
  app::Options options;
  if (auto code = app::parseOptions(argc, argv, options)) return *code;

  app::Settings settings;
  try {
    std::string file = options.settingsFile;
    if (file.empty())
      file = app::defaultSettingsFile(options.dataDir.empty() ? app::defaultDataDir() : options.dataDir);
    if (!file.empty()) app::loadSettingsFile(file, settings);
    // The window as the player last left it, unless the command line says otherwise.
    if (!options.headless && options.screenshot.empty() && options.inputScript.empty() && !options.autopilot)
      app::applyRememberedWindow(app::windowStateFile(), settings);
  } catch (const app::SettingsError& e) {
    std::fprintf(stderr, "steelshift: bad settings: %s\n", e.what());
    return 2;
  }
  if (!options.window.empty()) {
    int w = 0, h = 0;
    if (std::sscanf(options.window.c_str(), "%dx%d", &w, &h) != 2 || w < 160 || h < 120) {
      std::fprintf(stderr, "steelshift: --window wants WIDTHxHEIGHT, at least 160x120 (got \"%s\")\n",
                   options.window.c_str());
      return 2;
    }
    settings.windowWidth = w;
    settings.windowHeight = h;
  } else {
    settings.fitWindowToDisplay = true;
  }
  if (options.fullscreen) settings.fullscreen = true;

  app::Program program(std::move(options), std::move(settings));
  return program.run();
}
