// The least a windowed start can cost: SDL's video, a 1280x720 window with an OpenGL 3.3
// core context (OpenGL ES 3.0 when core is refused, as the game does), one cleared frame
// shown, then out; it prints how long that took from the launch, as the game logs it. bench/app/startup.py times the
// game's start to its first main-menu frame against this.

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "platform/core/ProcessTime.h"

namespace {

SDL_Window* openWindow(int profile, int major, int minor, SDL_GLContext& context) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (window == nullptr) return nullptr;
  context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return window;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GLContext context = nullptr;
  SDL_Window* window = openWindow(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, context);
  if (window == nullptr) window = openWindow(SDL_GL_CONTEXT_PROFILE_ES, 3, 0, context);
  if (window == nullptr) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  glFinish();
  if (const auto ms = ss::millisecondsSinceProcessStart())
    std::printf("first frame shown %ld ms after the start\n", static_cast<long>(*ms));
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
