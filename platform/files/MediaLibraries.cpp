#include "platform/files/MediaLibraries.h"

#include <cstdlib>
#include <future>
#include <mutex>

#ifndef STEELSHIFT_MEDIA_LINKED
#include <dlfcn.h>
#endif

#include "platform/files/WorkerThreadScope.h"

namespace ss::files {
namespace {

struct Loaded {
  PictureFunctions pictures;
  FontFunctions fonts;
  std::string picturesError;
  std::string fontsError;
};

#ifdef STEELSHIFT_MEDIA_LINKED

Loaded open() {
  Loaded loaded;
#define SS_LINK(name) loaded.pictures.name = &::name;
  SS_PICTURE_FUNCTIONS(SS_LINK)
#undef SS_LINK
#define SS_LINK(name) loaded.fonts.name = &::name;
  SS_FONT_FUNCTIONS(SS_LINK)
#undef SS_LINK
  return loaded;
}

#else

/// Opens `file` (kept open for the rest of the run) and looks up every function of `table`;
/// on a fault, `error` says which and the table must not be used.
template <typename Table, typename Fill>
void openLibrary(const char* file, Table& table, std::string& error, Fill fill) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = std::string("cannot load ") + file + ": " + (why ? why : "unknown error");
    return;
  }
  fill(handle, table, error);
}

/// The library's file: the one its environment variable names, else its usual name.
const char* libraryFile(const char* variable, const char* usual) {
  const char* named = std::getenv(variable);
  return named != nullptr && *named != '\0' ? named : usual;
}

template <typename Function>
void lookUp(void* handle, const char* file, const char* name, Function& into, std::string& error) {
  into = reinterpret_cast<Function>(dlsym(handle, name));
  if (into == nullptr && error.empty()) error = std::string(file) + " has no " + name;
}

Loaded open() {
  WorkerThreadScope worker;
  Loaded loaded;
  const char* pictures = libraryFile("STEELSHIFT_PICTURE_LIBRARY", "libSDL2_image-2.0.so.0");
  openLibrary(pictures, loaded.pictures, loaded.picturesError,
              [pictures](void* handle, PictureFunctions& table, std::string& error) {
#define SS_LOOK_UP(name) lookUp(handle, pictures, #name, table.name, error);
                SS_PICTURE_FUNCTIONS(SS_LOOK_UP)
#undef SS_LOOK_UP
              });
  const char* fonts = libraryFile("STEELSHIFT_FONT_LIBRARY", "libSDL2_ttf-2.0.so.0");
  openLibrary(fonts, loaded.fonts, loaded.fontsError, [fonts](void* handle, FontFunctions& table, std::string& error) {
#define SS_LOOK_UP(name) lookUp(handle, fonts, #name, table.name, error);
    SS_FONT_FUNCTIONS(SS_LOOK_UP)
#undef SS_LOOK_UP
  });
  return loaded;
}

#endif

/// The load, started by the first call. The libraries stay open for the rest of the run
/// (what they made may live until the end), and so does this.
std::shared_future<Loaded> started() {
  static std::mutex mutex;
  static std::shared_future<Loaded> loading;
  std::lock_guard lock(mutex);
  if (!loading.valid()) loading = std::async(std::launch::async, open).share();
  return loading;
}

const Loaded& loaded() { return started().get(); }

}  // namespace

void startLoadingMediaLibraries() { (void)started(); }

const PictureFunctions* pictureFunctions(std::string& error) {
  const Loaded& l = loaded();
  error = l.picturesError;
  return error.empty() ? &l.pictures : nullptr;
}

const FontFunctions* fontFunctions(std::string& error) {
  const Loaded& l = loaded();
  error = l.fontsError;
  return error.empty() ? &l.fonts : nullptr;
}

}  // namespace ss::files
