/*
 * Turns the command line into an Options value and tells the caller whether to go on. CLI11 fills
 * the fields and checks each option alone; the tests after the parse then refuse combinations of
 * options that do not fit together, stopping at the first one that fails. An empty result means go
 * on, while a number, even the 0 after --help, is the program's exit code.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include "app/Autopilot.h"

namespace app {

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"Steelshift: a robot that turns into a motorbike, fighting in a city."};
  cli.set_version_flag("--version", "steelshift " STEELSHIFT_VERSION);
  // --help shows what each option is when it is not given.
  cli.option_defaults()->always_capture_default();
  // default_str() changes only the help text and stores nothing: without the option dataDir stays
  // empty, and Program then takes defaultDataDir(). The same holds for --scene, where an empty
  // name becomes build index 0.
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
  // Without the option frames stays unset, which the --screenshot test below relies on; zero and
  // negative counts are refused here.
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(CLI::PositiveNumber)
      ->default_str("run until quit");
  cli.add_option("--fixed-dt", o.fixedDt, "Every frame lasts exactly this many seconds")
      ->check(CLI::Range(0.0001f, 1.0f))
      ->default_str("real time");
  cli.add_option("--window", o.window, "Window size, WIDTHxHEIGHT")->default_str("1280x720, or the settings file's");
  cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen (default: off, or the settings file's)");
  cli.add_flag("--grey-box", o.greyBox,
               "Draw every model as the plain grey box around it, as before the models (default: off, or the "
               "settings file's)");
  cli.add_flag("--gles", o.gles, "Draw with OpenGL ES 3.0, as on Android (default: desktop OpenGL 3.3 core)");
  cli.add_option("--screenshot", o.screenshot, "With --frames N: save frame N to this PNG file and exit")
      ->default_str("none");
  cli.add_option("--screenshot-scale", o.screenshotScale, "Screenshot size: 1 or 2 times the window")
      ->check(CLI::IsMember({1, 2}));
  cli.add_flag("--verbose", o.verbose, "Print every log line, not only warnings and errors (default: off)");
  cli.add_option("--input-script", o.inputScript, "Replay the timed inputs of this file (see README)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--autopilot", o.autopilot, "The scripted player plays, through the same inputs as a person");
  cli.add_option("--autopilot-levels", o.autopilotLevels,
                 "With --autopilot from the menus: play levels A to B (\"A-B\")");
  cli.add_option("--seed", o.seed, "Seed of the autopilot's own choices (runs with --fixed-dt repeat exactly)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version also arrive here as exceptions; exit() prints their text or the error,
    // and gives 0 for these two and non-zero for a real mistake.
    return cli.exit(e);
  }
  if (!o.screenshot.empty() && !o.frames) {
    std::fprintf(stderr, "--screenshot needs --frames N (the frame to capture)\n");
    return 2;
  }
  if (!o.inputScript.empty() && o.autopilot) {
    std::fprintf(stderr, "--input-script and --autopilot cannot be used together\n");
    return 2;
  }
  if (!o.autopilotLevels.empty()) {
    int first = 0, last = 0;
    if (!o.autopilot) {
      std::fprintf(stderr, "--autopilot-levels needs --autopilot\n");
      return 2;
    }
    // The parsed bounds are dropped, as only validity matters here: Program parses the text again
    // and ignores the result, so a bad range must be stopped at this point.
    if (!parseLevelRange(o.autopilotLevels, first, last)) {
      std::fprintf(stderr, "--autopilot-levels wants A-B with 1 <= A <= B <= 30 (got \"%s\")\n",
                   o.autopilotLevels.c_str());
      return 2;
    }
  }
  if (!o.screenshot.empty() && o.headless) {
    std::fprintf(stderr, "--screenshot needs a display; it cannot be used with --headless\n");
    return 2;
  }
  return std::nullopt;
}

}  // namespace app
