#include "platform/web/PictureCodec.h"

#include <SDL.h>

#include "platform/files/MediaLibraries.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace ss::web {

namespace {

// The image library (opened on a worker at start, see MediaLibraries.h), or null with
// `error` saying why there is none. It sets itself up lazily inside its loaders, which is
// not safe when two threads load their first picture at the same moment; doing it once up
// front is.
const files::PictureFunctions* imageLibrary(std::string& error) {
  std::string why;
  const files::PictureFunctions* library = files::pictureFunctions(why);
  if (library == nullptr) {
    error = "no picture library (" + why + ")";
    return nullptr;
  }
  static std::once_flag once;
  std::call_once(once, [library] { library->IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG); });
  return library;
}

// What the header of a picture file says, read before any pixel is decoded.
struct PictureHeader {
  const char* type = nullptr;  // the image library's name of the format
  std::int64_t width = 0;
  std::int64_t height = 0;
};

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t bigEndian16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t littleEndian16(const std::uint8_t* p) { return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8); }
std::int32_t littleEndian32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                   (std::uint32_t{p[3]} << 24));
}

// PNG: the signature, then the IHDR chunk holding width and height.
std::optional<PictureHeader> pngHeader(const std::vector<std::uint8_t>& b, std::string& error) {
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
    error = "picture could not be decoded: PNG header incomplete";
    return std::nullopt;
  }
  return PictureHeader{"PNG", bigEndian32(b.data() + 16), bigEndian32(b.data() + 20)};
}

// JPEG: walk the marker segments up to the first start-of-frame, which holds the size.
std::optional<PictureHeader> jpegHeader(const std::vector<std::uint8_t>& b, std::string& error) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) break;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // image data or end before any frame header
    const std::size_t length = bigEndian16(b.data() + at + 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 9 > b.size()) break;
      return PictureHeader{"JPG", bigEndian16(b.data() + at + 7), bigEndian16(b.data() + at + 5)};
    }
    if (length < 2) break;
    at += 2 + length;
  }
  error = "picture could not be decoded: JPEG frame header missing";
  return std::nullopt;
}

// GIF: the logical screen, then every block up to the first image, whose own size counts too.
std::optional<PictureHeader> gifHeader(const std::vector<std::uint8_t>& b, std::string& error) {
  if (b.size() >= 13) {
    PictureHeader header{"GIF", littleEndian16(b.data() + 6), littleEndian16(b.data() + 8)};
    std::size_t at = 13;
    if (b[10] & 0x80) at += 3u * (2u << (b[10] & 0x07));  // global colour table
    while (at < b.size()) {
      if (b[at] == 0x2C) {  // image descriptor
        if (at + 9 > b.size()) break;
        header.width = std::max<std::int64_t>(header.width, littleEndian16(b.data() + at + 5));
        header.height = std::max<std::int64_t>(header.height, littleEndian16(b.data() + at + 7));
        return header;
      }
      if (b[at] != 0x21 || at + 2 > b.size()) break;  // only extensions may come before the image
      at += 2;
      while (at < b.size() && b[at] != 0) at += 1u + b[at];  // the extension's sub-blocks
      ++at;
    }
  }
  error = "picture could not be decoded: GIF image header missing";
  return std::nullopt;
}

// BMP: the file header, then the bitmap header (the old 12-byte kind has 16-bit sizes).
std::optional<PictureHeader> bmpHeader(const std::vector<std::uint8_t>& b, std::string& error) {
  if (b.size() >= 26) {
    if (littleEndian32(b.data() + 14) == 12)
      return PictureHeader{"BMP", littleEndian16(b.data() + 18), littleEndian16(b.data() + 20)};
    // A negative height means rows top to bottom; the size is the same.
    return PictureHeader{"BMP", std::abs(std::int64_t{littleEndian32(b.data() + 18)}),
                         std::abs(std::int64_t{littleEndian32(b.data() + 22)})};
  }
  error = "picture could not be decoded: BMP header incomplete";
  return std::nullopt;
}

std::optional<PictureHeader> readHeader(const std::vector<std::uint8_t>& b, std::string& error) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return pngHeader(b, error);
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return jpegHeader(b, error);
  if (b.size() >= 6 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0))
    return gifHeader(b, error);
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return bmpHeader(b, error);
  error = "picture could not be decoded: not a PNG, JPEG, GIF or BMP picture";
  return std::nullopt;
}

}  // namespace

namespace {

/// Whether the image library would also take `rw` for a format other than `type`
/// (its detection order decides which loader runs, whatever type is asked for).
bool readsAsAnotherFormat(const files::PictureFunctions& img, SDL_RWops* rw, const std::string& type) {
  const struct {
    const char* name;
    int (*is)(SDL_RWops*);
  } formats[] = {{"AVIF", img.IMG_isAVIF}, {"BMP", img.IMG_isBMP}, {"CUR", img.IMG_isCUR},   {"GIF", img.IMG_isGIF},
                 {"ICO", img.IMG_isICO},   {"JPG", img.IMG_isJPG}, {"JXL", img.IMG_isJXL},   {"LBM", img.IMG_isLBM},
                 {"PCX", img.IMG_isPCX},   {"PNG", img.IMG_isPNG}, {"PNM", img.IMG_isPNM},   {"QOI", img.IMG_isQOI},
                 {"SVG", img.IMG_isSVG},   {"TIF", img.IMG_isTIF}, {"WEBP", img.IMG_isWEBP}, {"XCF", img.IMG_isXCF},
                 {"XPM", img.IMG_isXPM},   {"XV", img.IMG_isXV}};
  bool own = false;
  for (const auto& f : formats) {
    const bool is = f.is(rw) != 0;
    if (type == f.name)
      own = is;
    else if (is)
      return true;
  }
  return !own;
}

}  // namespace

Picture decodePictureBytes(const std::vector<std::uint8_t>& bytes, std::string& error, PictureLimits limits) {
  Picture picture;
  if (bytes.empty()) {
    error = "picture could not be decoded: no bytes";
    return picture;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "picture could not be decoded: more than 2 GiB of bytes";
    return picture;
  }
  const std::optional<PictureHeader> header = readHeader(bytes, error);
  if (!header) return picture;
  if (header->width <= 0 || header->height <= 0) {
    error = "picture could not be decoded: its header gives no size";
    return picture;
  }
  if (header->width > limits.maxSide || header->height > limits.maxSide ||
      header->width * header->height > limits.maxPixels) {
    error = "picture refused: " + std::to_string(header->width) + " x " + std::to_string(header->height) +
            " pixels is too large (at most " + std::to_string(limits.maxSide) + " per side and " +
            std::to_string(limits.maxPixels) + " in all)";
    return picture;
  }
  // The image library's GIF decoder frees memory it never allocated on crafted files (found
  // by fuzzing); a picture from the network must not be able to crash the game.
  if (std::string(header->type) == "GIF") {
    error = "picture refused: GIF pictures are not decoded (PNG, JPEG and BMP are)";
    return picture;
  }
  std::string noLibrary;
  const files::PictureFunctions* img = imageLibrary(noLibrary);
  if (img == nullptr) {
    error = "picture could not be decoded: " + noLibrary;
    return picture;
  }
  // Decoded as the format the header was read for, so the size checked is the size decoded.
  // The image library looks for every format's mark itself (an SVG mark wins even inside a
  // JPEG), so a file that also reads as any other format is refused: that one's size was
  // never checked.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw && readsAsAnotherFormat(*img, rw, header->type)) {
    SDL_RWclose(rw);
    error = std::string("picture refused: it does not read only as ") + header->type;
    return picture;
  }
  SDL_Surface* loaded = rw ? img->IMG_LoadTyped_RW(rw, 1, header->type) : nullptr;
  if (!loaded) {
    error = std::string("picture could not be decoded: ") + SDL_GetError();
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
                static_cast<const std::uint8_t*>(rgba->pixels) +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return picture;
}

bool writeJpegFile(const Picture& picture, const std::filesystem::path& file, int quality, std::string& error) {
  if (picture.empty() ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) {
    error = "no picture to write";
    return false;
  }
  std::string noLibrary;
  const files::PictureFunctions* img = imageLibrary(noLibrary);
  if (img == nullptr) {
    error = "JPEG could not be written to " + file.string() + ": " + noLibrary;
    return false;
  }
  // SDL only reads the pixels; the cast is for its C signature.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height,
                                         32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = std::string("picture could not be prepared: ") + SDL_GetError();
    return false;
  }
  // A temporary name of its own per write, so two threads writing the same file never share one.
  static std::atomic<unsigned> writes{0};
  std::filesystem::path part = file;
  part += ".part" + std::to_string(writes.fetch_add(1));
  const int result = img->IMG_SaveJPG(surface, part.string().c_str(), quality);
  SDL_FreeSurface(surface);
  std::error_code ec;
  if (result != 0) {
    error = std::string("JPEG could not be written to ") + file.string() + ": " + SDL_GetError();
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
