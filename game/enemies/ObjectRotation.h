#pragma once
// Spins an object about chosen local axes (x, then y, then z) at `speed` degrees per
// second of scaled time.

#include "platform/core/Component.h"

class ObjectRotation : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Degrees per second.
  float speed = 90.0f;
  bool x = false;
  bool y = true;
  bool z = false;
  /// Turning happens only while set.
  bool canMove = true;

  void Update() override;
};
