#pragma once
// Turns its object about its own vertical axis by the "Horizontal" virtual axis: with touch
// input the turning factor is the first finger's movement (pixels this frame) times
// `sensitivity`, capped at `maxSpeed`; without touch input it is `sensitivity` x 3. The
// object's world x is held within -4.1..4.1. The turn is per frame, not scaled by time.

#include "platform/core/Component.h"

class Camera_touchPad_rotate : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Turning factor computed every frame, degrees per unit of the axis.
  float controlSpeed = 0.0f;
  /// Scale from finger movement (pixels) to turning factor.
  float sensitivity = 50.0f;
  /// Upper bound of the turning factor while touch input is available.
  int maxSpeed = 300;

  void Update() override;
};
