#pragma once
// The program: picks backends, builds the engine and the game's services, loads
// the first scene and runs the frame loop.

#include <memory>

#include "app/Options.h"
#include "app/Settings.h"
#include "platform/core/World.h"

namespace app {

class Program {
 public:
  Program(Options options, Settings settings);
  ~Program();
  /// Runs until the game quits, the window closes or --frames is reached. Returns the exit code.
  int run();

 private:
  void setUpServices();
  void setUpSystems();
  bool loadFirstScene();

  Options options_;
  Settings settings_;
  std::unique_ptr<ss::World> world_;
};

/// The per-user data folder: $XDG_DATA_HOME/steelshift, else ~/.local/share/steelshift.
std::string defaultDataDir();

}  // namespace app
