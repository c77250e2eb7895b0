#pragma once
// Anything that draws over the 3D view (the UI, house ads, the splash video, the
// mini-map's markers) hands the render system its overlay commands each frame.
// Providers are called in ascending `order`, after the 3D scene is gathered;
// later commands draw on top.

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Overlay.h"

namespace ss {

class World;

class OverlayProvider {
 public:
  virtual ~OverlayProvider() = default;
  /// Appends this frame's commands; `screenSize` is the drawable size in pixels.
  virtual void appendOverlay(World& world, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) = 0;
  /// Draw order among providers (UI 0, mini-map 5, house ads 100, splash video 200).
  virtual int overlayOrder() const { return 0; }
};

}  // namespace ss
