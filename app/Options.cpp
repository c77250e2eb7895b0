#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"Steelshift: a robot that turns into a motorbike, fighting in a city."};
  cli.set_version_flag("--version", "steelshift " STEELSHIFT_VERSION);
  // --help shows what each option is when it is not given.
  cli.option_defaults()->always_capture_default();
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress and caches")
      ->default_str("$XDG_DATA_HOME/steelshift");
  cli.add_option("--settings", o.settingsFile, "Settings file (TOML)")
      ->check(CLI::ExistingFile)
      ->default_str("$XDG_CONFIG_HOME/steelshift/settings.toml");
  cli.add_option("--scene", o.scene, "Scene to start: a name, a build index or a scene file")->default_str("0");
  cli.add_option("--level", o.level, "Level to play, 1-30 (chosen before the scene loads)")
      ->check(CLI::Range(0, 99))
      ->default_str("as chosen on the menus");
  cli.add_flag("--headless", o.headless, "No window and no sound (default: off)");
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(CLI::PositiveNumber)
      ->default_str("run until quit");
  cli.add_option("--fixed-dt", o.fixedDt, "Every frame lasts exactly this many seconds")
      ->check(CLI::Range(0.0001f, 1.0f))
      ->default_str("real time");
  cli.add_option("--window", o.window, "Window size, WIDTHxHEIGHT")->default_str("1280x720, or the settings file's");
  cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen (default: off, or the settings file's)");
  cli.add_flag("--gles", o.gles, "Draw with OpenGL ES 3.0, as on Android (default: desktop OpenGL 3.3 core)");
  cli.add_option("--screenshot", o.screenshot, "With --frames N: save frame N to this PNG file and exit")
      ->default_str("none");
  cli.add_option("--screenshot-scale", o.screenshotScale, "Screenshot size: 1 or 2 times the window")
      ->check(CLI::IsMember({1, 2}));
  cli.add_flag("--verbose", o.verbose, "Print every log line, not only warnings and errors (default: off)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (!o.screenshot.empty() && !o.frames) {
    std::fprintf(stderr, "--screenshot needs --frames N (the frame to capture)\n");
    return 2;
  }
  if (!o.screenshot.empty() && o.headless) {
    std::fprintf(stderr, "--screenshot needs a display; it cannot be used with --headless\n");
    return 2;
  }
  return std::nullopt;
}

}  // namespace app
