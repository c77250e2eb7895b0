#pragma once
// What the world knows of each Bullet collision object; stored as its user pointer
// (internal to the physics module).

#include <cstdint>

#include "platform/physics/BodyId.h"
#include "platform/physics/Layers.h"

namespace ss::physics {

struct CollisionObjectInfo {
  BodyId id;
  std::uint64_t userHandle = 0;
  int layer = kDefaultLayer;
  std::uint32_t collisionMask = kAllLayers;
  bool trigger = false;
  /// Dynamic rigid body (moved by the solver).
  bool dynamic = false;
  /// The capsule of a CapsuleCharacter.
  bool character = false;
};

}  // namespace ss::physics
