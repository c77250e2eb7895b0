// Finds and loads the FFmpeg decoder module the first time a video is opened (see
// platform/files/Module.h for where it looks; $STEELSHIFT_VIDEO_MODULE names a file).

#include <atomic>
#include <mutex>
#include <string>

#include "platform/files/Files.h"
#include "platform/files/Module.h"
#include "platform/video/VideoDecoder.h"

namespace ss::video {
namespace {

struct Module {
  OpenVideoDecoderFunction open = nullptr;
  std::string error;
};

// The load is tried once per process and its outcome kept: a failed search leaves `open` null and
// `error` filled, so each later open reports the same text without searching again. Threads
// arriving during the first load wait in `call_once`.
Module& module() {
  static Module m;
  static std::once_flag once;
  std::call_once(once, [] {
    const files::ModuleSearch search{"libss_video_ffmpeg.so", "STEELSHIFT_VIDEO_MODULE",
                                     STEELSHIFT_VIDEO_MODULE_INSTALL_DIR, STEELSHIFT_VIDEO_MODULE_BUILD_PATH};
    std::string error;
    m.open = reinterpret_cast<OpenVideoDecoderFunction>(files::openModuleEntry(search, kOpenVideoDecoderSymbol, error));
    if (!m.open) m.error = "no video decoder: " + error;
  });
  return m;
}

std::atomic<bool> loaded{false};

}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, bool convertPictures, std::string& error) {
  Module& m = module();
  // Atomic because moduleLoaded() reads it without a lock; that query never triggers the load
  // itself.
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
  // release() gives the stream up before the call, since the module closes it even on failure;
  // keeping ownership here would close it twice. A null result becomes an empty pointer.
  return std::unique_ptr<VideoDecoder>(m.open(file.release(), convertPictures, &error));
}

bool VideoDecoder::moduleLoaded() { return loaded; }

}  // namespace ss::video
