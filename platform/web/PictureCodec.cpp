#include "platform/web/PictureCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <system_error>

namespace ss::web {

Picture decodePictureBytes(const std::vector<std::uint8_t>& bytes, std::string& error) {
  Picture picture;
  if (bytes.empty()) {
    error = "picture could not be decoded: no bytes";
    return picture;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    error = std::string("picture could not be decoded: ") + IMG_GetError();
    return picture;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = std::string("picture could not be converted: ") + SDL_GetError();
    return picture;
  }
  picture.width = rgba->w;
  picture.height = rgba->h;
  picture.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(picture.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return picture;
}

bool writeJpegFile(const Picture& picture, const std::filesystem::path& file, int quality, std::string& error) {
  if (picture.empty() || picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) {
    error = "no picture to write";
    return false;
  }
  // SDL only reads the pixels; the cast is for its C signature.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                                            picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = std::string("picture could not be prepared: ") + SDL_GetError();
    return false;
  }
  std::filesystem::path part = file;
  part += ".part";
  const int result = IMG_SaveJPG(surface, part.string().c_str(), quality);
  SDL_FreeSurface(surface);
  std::error_code ec;
  if (result != 0) {
    error = std::string("JPEG could not be written to ") + file.string() + ": " + IMG_GetError();
    std::filesystem::remove(part, ec);
    return false;
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    error = "JPEG could not be moved into place at " + file.string() + ": " + ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace ss::web
