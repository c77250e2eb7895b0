#pragma once
// A marker of a body on the mini-map (a coloured dot drawn by the mini-map camera's
// overlay). Removing the component removes the marker.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ss {

class MiniMapMarker : public Component {
 public:
  glm::vec4 color{1.0f, 0.2f, 0.2f, 1.0f};
  /// Diameter on the mini-map, reference pixels.
  float size = 10.0f;
};

}  // namespace ss
