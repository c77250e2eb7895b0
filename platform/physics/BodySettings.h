#pragma once
// Everything needed to create a rigid body in a PhysicsWorld.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Layers.h"
#include "platform/physics/ShapeSettings.h"

namespace ss::physics {

struct BodySettings {
  ShapeSettings shape;
  /// Initial world pose of the body's origin.
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// Kilograms; 0 makes a static body (never moves unless posed).
  float mass = 0.0f;
  /// Moved by the caller through setKinematicTarget; pushes dynamic bodies, is not pushed.
  bool kinematic = false;
  /// Overlap only: no collision response, raises trigger events, skipped by ray casts.
  bool trigger = false;
  /// Collision layer 0..31 and the mask of layers this body collides with.
  int layer = kDefaultLayer;
  std::uint32_t collisionMask = kAllLayers;
  float friction = 0.5f;
  float restitution = 0.0f;
  /// Continuous collision detection for fast small bodies: when the body moves more than
  /// `ccdMotionThreshold` metres in one step, a sphere of `ccdSweptSphereRadius` metres is swept
  /// along the motion so it cannot tunnel. 0 switches it off. A swept radius a little smaller
  /// than the body (about 0.8 of its radius) is usual.
  float ccdMotionThreshold = 0.0f;
  float ccdSweptSphereRadius = 0.0f;
  /// Fraction of velocity lost per second (0..1).
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  /// Per-axis factor on the body's rotation response (world axes); {0, 1, 0} keeps it upright.
  glm::vec3 angularFactor{1.0f};
  /// Whether the world's gravity acts on the body.
  bool useGravity = true;
  /// Opaque value handed back in events and ray hits so the caller can find its object.
  std::uint64_t userHandle = 0;
};

}  // namespace ss::physics
