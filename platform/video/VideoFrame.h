#pragma once
// One decoded picture of a video, ready to upload as an RGBA texture.

#include <cstdint>

namespace ss::video {

struct VideoFrame {
  int width = 0;   ///< Pixels.
  int height = 0;  ///< Pixels.
  /// Bytes from one row to the next (width * 4; rows are tightly packed).
  int strideBytes = 0;
  /// RGBA, 8 bits per channel, first row is the top of the picture.
  const std::uint8_t* rgba = nullptr;
  /// When the frame is due, in seconds from the start of the video.
  double timeSeconds = 0.0;
  /// 0 for the first frame of the video, counting every decoded frame.
  std::uint64_t index = 0;
};

}  // namespace ss::video
