#pragma once
// Command-line options of the steelshift program.

#include <optional>
#include <string>

namespace app {

struct Options {
  std::string dataDir;           // --data-dir: saves and caches (default: XDG data folder)
  std::string settingsFile;      // --settings FILE
  std::string scene;             // --scene NAME|INDEX|FILE.json (default: build index 0)
  std::optional<int> level;      // --level N: the level to play (sets the chosen level first)
  bool headless = false;         // --headless: no window, no sound, null backends
  std::optional<int> frames;     // --frames N: stop after N frames
  std::optional<float> fixedDt;  // --fixed-dt SECONDS: every frame lasts exactly this long
  std::string window;            // --window WxH
  bool fullscreen = false;       // --fullscreen
  bool gles = false;             // --gles: an OpenGL ES 3.0 context, as on Android
  bool greyBox = false;          // --grey-box: models drawn as plain grey boxes
  std::string screenshot;        // --screenshot FILE: with --frames N, save frame N as PNG
  int screenshotScale = 1;       // --screenshot-scale 1|2
  bool verbose = false;          // --verbose: echo every log line, not only warnings and errors
  std::string inputScript;       // --input-script FILE: timed inputs replayed into the game
  bool autopilot = false;        // --autopilot: the scripted player plays
  std::string autopilotLevels;   // --autopilot-levels A-B: through the menus, levels A to B
  unsigned seed = 1;             // --seed N: seeds the autopilot's own choices

  /// Set by the program when the input script saves pictures: a window is needed to draw them.
  bool scriptTakesShots = false;
  /// Whether some frame is to be saved as a picture (--screenshot or a script's "shot").
  bool wantsScreenshots() const { return !screenshot.empty() || scriptTakesShots; }
};

/// Parses argv; on --help or a bad option prints to stdout/stderr and returns the exit code.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace app
