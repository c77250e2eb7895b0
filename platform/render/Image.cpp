/*
 * Moves pictures between files, SDL surfaces and tightly packed RGBA memory, and builds the
 * smaller copies a mipmap chain needs. Loading opens a file, lets the picture library decode it
 * into a surface, then converts and copies that surface into an ImageRgba. Saving goes the other
 * way by wrapping the existing pixels in a surface. No state is kept here between calls, and a
 * failed load, conversion or save is reported as a LoadError.
 */
#include "platform/render/Image.h"

#include "platform/files/Files.h"
#include "platform/files/MediaLibraries.h"
#include "platform/render/Handles.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace ss::render {

ImageRgba takeSurface(SDL_Surface* surface, const std::string& what) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  // The source is released before the result is checked, so the caller's surface is gone even when
  // the conversion fails and the throw follows.
  SDL_FreeSurface(surface);
  if (rgba == nullptr) throw LoadError("cannot convert " + what + ": " + SDL_GetError());
  ImageRgba image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may be larger than width * 4, while ImageRgba has
  // no padding between rows.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

ImageRgba halveImage(const ImageRgba& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  ImageRgba half;
  half.width = std::max(1, image.width / 2);
  half.height = std::max(1, image.height / 2);
  half.pixels.resize(static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height) * 4);
  // Source columns and rows each output pixel averages: two where there are two, else one.
  const int stepX = image.width > 1 ? 1 : 0;
  const int stepY = image.height > 1 ? 1 : 0;
  std::uint8_t* out = half.pixels.data();
  for (int y = 0; y < half.height; ++y) {
    const int y0 = std::min(2 * y, image.height - 1);
    const int y1 = std::min(y0 + stepY, image.height - 1);
    for (int x = 0; x < half.width; ++x) {
      // A width of 5 gives 2 output pixels, which read columns 0-1 and 2-3; the odd last column is
      // not sampled.
      const int x0 = std::min(2 * x, image.width - 1);
      const int x1 = std::min(x0 + stepX, image.width - 1);
      const std::uint8_t* a = image.at(x0, y0);
      const std::uint8_t* b = image.at(x1, y0);
      const std::uint8_t* c = image.at(x0, y1);
      const std::uint8_t* d = image.at(x1, y1);
      // Adding 2 rounds to nearest: samples 0, 0, 1, 1 give 1, not 0. On a 1-pixel side the same
      // samples are counted twice, which leaves the average unchanged.
      for (int k = 0; k < 4; ++k) *out++ = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
    }
  }
  return half;
}

std::vector<ImageRgba> mipChain(ImageRgba image) {
  std::vector<ImageRgba> levels;
  if (image.width <= 0 || image.height <= 0) return levels;
  // From here the chain is never empty, so back() is valid. An 8x2 picture continues with 4x1, 2x1
  // and 1x1.
  levels.push_back(std::move(image));
  while (levels.back().width > 1 || levels.back().height > 1) levels.push_back(halveImage(levels.back()));
  return levels;
}

namespace {

/// SDL2_image's functions; throws LoadError naming `what` when the library cannot be opened.
const files::PictureFunctions& pictureLibrary(const std::string& what) {
  std::string error;
  const files::PictureFunctions* library = files::pictureFunctions(error);
  if (library == nullptr) throw LoadError("cannot " + what + ": no picture library (" + error + ")");
  return *library;
}

}  // namespace

ImageRgba loadImageFile(const std::string& path) {
  const files::PictureFunctions& library = pictureLibrary("read picture '" + path + "'");
  SDL_RWops* file = nullptr;
  try {
    file = files::openRw(path, {.label = {}, .kind = "picture"});
  } catch (const files::FileError& e) {
    throw LoadError(e.what());
  }
  // The 1 hands the file over: SDL2_image closes it whether or not decoding succeeds.
  SDL_Surface* loaded = library.IMG_Load_RW(file, 1);
  if (loaded == nullptr) throw LoadError("cannot read picture '" + path + "': " + SDL_GetError());
  return takeSurface(loaded, "picture '" + path + "'");
}

void saveImagePng(const ImageRgba& image, const std::string& path) {
  // A buffer shorter than the stated size is refused too, since SDL would read past its end.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    throw LoadError("cannot write picture '" + path + "': the image is empty");
  }
  const files::PictureFunctions& library = pictureLibrary("write picture '" + path + "'");
  // The surface borrows the image's pixels without copying, so `image` must outlive it; freeing
  // the surface leaves them alone.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
                                         image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) throw LoadError("cannot write picture '" + path + "': " + SDL_GetError());
  const int result = library.IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (result != 0) throw LoadError("cannot write picture '" + path + "': " + SDL_GetError());
}

}  // namespace ss::render
