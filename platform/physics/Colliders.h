#pragma once
// Collision shapes of a scene object, in the object's local space (scaled by its
// world scale). A collider without a Rigidbody on its object or a parent is
// static scenery. A trigger collider reports overlaps (OnTriggerEnter/Stay/Exit)
// instead of colliding. Static colliders are also what the navigation mesh is
// baked from (see NavMeshAgent).

#include <string>

#include <cstdint>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ss {

class Collider : public Component {
 public:
  bool isTrigger = false;
  /// Offset of the shape's centre from the object's origin, local space.
  glm::vec3 center{0.0f};
  float friction = 0.6f;
  float restitution = 0.0f;
  /// The system's handle of this collider's body when it is static (0 = none).
  std::uint64_t bodyHandle = 0;
};

/// A box of `size` (full extents) in local space.
class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

/// A capsule along local Y; `height` is the full height including both caps.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
};

/// A static triangle mesh: a generated shape ("plane", "box") or an OBJ file under assets/models.
class MeshCollider : public Collider {
 public:
  std::string mesh = "plane";
};

}  // namespace ss
