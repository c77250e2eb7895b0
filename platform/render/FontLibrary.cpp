/*
 * Measures and renders single lines of text with SDL_ttf, whose functions are fetched on first
 * use. Fonts are opened once per style and pixel size and file bytes are read once per path; both
 * are kept until destruction. Without the library, text measures zero wide and renders as an empty
 * image, while a font that fails to load throws LoadError.
 */
#include "platform/render/FontLibrary.h"

#include "platform/files/Files.h"
#include "platform/files/MediaLibraries.h"
#include "platform/render/Handles.h"

#include <SDL.h>

#include <algorithm>

namespace ss::render {

FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {}

FontLibrary::~FontLibrary() {
  // No function table means no font was ever opened. Otherwise fonts must close before TTF_Quit,
  // and while their bytes in fileBytes_ still exist.
  if (ttf_ == nullptr) return;
  for (auto& entry : fonts_) ttf_->TTF_CloseFont(entry.second);
  if (initialised_) ttf_->TTF_Quit();
}

bool FontLibrary::available() {
  if (ttf_ == nullptr && unavailable_.empty()) {
    ttf_ = files::fontFunctions(unavailable_);
    // A non-empty reason marks the attempt as failed, so later calls return false without trying
    // again.
    if (ttf_ == nullptr && unavailable_.empty()) unavailable_ = "the font library did not open";
  }
  return ttf_ != nullptr;
}

TTF_Font* FontLibrary::font(FontStyle style, int pixelSize) {
  // Clamping before the key is built lets sizes 0 and -5 share the entry for 1. Callers must have
  // seen available() return true, as ttf_ is used unchecked below.
  pixelSize = std::clamp(pixelSize, 1, 1024);
  const auto key = std::make_pair(style, pixelSize);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  if (!initialised_) {
    if (ttf_->TTF_Init() != 0) throw LoadError(std::string("cannot start SDL_ttf: ") + SDL_GetError());
    initialised_ = true;
  }
  const std::string& path = style == FontStyle::Bold ? files_.bold : files_.regular;
  const std::string& bytes = fileBytes(path);
  // The font reads the bytes kept here while it lives (they outlive it) and frees only the
  // memory reader with TTF_CloseFont.
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (file == nullptr) throw LoadError("cannot open font '" + path + "': " + SDL_GetError());
  // The 1 hands the reader to SDL_ttf, which frees it even when opening fails.
  TTF_Font* opened = ttf_->TTF_OpenFontRW(file, 1, pixelSize);
  if (opened == nullptr) throw LoadError("cannot open font '" + path + "': " + SDL_GetError());
  fonts_.emplace(key, opened);
  return opened;
}

const std::string& FontLibrary::fileBytes(const std::string& path) {
  if (auto found = fileBytes_.find(path); found != fileBytes_.end()) return found->second;
  try {
    // A failed read throws before anything is inserted, so the next request reads the file again.
    return fileBytes_.emplace(path, files::readBytes(path, {.label = {}, .kind = "font"})).first->second;
  } catch (const files::FileError& e) {
    throw LoadError(e.what());
  }
}

glm::ivec2 FontLibrary::measure(const std::string& text, FontStyle style, int pixelSize) {
  if (!available()) return {0, std::clamp(pixelSize, 1, 1024)};
  TTF_Font* f = font(style, pixelSize);
  int w = 0;
  // Height comes from the font, so an empty text still takes up one line, with width 0.
  int h = ttf_->TTF_FontHeight(f);
  if (!text.empty()) ttf_->TTF_SizeUTF8(f, text.c_str(), &w, &h);
  return {w, h};
}

ImageRgba FontLibrary::renderLine(const std::string& text, FontStyle style, int pixelSize, const glm::vec4& color) {
  if (!available()) return {};
  TTF_Font* f = font(style, pixelSize);
  // Checked after font(), so a missing font is reported even for empty text.
  if (text.empty()) return {};
  // Rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and out-of-range values stop at 0
  // or 255.
  auto channel = [](float c) { return static_cast<Uint8>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const SDL_Color sdlColor{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
  SDL_Surface* rendered = ttf_->TTF_RenderUTF8_Blended(f, text.c_str(), sdlColor);
  if (rendered == nullptr) throw LoadError(std::string("cannot render text: ") + SDL_GetError());
  return takeSurface(rendered, "text");
}

}  // namespace ss::render
