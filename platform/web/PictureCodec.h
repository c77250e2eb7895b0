#pragma once
// Picture decoding and JPEG writing with SDL2_image, shared by the web client.
//
// Both functions may be called from any thread, several at once: they keep no
// state of their own, and the image library is initialised once, before its
// first use, whichever thread gets there first.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/web/WebClient.h"

namespace ss::web {

/// The largest picture `decodePictureBytes` decodes. The size is read from the
/// file's header before anything is decoded, so a small file announcing a huge
/// picture costs neither time nor memory.
//
// The defaults are generous for a phone screen's icons and panels, and keep the
// decode of the largest picture allowed to a fraction of a second (bench/web),
// which also bounds how long closing the web client can take.
struct PictureLimits {
  /// Widest and tallest picture, in pixels.
  int maxSide = 4096;
  /// Most pixels (width * height): 2048 x 2048, 16 MiB once decoded to RGBA.
  std::int64_t maxPixels = std::int64_t{2048} * 2048;
};

/// Decodes PNG, JPEG, GIF or BMP into RGBA; empty with `error` on failure, on
/// another format, or when the header announces a picture beyond `limits`.
Picture decodePictureBytes(const std::vector<std::uint8_t>& bytes, std::string& error, PictureLimits limits = {});

/// Writes `picture` as JPEG at `quality` (1..100) to `file` via a temporary file beside it
/// and a rename, so a reader never sees half a file. False with `error` on failure.
bool writeJpegFile(const Picture& picture, const std::filesystem::path& file, int quality, std::string& error);

}  // namespace ss::web
