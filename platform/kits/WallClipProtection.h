#pragma once
// The camera rig's wall-clip protection: after the rig has been placed for the frame, it
// sweeps a sphere of `radius` (a ray with radius 0) from the pivot above the target to the
// rig and, when a wall or any other solid lies between, pulls the rig in to just in front
// of it, so the camera never
// looks from inside a building. The target's own colliders are looked through. Runs after
// all per-frame updates; put it after the components that place the rig.
//
// Units: metres.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {

class WallClipProtection : public Component {
 public:
  /// Registers the type by name: fields for scene files, methods by name.
  static void bind(TypeRegistry& registry);

  // --- scene data ---
  /// Whose pivot the camera looks at.
  Ref<GameObject> target;
  /// The pivot relative to the target's position, world axes, metres.
  glm::vec3 pivotOffset{0.0f, 1.6f, 0.0f};
  /// Radius of the swept sphere, metres; 0 casts a ray.
  float radius = 0.0f;
  /// How far in front of the hit the camera stops, metres.
  float clearance = 0.3f;
  /// The camera never comes closer to the pivot than this, metres.
  float minDistance = 0.5f;
  /// Layers the ray can hit.
  unsigned layerMask = ~0u;

  /// True when the last frame pulled the rig in.
  bool clipped() const { return clipped_; }

  void LateUpdate() override;

 private:
  bool clipped_ = false;
};

}  // namespace ss
