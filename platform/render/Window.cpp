/*
 * Opens an SDL window with an OpenGL context and owns both until destruction. The constructor
 * starts SDL video, fits the size, tries desktop core unless ES was asked for, then falls back to
 * ES, and records the dialect that shaders must be compiled for. The context is made current
 * there, which the later GL calls rely on.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>

namespace ss::render {
namespace {

SDL_Window* createWithContext(const WindowSettings& settings, int profile, int major, int minor,
                              SDL_GLContext& context) {
  // Clears what an earlier attempt set. The attributes must be in place before SDL_CreateWindow,
  // which picks the window's pixel format from them.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settings.width, settings.height, flags);
  if (window == nullptr) return nullptr;
  context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    // Leaves nothing open on failure, so the next attempt can create a fresh window with other
    // attributes.
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return window;
}

/// The settings with the size shrunk to the first display's usable area, when asked and
/// when the display is known (SDL reports no bounds on some headless drivers).
WindowSettings fitToDisplay(const WindowSettings& settings) {
  WindowSettings fitted = settings;
  SDL_Rect usable{};
  if (!settings.fitToDisplay || settings.fullscreen || SDL_GetDisplayUsableBounds(0, &usable) != 0) return fitted;
  // Each side shrinks alone, so the aspect ratio can change: 1280 x 720 on a usable 1024 x 700
  // becomes 1024 x 700. A usable side below the minimum leaves the requested size.
  if (usable.w >= 160 && fitted.width > usable.w) fitted.width = usable.w;
  if (usable.h >= 120 && fitted.height > usable.h) fitted.height = usable.h;
  return fitted;
}

}  // namespace

Window::Window(const WindowSettings& settings) : fullscreen_(settings.fullscreen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  // Comes after the video start, since the display bounds are not available before it.
  const WindowSettings fitted = fitToDisplay(settings);
  SDL_GLContext context = nullptr;
  if (!settings.gles) window_ = createWithContext(fitted, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, context);
  if (window_ == nullptr) {
    window_ = createWithContext(fitted, SDL_GL_CONTEXT_PROFILE_ES, 3, 0, context);
    dialect_ = ShaderDialect::Gles30;
  }
  if (window_ == nullptr) {
    // Copied before shutting video down, as SDL may overwrite its error text. The destructor does
    // not run when a constructor throws, so the subsystem is stopped here.
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(std::string("cannot open a window with ") +
                             (settings.gles ? "OpenGL ES 3.0: " : "OpenGL 3.3 core or OpenGL ES 3.0: ") + reason);
  }
  context_ = context;
  SDL_GL_MakeCurrent(window_, context);
  // Needs the context to be current, as the swap interval applies to that one.
  vsyncOn_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
}

// Releases in reverse order of creation: context, window, then the video subsystem.
Window::~Window() {
  if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::windowSize() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::setFullscreen(bool fullscreen) {
  // The flag follows only a successful switch, so fullscreen() keeps the old state when SDL
  // refuses.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = fullscreen;
}

// glGetString returns null on an error, such as when no context is current; "?" then stands in.
std::string Window::glDescription() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + " / " + std::string(version ? version : "?");
}

}  // namespace ss::render
