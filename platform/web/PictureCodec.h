#pragma once
// Picture decoding and JPEG writing with SDL2_image, shared by the web client.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/web/WebClient.h"

namespace ss::web {

/// Decodes PNG, JPEG and the other formats SDL2_image reads into RGBA; empty with `error` on failure.
Picture decodePictureBytes(const std::vector<std::uint8_t>& bytes, std::string& error);

/// Writes `picture` as JPEG at `quality` (1..100) to `file` via a temporary file beside it
/// and a rename, so a reader never sees half a file. False with `error` on failure.
bool writeJpegFile(const Picture& picture, const std::filesystem::path& file, int quality, std::string& error);

}  // namespace ss::web
