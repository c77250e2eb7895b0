#include "platform/video/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ss::video {

ScreenRect letterbox(int contentWidth, int contentHeight, int screenWidth, int screenHeight) {
  if (contentWidth <= 0 || contentHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) {
    return {};
  }
  // Compare cross products in 64-bit integers so exact fits stay exact.
  const std::int64_t widthLimited = static_cast<std::int64_t>(screenWidth) * contentHeight;
  const std::int64_t heightLimited = static_cast<std::int64_t>(screenHeight) * contentWidth;
  int width = screenWidth;
  int height = screenHeight;
  if (widthLimited <= heightLimited) {
    // Full width; bars above and below.
    height = static_cast<int>(std::llround(static_cast<double>(widthLimited) / contentWidth));
  } else {
    // Full height; bars left and right.
    width = static_cast<int>(std::llround(static_cast<double>(heightLimited) / contentHeight));
  }
  width = std::clamp(width, 1, screenWidth);
  height = std::clamp(height, 1, screenHeight);
  return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

}  // namespace ss::video
