#pragma once
// The desktop window as players expect it: F11 switches full screen on and off,
// and the window's size and full-screen state are remembered between runs in
// <config dir>/window.toml, read before the command line (which wins).

#include <filesystem>

#include "app/Settings.h"
#include "platform/core/EngineSystem.h"

namespace app {

class DesktopWindow : public ss::EngineSystem {
 public:
  /// `stateFile` is where the window's state is kept (written by remember()).
  explicit DesktopWindow(std::filesystem::path stateFile) : stateFile_(std::move(stateFile)) {}

  /// F11 toggles full screen.
  void onInput(ss::World& world) override;
  /// Writes the window's current size and full-screen state to the state file (at exit).
  /// Does nothing without a window. A file that cannot be written is logged and skipped.
  void remember(ss::World& world) const;

 private:
  std::filesystem::path stateFile_;
};

/// The window state file under the config folder.
std::filesystem::path windowStateFile();

/// Applies a remembered window state (width, height, fullscreen) from `stateFile` over
/// `settings`. A missing file changes nothing; a damaged one is ignored (it is only a
/// convenience) and false is returned.
bool applyRememberedWindow(const std::filesystem::path& stateFile, Settings& settings);

}  // namespace app
