#pragma once
// Where a splash video is shown: the renderer that holds its picture as a
// texture and the overlay list it draws itself into. The program registers one
// as the world service ss::VideoDisplay (see RenderSystemVideoDisplay.h); a world
// without one, or one whose renderer() is null, plays videos headless: decoded to
// the end, not shown, not heard.

#include "platform/render/Renderer.h"

namespace ss {

class OverlayProvider;

class VideoDisplay {
 public:
  virtual ~VideoDisplay() = default;
  /// The renderer to create the video's texture with, or null when nothing is shown.
  virtual render::Renderer* renderer() = 0;
  /// Starts calling `provider` every rendered frame.
  virtual void addOverlayProvider(OverlayProvider* provider) = 0;
  /// Stops calling `provider` (harmless when it was never added).
  virtual void removeOverlayProvider(OverlayProvider* provider) = 0;
};

}  // namespace ss
