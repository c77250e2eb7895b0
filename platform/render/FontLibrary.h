#pragma once

#include "platform/render/Image.h"
#include "platform/render/Overlay.h"

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace ss::files {
struct FontFunctions;
}

namespace ss::render {

/// Font files for each style.
struct FontFiles {
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

/// SDL2_ttf fonts opened lazily per (style, pixel size), each file read from disk once.
/// Needs no display. Without SDL2_ttf (its library would not open) every line measures
/// zero wide and one pixel size high and renders empty: the game goes on without text
/// (the program logs why).
class FontLibrary {
 public:
  explicit FontLibrary(FontFiles files = {});
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// Size in pixels of one line of UTF-8 text. Throws LoadError when the font cannot be opened.
  [[nodiscard]] glm::ivec2 measure(const std::string& text, FontStyle style, int pixelSize);
  /// Renders one line of UTF-8 text, anti-aliased, into RGBA pixels of `color` (0..1).
  /// Empty text gives an empty image. Throws LoadError when the font cannot be opened.
  [[nodiscard]] ImageRgba renderLine(const std::string& text, FontStyle style, int pixelSize, const glm::vec4& color);

 private:
  /// Opens SDL2_ttf's table the first time (waiting for the worker that opens the library).
  bool available();
  TTF_Font* font(FontStyle style, int pixelSize);

  /// A font file's bytes, read once; every size of that style opens from them.
  const std::string& fileBytes(const std::string& path);

  FontFiles files_;
  const files::FontFunctions* ttf_ = nullptr;
  std::string unavailable_;  ///< Why SDL2_ttf did not open, once asked for.
  bool initialised_ = false;
  std::map<std::string, std::string> fileBytes_;
  std::map<std::pair<FontStyle, int>, TTF_Font*> fonts_;
};

}  // namespace ss::render
