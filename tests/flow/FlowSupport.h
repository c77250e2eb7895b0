#pragma once
// Helpers of the tests that run the steelshift program from the outside: running it
// with arguments and reading its output, and reading the pictures it saves.

#include <SDL2/SDL.h>

#include <filesystem>
#include <string>

#include <glm/glm.hpp>

namespace ss::testing {

struct GameRun {
  int exitCode;
  std::string output;  ///< stdout and stderr together
};

/// Runs the program with `args` and the data folder `dataDir`, in the folder `workDir`
/// (the current one when empty), capturing its output. Without `display` it runs with no
/// display at all, as a headless run must be able to.
GameRun runProgram(const std::string& args, const std::filesystem::path& dataDir, bool display = false,
                   const std::filesystem::path& workDir = {});

/// A saved picture, converted to ARGB8888.
struct Picture {
  SDL_Surface* surface = nullptr;
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() {
    if (surface) SDL_FreeSurface(surface);
  }
  int width() const { return surface->w; }
  int height() const { return surface->h; }
  /// The colour at pixel (x, y), each channel 0..1.
  glm::vec3 at(int x, int y) const;
  /// The mean colour of the rectangle [x0, x1) x [y0, y1).
  glm::vec3 mean(int x0, int y0, int x1, int y1) const;
};

/// Loads a PNG; false (and the picture empty) when it cannot be read.
bool loadPicture(Picture& p, const std::string& png);

}  // namespace ss::testing
