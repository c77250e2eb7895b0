#pragma once
// The program: picks backends, builds the engine and the game's services, loads
// the first scene and runs the frame loop.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

namespace ss::render {
class PicturesAhead;
}

namespace app {
class Autopilot;
class InputScriptPlayer;
}  // namespace app

namespace app {

class DesktopWindow;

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
  /// The progress store's log lines while it opens on a worker: held until release(), then
  /// written to the log in order (after release, as they come, on the thread that uses the store).
  class HeldStoreLines {
   public:
    explicit HeldStoreLines(ss::Log& log) : log_(log) {}
    void write(ss::PreferenceStore::Severity severity, const std::string& line);
    void release();

   private:
    ss::Log& log_;
    std::mutex mutex_;
    bool released_ = false;
    std::vector<std::pair<ss::PreferenceStore::Severity, std::string>> held_;
  };

  void setUpServices();
  void setUpSystems();
  void setUpPlayers();
  /// Before each frame with --fixed-dt: lets the background scene reads and the video decoder
  /// catch up, so every run of the same inputs sees the same frames.
  void settleWorkers();
  /// What --scene names: a scene file (`file`), a build index (none given: index 0) or a
  /// scene by name.
  struct FirstScene {
    std::string file;
    std::optional<int> index;
    std::string name;
  };
  FirstScene firstScene() const;
  /// Starts reading the first scene's file on a worker before the window is made, and
  /// decoding the pictures it names once it is parsed.
  void readFirstSceneAhead();
  /// Logs an error line for SDL2_image or SDL2_ttf when its library could not be opened.
  void reportMissingMediaLibraries();
  /// Logs, once a window has shown its first frame, how long that took from the launch.
  void logFirstFrame();

  /// F11 and the remembered window; null without a visible window.
  DesktopWindow* desktopWindow_ = nullptr;
  Options options_;
  Settings settings_;
  std::unique_ptr<ss::World> world_;
  std::unique_ptr<InputScriptPlayer> script_;
  std::unique_ptr<Autopilot> autopilot_;
  std::string startError_;
  /// The first scene's pictures, decoded while the window is made; the renderer takes them.
  std::shared_ptr<ss::render::PicturesAhead> pictures_;
};

}  // namespace app
