#pragma once
// SDL2_image and SDL2_ttf, with what they pull in (freetype, harfbuzz, glib, png, jpeg, tiff,
// webp, ...: 17 shared libraries), are opened by a worker that main() starts first thing,
// instead of by the dynamic loader before main(): the window is made meanwhile, and the
// first picture or glyph, asked for long after, finds them loaded. The game calls their
// functions through the tables here. With STEELSHIFT_RUNTIME_MODULES off (an Android
// package, which loads its libraries itself) they are linked in and the tables point at them.
//
// STEELSHIFT_PICTURE_LIBRARY and STEELSHIFT_FONT_LIBRARY, when set, name the files to open
// instead of the usual sonames. When a library cannot be opened, its table is null and the
// reason is one line; the game goes on without pictures or without text and says so in its log.

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace ss::files {

#define SS_PICTURE_FUNCTIONS(X) \
  X(IMG_Init)                   \
  X(IMG_Load_RW)                \
  X(IMG_LoadTyped_RW)           \
  X(IMG_SavePNG)                \
  X(IMG_SaveJPG)                \
  X(IMG_isAVIF)                 \
  X(IMG_isBMP)                  \
  X(IMG_isCUR)                  \
  X(IMG_isGIF)                  \
  X(IMG_isICO)                  \
  X(IMG_isJPG)                  \
  X(IMG_isJXL)                  \
  X(IMG_isLBM)                  \
  X(IMG_isPCX)                  \
  X(IMG_isPNG)                  \
  X(IMG_isPNM)                  \
  X(IMG_isQOI)                  \
  X(IMG_isSVG)                  \
  X(IMG_isTIF)                  \
  X(IMG_isWEBP)                 \
  X(IMG_isXCF)                  \
  X(IMG_isXPM)                  \
  X(IMG_isXV)

#define SS_FONT_FUNCTIONS(X) \
  X(TTF_Init)                \
  X(TTF_Quit)                \
  X(TTF_OpenFontRW)          \
  X(TTF_CloseFont)           \
  X(TTF_FontHeight)          \
  X(TTF_SizeUTF8)            \
  X(TTF_RenderUTF8_Blended)

#define SS_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;

/// SDL2_image's functions the game calls, by their own names.
struct PictureFunctions {
  SS_PICTURE_FUNCTIONS(SS_FUNCTION_MEMBER)
};

/// SDL2_ttf's functions the game calls, by their own names.
struct FontFunctions {
  SS_FONT_FUNCTIONS(SS_FUNCTION_MEMBER)
};

#undef SS_FUNCTION_MEMBER

/// Starts opening both libraries on a worker; later calls do nothing. Called first thing in main().
void startLoadingMediaLibraries();

/// SDL2_image's table once the worker has opened it (started here when nobody has), or null
/// with `error` set to why it cannot be opened. Safe from any thread.
const PictureFunctions* pictureFunctions(std::string& error);

/// SDL2_ttf's table, as pictureFunctions.
const FontFunctions* fontFunctions(std::string& error);

}  // namespace ss::files
