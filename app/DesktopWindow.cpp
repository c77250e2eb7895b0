/*
 * Switches full screen on a key press and carries the window's size and mode from one run to the
 * next in a small TOML file. What remember() writes, applyRememberedWindow() reads back, so the
 * keys width, height and fullscreen must stay the same in both. File trouble shows up as a logged
 * warning when writing and as a false result when reading.
 */
#include "app/DesktopWindow.h"

#include <fstream>
#include <system_error>

#include <toml++/toml.h>

#include "app/Paths.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/render/RenderSystem.h"

namespace app {

namespace {

constexpr std::uintmax_t kLargestStateFile = 4096;

}  // namespace

std::filesystem::path windowStateFile() { return std::filesystem::path(defaultConfigDir()) / "window.toml"; }

void DesktopWindow::onInput(ss::World& world) {
  auto* input = world.service<ss::input::InputState>();
  auto* render = ss::RenderSystem::of(world);
  if (!input || !render || !render->window() || !input->keyDown(ss::input::Key::F11)) return;
  render->window()->setFullscreen(!render->window()->fullscreen());
}

void DesktopWindow::remember(ss::World& world) const {
  auto* render = ss::RenderSystem::of(world);
  ss::render::Window* window = render ? render->window() : nullptr;
  if (!window) return;
  const glm::ivec2 size = window->windowSize();
  std::error_code ec;
  std::filesystem::create_directories(stateFile_.parent_path(), ec);
  const std::filesystem::path part = stateFile_.string() + ".part";
  {
    // The inner block ends the stream's life, so the file is flushed and closed before the rename
    // moves it into place.
    std::ofstream out(part, std::ios::trunc);
    // Full screen fills the desktop; the windowed size to come back to is the one remembered before.
    toml::table state{{"fullscreen", window->fullscreen()}};
    if (!window->fullscreen()) {
      state.insert("width", size.x);
      state.insert("height", size.y);
    }
    out << "# The game's window as it was last left; delete to go back to the settings.\n" << state << "\n";
    if (!out) {
      world.log().warning("window state not kept: cannot write " + part.string());
      return;
    }
  }
  std::filesystem::rename(part, stateFile_, ec);
  if (ec) world.log().warning("window state not kept: " + stateFile_.string() + ": " + ec.message());
}

bool applyRememberedWindow(const std::filesystem::path& stateFile, Settings& settings) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(stateFile, ec)) return true;
  // Checked before parsing, so an oversized file is never read in. On an error file_size() returns
  // the largest uintmax_t, which fails the limit as well.
  if (std::filesystem::file_size(stateFile, ec) > kLargestStateFile || ec) return false;
  toml::table state;
  try {
    state = toml::parse_file(stateFile.string());
  } catch (const toml::parse_error&) {
    return false;
  }
  const auto width = state["width"].value<std::int64_t>();
  const auto height = state["height"].value<std::int64_t>();
  // The size counts only as a pair; with one or both missing, the settings keep theirs. A bad size
  // returns before fullscreen is applied, so nothing of that file is used.
  if (width && height) {
    if (*width < 160 || *height < 120 || *width > 16384 || *height > 16384) return false;
    settings.windowWidth = static_cast<int>(*width);
    settings.windowHeight = static_cast<int>(*height);
  }
  if (auto fullscreen = state["fullscreen"].value<bool>()) settings.fullscreen = *fullscreen;
  return true;
}

}  // namespace app
