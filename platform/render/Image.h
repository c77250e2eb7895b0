#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace ss::render {

/// An 8-bit RGBA picture in memory, rows top to bottom, 4 bytes per pixel (R, G, B, A).
struct ImageRgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes.

  /// Pixel (x, y) from the top-left corner, as 4 bytes; the caller keeps x and y in range.
  [[nodiscard]] const std::uint8_t* at(int x, int y) const {
    return pixels.data() +
           (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
};

/// The next mipmap level of a picture: half the width and height (rounded down, at least 1),
/// each pixel the average of the 2x2 block it covers (a 1-pixel edge averages the pixels
/// there are). Made on the CPU so that a texture's mip chain costs no GPU blit.
ImageRgba halveImage(const ImageRgba& image);

/// A texture's levels: `image` first, then each halved (halveImage) down to 1x1. An empty
/// image gives an empty chain.
std::vector<ImageRgba> mipChain(ImageRgba image);

/// Decodes a picture file (PNG, JPEG...) with SDL2_image into RGBA. Throws LoadError naming the file.
ImageRgba loadImageFile(const std::string& path);

/// Copies an SDL surface of any pixel format into RGBA and frees the surface. `what` names
/// the picture in the LoadError thrown when it cannot be converted.
ImageRgba takeSurface(SDL_Surface* surface, const std::string& what);

/// Writes an RGBA picture to a PNG file with SDL2_image. Throws LoadError naming the file on failure.
void saveImagePng(const ImageRgba& image, const std::string& path);

}  // namespace ss::render
