#pragma once

#include "platform/render/Camera.h"
#include "platform/render/DrawItem.h"
#include "platform/render/Environment.h"
#include "platform/render/Overlay.h"

#include <cstdint>
#include <vector>

namespace ss::render {

/// Everything one frame draws: world-space items seen through each camera, then the 2D overlay
/// in submission order on top of the whole screen.
struct Frame {
  std::vector<Camera> cameras;
  Environment environment{};
  std::vector<DrawItem> items;
  std::vector<Sprite> sprites;
  std::vector<ParticleBatch> particles;
  std::vector<OverlayCommand> overlay;
};

/// Cost of the last rendered frame.
struct FrameStats {
  std::uint32_t drawCalls = 0;  ///< Every GL draw call, shadow pass and overlay included.
  std::uint64_t triangles = 0;  ///< Triangles submitted by those calls.
};

}  // namespace ss::render
