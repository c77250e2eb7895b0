#pragma once
// Fitting a picture into a screen without stretching it: the largest rectangle of
// the picture's aspect that fits, centred, with black bars on the free sides.

namespace ss::video {

/// A rectangle in screen pixels, origin at the top-left corner, +Y down.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

/// Where a `contentWidth` x `contentHeight` picture goes inside a `screenWidth` x
/// `screenHeight` screen: as large as fits, aspect kept, centred (bars split evenly,
/// an odd pixel goes to the right/bottom bar). Any size not above 0 gives an empty rect.
ScreenRect letterbox(int contentWidth, int contentHeight, int screenWidth, int screenHeight);

}  // namespace ss::video
