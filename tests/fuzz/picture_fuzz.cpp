// Picture decoding: any bytes give a picture whose pixels match its size, or an error.

#include <vector>

#include "platform/web/PictureCodec.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::string error;
  const ss::web::Picture picture = ss::web::decodePictureBytes(bytes, error);
  if (picture.empty()) return 0;
  ss::fuzz::require(error.empty(), "no error beside a picture");
  ss::fuzz::require(picture.width > 0 && picture.height > 0, "a picture has a size");
  ss::fuzz::require(picture.rgba.size() == static_cast<std::size_t>(picture.width) * picture.height * 4,
                    "four bytes per pixel");
  return 0;
}
