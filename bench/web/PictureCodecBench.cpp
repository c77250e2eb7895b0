// Cost of the picture codecs the promotion feeds use: decoding a downloaded or
// cached picture of a given side, writing it as a JPEG cache file, and refusing
// a picture whose header is beyond the size limit. The decode of the largest
// picture allowed bounds how long closing the web client can take.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/web/PictureCodec.h"

namespace {

/// A square picture with some detail (a gradient and a checker), as PNG or JPEG bytes.
std::vector<std::uint8_t> encodedPicture(int side, bool jpeg) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      std::uint8_t* p = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch) +
                        static_cast<std::size_t>(x) * 4;
      p[0] = static_cast<std::uint8_t>(x * 255 / side);
      p[1] = static_cast<std::uint8_t>(y * 255 / side);
      p[2] = ((x / 8 + y / 8) % 2) ? 200 : 40;
      p[3] = 255;
    }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4 + 4096);
  SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  if (jpeg)
    IMG_SaveJPG_RW(surface, rw, 0, 75);
  else
    IMG_SavePNG_RW(surface, rw, 0);
  bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return bytes;
}

/// Decoding a picture of side `side`, PNG (jpeg = 0) or JPEG (jpeg = 1).
void Decode(benchmark::State& state) {
  const auto bytes = encodedPicture(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(ss::web::decodePictureBytes(bytes, error));
  }
}
BENCHMARK(Decode)->ArgNames({"side", "jpeg"})->ArgsProduct({{256, 1024, 2048}, {0, 1}})->Unit(benchmark::kMillisecond);

void WriteJpegCacheFile(benchmark::State& state) {
  std::string error;
  const auto picture = ss::web::decodePictureBytes(encodedPicture(static_cast<int>(state.range(0)), false), error);
  const auto file = std::filesystem::temp_directory_path() / ("ss-web-bench-" + std::to_string(::getpid()) + ".jpg");
  for (auto _ : state) benchmark::DoNotOptimize(ss::web::writeJpegFile(picture, file, 75, error));
  std::filesystem::remove(file);
}
BENCHMARK(WriteJpegCacheFile)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

/// The header of a 16000 x 16000 PNG: refused without decoding.
void RefuseHugeHeader(benchmark::State& state) {
  std::vector<std::uint8_t> png = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                   0,    0x3E, 0x80, 0,   0,    0x3E, 0x80, 8,    6, 0, 0, 0,  0,   0,   0,   0};
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(ss::web::decodePictureBytes(png, error));
  }
}
BENCHMARK(RefuseHugeHeader);

}  // namespace
