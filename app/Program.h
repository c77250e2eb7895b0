#pragma once
// The program: picks backends, builds the engine and the game's services, loads
// the first scene and runs the frame loop.

#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Settings.h"
#include "platform/core/World.h"

namespace app {
class Autopilot;
class InputScriptPlayer;
}

namespace app {

class Program {
 public:
  Program(Options options, Settings settings);
  ~Program();
  /// Runs until the game quits, the window closes or --frames is reached. Returns the exit code.
  int run();
  /// Loads the first scene (the build list, --level, --scene); false, with a message on stderr,
  /// when it cannot. run() calls it; whole-game tests call it and then step the world themselves.
  bool loadFirstScene();
  ss::World& world() { return *world_; }

 private:
  void setUpServices();
  void setUpSystems();
  void setUpPlayers();
  /// Before each frame with --fixed-dt: lets the background scene reads and the video decoder
  /// catch up, so every run of the same inputs sees the same frames.
  void settleWorkers();

  Options options_;
  Settings settings_;
  std::unique_ptr<ss::World> world_;
  std::unique_ptr<InputScriptPlayer> script_;
  std::unique_ptr<Autopilot> autopilot_;
  std::string startError_;
};

/// The per-user data folder: $XDG_DATA_HOME/steelshift, else ~/.local/share/steelshift.
std::string defaultDataDir();

}  // namespace app
