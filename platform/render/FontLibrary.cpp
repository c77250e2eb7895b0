#include "platform/render/FontLibrary.h"

#include "platform/files/Files.h"
#include "platform/render/Handles.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace ss::render {

FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {}

FontLibrary::~FontLibrary() {
  for (auto& entry : fonts_) TTF_CloseFont(entry.second);
  if (initialised_) TTF_Quit();
}

TTF_Font* FontLibrary::font(FontStyle style, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  const auto key = std::make_pair(style, pixelSize);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  if (!initialised_) {
    if (TTF_Init() != 0) throw LoadError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    initialised_ = true;
  }
  const std::string& path = style == FontStyle::Bold ? files_.bold : files_.regular;
  SDL_RWops* file = nullptr;
  try {
    file = files::openRw(path, {.label = {}, .kind = "font"});
  } catch (const files::FileError& e) {
    throw LoadError(e.what());
  }
  // The font keeps reading the file while it lives and closes it with TTF_CloseFont.
  TTF_Font* opened = TTF_OpenFontRW(file, 1, pixelSize);
  if (opened == nullptr) throw LoadError("cannot open font '" + path + "': " + TTF_GetError());
  fonts_.emplace(key, opened);
  return opened;
}

glm::ivec2 FontLibrary::measure(const std::string& text, FontStyle style, int pixelSize) {
  TTF_Font* f = font(style, pixelSize);
  int w = 0;
  int h = TTF_FontHeight(f);
  if (!text.empty()) TTF_SizeUTF8(f, text.c_str(), &w, &h);
  return {w, h};
}

ImageRgba FontLibrary::renderLine(const std::string& text, FontStyle style, int pixelSize, const glm::vec4& color) {
  TTF_Font* f = font(style, pixelSize);
  if (text.empty()) return {};
  auto channel = [](float c) { return static_cast<Uint8>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const SDL_Color sdlColor{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text.c_str(), sdlColor);
  if (rendered == nullptr) throw LoadError(std::string("cannot render text: ") + TTF_GetError());
  return takeSurface(rendered, "text");
}

}  // namespace ss::render
