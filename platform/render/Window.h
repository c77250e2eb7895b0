#pragma once

#include "platform/render/Shaders.h"

#include <glm/glm.hpp>

#include <string>

struct SDL_Window;

namespace ss::render {

struct WindowSettings {
  std::string title = "Steelshift";
  int width = 1280;  ///< Screen coordinates (logical pixels).
  int height = 720;
  bool fullscreen = false;  ///< Desktop-size borderless fullscreen.
  bool vsync = true;        ///< Asked for; see Window::vsyncOn() for what the driver gave.
  bool resizable = true;
  bool hidden = false;  ///< No visible window (still renders into its back buffer).
  /// Ask for OpenGL ES 3.0 only (what Android gives), never desktop core.
  bool gles = false;
  /// Shrink width x height to the first display's usable area when larger (keeping it at
  /// least 160 x 120), so a window never opens partly off screen.
  bool fitToDisplay = false;
};

/// An SDL2 window with a current OpenGL context: 3.3 core on desktop, OpenGL ES 3.0 when core
/// is refused or when the settings ask for it (WindowSettings::gles). Starts the SDL video subsystem and stops it when
/// destroyed.
class Window {
 public:
  /// Opens the window; throws std::runtime_error with SDL's reason when there is no display
  /// or no suitable GL context.
  explicit Window(const WindowSettings& settings = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Size of the GL drawable in pixels (can exceed windowSize() on high-DPI screens).
  [[nodiscard]] glm::ivec2 drawableSize() const;
  /// Size of the window in screen coordinates.
  [[nodiscard]] glm::ivec2 windowSize() const;
  /// Shows the back buffer.
  void swap();
  /// Switches between windowed and desktop fullscreen.
  void setFullscreen(bool fullscreen);
  [[nodiscard]] bool fullscreen() const { return fullscreen_; }
  /// Whether the driver accepted a swap interval of 1.
  [[nodiscard]] bool vsyncOn() const { return vsyncOn_; }
  /// Shader dialect of the created context (decides the shader version line).
  [[nodiscard]] ShaderDialect dialect() const { return dialect_; }
  /// GL_RENDERER and GL_VERSION strings, for logs.
  [[nodiscard]] std::string glDescription() const;
  [[nodiscard]] SDL_Window* handle() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  ShaderDialect dialect_ = ShaderDialect::DesktopCore33;
  bool vsyncOn_ = false;
  bool fullscreen_ = false;
};

}  // namespace ss::render
