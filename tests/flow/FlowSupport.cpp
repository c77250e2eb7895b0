/*
 * Runs the game through a shell pipe, blocking until its output ends, and turns the wait status
 * into an exit code. Separately, decodes an image into a 32-bit surface that Picture owns and
 * frees. The pixel readers work straight on that surface, so loadPicture must have succeeded
 * before they are called.
 */
#include "tests/flow/FlowSupport.h"

#include <SDL2/SDL_image.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace ss::testing {

GameRun runProgram(const std::string& args, const std::filesystem::path& dataDir, bool display,
                   const std::filesystem::path& workDir) {
  std::string cmd;
  if (!workDir.empty()) cmd += "cd '" + workDir.string() + "' && ";
  if (!display) cmd += "env -u DISPLAY -u WAYLAND_DISPLAY ";
  cmd += std::string(STEELSHIFT_PROGRAM) + " --data-dir '" + dataDir.string() + "' " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return {-1, "popen failed"};
  std::string out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  const int status = pclose(pipe);
  // A shell that did not exit normally has no exit code, so the result is -1, with the output read
  // so far kept.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

glm::vec3 Picture::at(int x, int y) const {
  Uint8 r, g, b;
  // Rows are pitch bytes apart, which can be more than width * 4.
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * 4), surface->format, &r, &g, &b);
  return glm::vec3(r, g, b) / 255.0f;
}

glm::vec3 Picture::mean(int x0, int y0, int x1, int y1) const {
  glm::vec3 sum(0.0f);
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) sum += at(x, y);
  // An empty rectangle gives black instead of dividing by zero.
  return n > 0 ? sum / static_cast<float>(n) : sum;
}

bool loadPicture(Picture& p, const std::string& png) {
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return false;
  p.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return p.surface != nullptr;
}

}  // namespace ss::testing
