// Finds and loads the FFmpeg decoder module the first time a video is opened.
//
// Where it looks, in order: $STEELSHIFT_VIDEO_MODULE (a file), beside the program, the
// installed place (<prefix>/<libdir>/steelshift next to <prefix>/bin), then the build tree
// the program was built in.

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/video/VideoDecoder.h"

namespace ss::video {
namespace {

constexpr const char* kModuleFile = "libss_video_ffmpeg.so";

std::filesystem::path programFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::vector<std::filesystem::path> candidates() {
  std::vector<std::filesystem::path> out;
  if (const char* env = std::getenv("STEELSHIFT_VIDEO_MODULE"); env && *env) out.emplace_back(env);
  const auto here = programFolder();
  if (!here.empty()) {
    out.push_back(here / kModuleFile);
    out.push_back(here.parent_path() / STEELSHIFT_VIDEO_MODULE_INSTALL_DIR / kModuleFile);
  }
  out.emplace_back(STEELSHIFT_VIDEO_MODULE_BUILD_PATH);
  return out;
}

struct Module {
  OpenVideoDecoderFunction open = nullptr;
  std::string error;
};

Module& module() {
  static Module m;
  static std::once_flag once;
  std::call_once(once, [] {
    std::string tried;
    for (const auto& path : candidates()) {
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) {
        tried += (tried.empty() ? "" : ", ") + path.string();
        continue;
      }
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        m.error = std::string("cannot load the video decoder module: ") + dlerror();
        return;
      }
      // The module stays loaded for the rest of the run: decoders made by it may be alive.
      m.open = reinterpret_cast<OpenVideoDecoderFunction>(dlsym(handle, kOpenVideoDecoderSymbol));
      if (!m.open) m.error = "the video decoder module " + path.string() + " has no entry point";
      return;
    }
    m.error = "no video decoder module (looked for " + tried + ")";
  });
  return m;
}

std::atomic<bool> loaded{false};

}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, bool convertPictures, std::string& error) {
  Module& m = module();
  loaded = m.open != nullptr;
  if (!m.open) {
    error = m.error;
    return nullptr;
  }
  std::unique_ptr<files::Stream> file;
  try {
    file = files::open(path, {.label = {}, .kind = "video"});
  } catch (const files::FileError& e) {
    error = e.what();
    return nullptr;
  }
  return std::unique_ptr<VideoDecoder>(m.open(file.release(), convertPictures, &error));
}

bool VideoDecoder::moduleLoaded() { return loaded; }

}  // namespace ss::video
