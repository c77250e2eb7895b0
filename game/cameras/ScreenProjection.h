#pragma once
// Where a camera shows a point of the world on the screen, for marks and captions drawn
// over the 3D view (enemy health bars, a shop's prices under its guns).

#include <glm/glm.hpp>

namespace ss {
class Camera;
}

namespace cameras {

/// A point on a camera's screen: pixels from the top-left, and whether it lies in front
/// of the camera.
struct ScreenPoint {
  glm::vec2 pixels{0.0f};
  bool inFront = false;
};

/// Where `camera` (perspective or orthographic, over the whole screen) shows `worldPoint`
/// on a screen of `screenSize` pixels (at least 1 x 1). Behind the camera the point keeps
/// its side (left stays left), so its direction from the screen's centre still says which
/// way to turn.
ScreenPoint projectToScreen(const ss::Camera& camera, const glm::vec3& worldPoint, glm::ivec2 screenSize);

}  // namespace cameras
