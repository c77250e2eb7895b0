#include "platform/render/Image.h"

#include "platform/files/Files.h"
#include "platform/render/Handles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace ss::render {

ImageRgba takeSurface(SDL_Surface* surface, const std::string& what) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (rgba == nullptr) throw LoadError("cannot convert " + what + ": " + SDL_GetError());
  ImageRgba image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

ImageRgba loadImageFile(const std::string& path) {
  SDL_RWops* file = nullptr;
  try {
    file = files::openRw(path, {.label = {}, .kind = "picture"});
  } catch (const files::FileError& e) {
    throw LoadError(e.what());
  }
  SDL_Surface* loaded = IMG_Load_RW(file, 1);
  if (loaded == nullptr) throw LoadError("cannot read picture '" + path + "': " + IMG_GetError());
  return takeSurface(loaded, "picture '" + path + "'");
}

void saveImagePng(const ImageRgba& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    throw LoadError("cannot write picture '" + path + "': the image is empty");
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
                                         image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) throw LoadError("cannot write picture '" + path + "': " + SDL_GetError());
  const int result = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (result != 0) throw LoadError("cannot write picture '" + path + "': " + IMG_GetError());
}

}  // namespace ss::render
