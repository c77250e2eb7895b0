#pragma once
// A Bullet dynamics world: rigid bodies, triggers, layers, fixed steps, contact events and
// ray casts. Everything is in world space, metres, seconds, kilograms, radians.

#include <cstdint>
#include <limits>
#include <memory>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BodyId.h"
#include "platform/physics/BodySettings.h"
#include "platform/physics/ContactEvent.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Ray.h"

namespace ss::physics {

class CapsuleCharacter;
class VehicleBody;

/// World position and rotation of a body's origin.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PhysicsWorld {
 public:
  /// A world with the given gravity (m/s^2, world space).
  explicit PhysicsWorld(const glm::vec3& gravity = {0.0f, -9.81f, 0.0f});
  /// Destroys every body. CapsuleCharacters of this world must be destroyed before it.
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- bodies ---
  /// Creates a body; throws std::invalid_argument for a bad shape, a negative mass, a layer
  /// outside 0..31, or a triangle mesh on a body that can move.
  BodyId createBody(const BodySettings& settings);
  /// Removes the body at once. Safe while iterating events(); its pairs are forgotten without
  /// exit events. Returns false for a stale handle (already destroyed).
  bool destroyBody(BodyId body);
  /// True while the handle names a live body (or character).
  bool isValid(BodyId body) const;
  /// Number of live bodies and characters.
  std::size_t bodyCount() const;
  /// The user handle given at creation.
  std::uint64_t userHandle(BodyId body) const;

  // The operations below throw std::out_of_range for a stale handle.

  /// Current world pose of the body (the state after the last step, not interpolated).
  Pose pose(BodyId body) const;
  /// Teleports the body to a world pose and wakes it; velocities are kept.
  void setPose(BodyId body, const glm::vec3& position, const glm::quat& rotation);
  /// For kinematic bodies: the pose to reach during the next step. Bullet derives the body's
  /// velocity from it, so the body pushes dynamic bodies on its way.
  void setKinematicTarget(BodyId body, const glm::vec3& position, const glm::quat& rotation);
  /// Linear velocity (m/s, world) and angular velocity (rad/s, world axis * rate).
  glm::vec3 linearVelocity(BodyId body) const;
  glm::vec3 angularVelocity(BodyId body) const;
  void setLinearVelocity(BodyId body, const glm::vec3& velocity);
  void setAngularVelocity(BodyId body, const glm::vec3& velocity);
  /// Adds a force (newtons, world) at the centre of mass for the next step only.
  void applyForce(BodyId body, const glm::vec3& force);
  /// Adds a force (newtons, world) at a world point for the next step only.
  void applyForceAtPoint(BodyId body, const glm::vec3& force, const glm::vec3& worldPoint);
  /// Changes the velocity at once by impulse / mass (newton seconds, world).
  void applyImpulse(BodyId body, const glm::vec3& impulse);
  void applyImpulseAtPoint(BodyId body, const glm::vec3& impulse, const glm::vec3& worldPoint);
  /// Wakes a sleeping body.
  void wakeUp(BodyId body);
  /// True when Bullet has put the body to sleep (it stopped moving).
  bool isSleeping(BodyId body) const;

  // --- world ---
  void setGravity(const glm::vec3& gravity);
  glm::vec3 gravity() const;
  /// Lets bodies on layers `a` and `b` (0..31) collide or not; both ways. Applies to existing
  /// bodies at once (their broadphase entries are refreshed, so call it at set-up time).
  void setLayerCollision(int a, int b, bool collide);
  /// True when layers `a` and `b` collide.
  bool layersCollide(int a, int b) const;

  /// Advances the simulation by exactly one step of `dt` seconds (> 0), then produces this
  /// step's events. Forces applied before the call act during this step only.
  void step(float dt);
  /// Events of the last step, in a stable order: entered and stay events by pair, then exits.
  const std::vector<ContactEvent>& events() const;

  // --- queries ---
  /// Nearest hit along a ray from `origin` toward `direction` (any length, normalised here),
  /// up to `maxDistance` metres, among bodies whose layer is in `layerMask` and for which
  /// `skip` (given the body's user handle, when set) is false. Triggers and bodies on
  /// kIgnoreRaycastLayer are never hit.
  std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance = std::numeric_limits<float>::infinity(),
                                std::uint32_t layerMask = kAllLayers,
                                const std::function<bool(std::uint64_t)>& skip = {}) const;
  std::optional<RayHit> raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                std::uint32_t layerMask = kAllLayers) const {
    return raycast(ray.origin, ray.direction, maxDistance, layerMask);
  }
  /// Nearest hit of a sphere of `radius` metres swept from `origin` toward `direction`
  /// (normalised here), up to `maxDistance` metres, among bodies whose layer is in
  /// `layerMask` and for which `skip` (given the body's user handle) is false. Triggers and
  /// bodies on kIgnoreRaycastLayer are never hit. `distance` is how far the sphere's centre
  /// travels before touching; `point` is the contact point. A sphere that starts touching a
  /// body does not report it (the sweep looks for surfaces ahead).
  std::optional<RayHit> sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                   std::uint32_t layerMask = kAllLayers,
                                   const std::function<bool(std::uint64_t)>& skip = {}) const;

  struct Impl;

 private:
  friend class CapsuleCharacter;
  friend class VehicleBody;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ss::physics
