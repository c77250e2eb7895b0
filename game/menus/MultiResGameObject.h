#pragma once
// Fits a sprite-based object to the device's screen once, on its first frame:
// - isBackground: stretches the object's sprite over the whole view of `camera`
//   (an orthographic camera), whatever the screen's aspect;
// - otherwise scales the object's horizontal size (MultiresScale, and its vertical
//   size too with maintainAspectRation) and its horizontal local position
//   (MultiresPosition) by f = the device's aspect / the design aspect, so that a
//   screen laid out for DefaultScreenWidth x DefaultScreenHeight keeps its
//   proportions on a narrower or wider screen.
// Later changes of the screen size are not followed.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace ss {
class Camera;
}

class MultiResGameObject : public ss::Component {
 public:
  /// The camera whose view the object is fitted to; unset uses the scene's main camera.
  ss::Ref<ss::Camera> camera;
  /// The design resolution the scene was laid out for, in pixels.
  int DefaultScreenWidth = 1280;
  int DefaultScreenHeight = 720;
  bool isBackground = false;
  bool MultiresScale = false;
  bool maintainAspectRation = false;
  bool MultiresPosition = false;

  /// Registers the fields for scene files.
  static void bind(ss::TypeRegistry& registry);

  void Start() override;

  /// The aspect factor f for a screen of `width` x `height` pixels, in single precision,
  /// multiplied in the order DefaultScreenHeight / DefaultScreenWidth * width / height.
  float AspectFactor(int width, int height) const;
};
