#pragma once
// Contact and trigger events produced by PhysicsWorld::step.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/BodyId.h"

namespace ss::physics {

/// One point of contact between two bodies, in world space.
struct ContactPoint {
  /// World point midway between the two surfaces (metres).
  glm::vec3 point{0.0f};
  /// Unit world normal pointing from the second body of the event toward the first.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  /// Impulse the solver applied at this point during the step (newton seconds).
  float impulse = 0.0f;
  /// Signed distance between the surfaces; negative when they interpenetrate (metres).
  float distance = 0.0f;
};

enum class ContactEventType {
  /// Two bodies (neither a trigger) started touching. Raised once per new pair.
  CollisionEntered,
  /// A pair that had raised CollisionEntered stopped touching.
  CollisionExited,
  /// A trigger started overlapping another body; `first` is the trigger.
  TriggerEntered,
  /// Raised every step while a trigger overlaps another body, the entering step included.
  TriggerStay,
  /// A trigger stopped overlapping another body.
  TriggerExited,
};

/// An event of one step. For trigger events `first` is the trigger and `second` the other body.
/// For collisions the order of the pair is stable for as long as the pair exists.
/// When a body is destroyed, its pairs are forgotten: no exit event is raised for it.
struct ContactEvent {
  ContactEventType type = ContactEventType::CollisionEntered;
  BodyId first;
  BodyId second;
  std::uint64_t firstUser = 0;
  std::uint64_t secondUser = 0;
  /// Contact points; filled for CollisionEntered (and trigger enter/stay), empty for exits.
  std::vector<ContactPoint> points;
};

}  // namespace ss::physics
