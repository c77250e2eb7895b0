#pragma once
// The physics system: keeps one Bullet body per Rigidbody (and per static or trigger
// collider) of the scene, steps the simulation at every fixed step and raises the
// collision and trigger callbacks of the components.
//
// Bodies, as the scene describes them:
//   - An enabled Rigidbody on an active object is one body. Its shape is the compound of
//     the enabled, non-trigger colliders on its object and on descendants that have no
//     enabled Rigidbody of their own (collider centres and world scale applied). The body's
//     origin is the Rigidbody object's origin.
//   - An enabled collider with no enabled Rigidbody on its object or a parent is a static
//     body. Moving its object by code moves the body at the next fixed step.
//   - A trigger collider (isTrigger) is a trigger body of its own. Under a Rigidbody it follows
//     its object's pose every step.
//   - An enabled CharacterController is a capsule (physics::CapsuleCharacter); Move() sweeps
//     and slides it at once.
//   Bodies take the layer of their object (GameObject::layer()). They are created when the
//   components are enabled on active objects and removed when the components are disabled,
//   their objects deactivated or destroyed; the World tells the system of each (see
//   EngineSystem.h) and the bodies follow at the next fixed step or ray cast. A body is made
//   again when what it is made of changes: a physics component coming or going, an object
//   re-parented, re-scaled or moved to another layer. Fields of a collider, Rigidbody or
//   controller changed by code after it joined the simulation take effect after
//   markChanged() (or when the component is disabled and enabled again).
//
// One fixed step: push the poses of static, kinematic and trigger bodies from their objects,
// push Rigidbody velocity changes and forces (a Force lasts exactly this step), step Bullet,
// pull the world pose of every dynamic body into its object (the object's scale is kept) and
// its velocities into the Rigidbody, then raise the callbacks.
//
// Callbacks reach every enabled component on an active, not destroyed object:
//   - the receiving object of a body is the Rigidbody's object for a rigid body, and the
//     collider's object for a static or trigger collider (a trigger on a child of a body
//     reports on the child), the controller's object for a character;
//   - the `other` object handed to a callback is the object carrying the other collider: the
//     collider's object when the other body is made of one collider, the Rigidbody's object
//     when it is a compound of several, the controller's object for a character.
//   OnCollisionEnter once per new contact pair (on both objects), OnCollisionExit when the
//   pair separates, OnTriggerEnter on the entering step, OnTriggerStay every step while
//   overlapping (the entering step included), OnTriggerExit once when the pair separates.
//   Collision::relativeVelocity is the other body's velocity minus the receiver's (m/s,
//   world), as it was before the step that reported the contact or the step before it,
//   whichever closing speed is larger (a fast body's swept contact slows it one step early);
//   contact normals point from the other object toward the receiver.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ComponentSet.h"
#include "platform/core/EngineSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace ss {

class CharacterController;
class ColliderMeshLibrary;

class PhysicsSystem : public EngineSystem {
 public:
  /// Adds a physics system to `world` (or returns the one it has) and returns it.
  static PhysicsSystem* install(World& world);
  /// The world's physics system, or null when none is installed.
  static PhysicsSystem* of(World& world);

  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// The Bullet world underneath (gravity, layer matrix, direct queries).
  physics::PhysicsWorld& physicsWorld() { return *physics_; }

  /// Brings the bodies in line with the scene's components now: creates bodies for new
  /// components, rebuilds changed ones, removes vanished ones, and moves static, kinematic and
  /// trigger bodies to their objects' poses. The fixed step does this by itself.
  void refreshBodies();
  /// Fields of a physics component were changed by code: bodies are compared with the scene
  /// again (and made again where they differ) at the next refresh.
  void markChanged() { dirty_ = true; }
  /// Number of times the bodies were compared with the scene's components (for tests).
  std::uint64_t scanCount() const { return scanCount_; }

  /// Nearest hit of a ray (world space, metres), skipping triggers, the ignore-ray layer and
  /// the colliders of `ignore` and its children (when given). Bodies are refreshed first (at
  /// most once per frame), so objects spawned this frame count.
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    unsigned layerMask, const GameObject* ignore = nullptr);
  /// Nearest hit of a sphere of `radius` swept along a ray (see SphereCast).
  std::optional<RaycastHit> sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                       float maxDistance, unsigned layerMask, const GameObject* ignore);

  /// Number of bodies and character capsules the system keeps.
  std::size_t bodyCount() const { return bodies_.size(); }
  /// Number of fixed steps simulated so far.
  std::uint64_t stepCount() const { return stepCount_; }

  void onFixedStep(World& world, float dt) override;
  void onComponentEnabled(World& world, Component& component) override;
  void onComponentDisabled(World& world, Component& component) override;
  void onSceneLoaded(World& world) override;
  void onObjectDestroyed(World& world, GameObject& object) override;

  struct Body;

 private:
  struct Desired;
  void scanScene(std::vector<Desired>& out);
  void matchBodiesToScene();
  void createBody(Desired& desired);
  void removeBody(std::uint64_t handle);
  void pushPoses();
  void pushVelocitiesAndForces();
  void pullDynamicBodies();
  void dispatchEvents();
  void moveCharacter(CharacterController& controller, const glm::vec3& motion);
  Body* find(std::uint64_t handle);
  const Body* find(std::uint64_t handle) const;
  /// A query filter that looks through the bodies of `ignore` and its children (none when null).
  std::function<bool(std::uint64_t)> skipping(const GameObject* ignore) const;
  std::optional<RaycastHit> reportedHit(const std::optional<physics::RayHit>& hit);

  World& world_;
  std::unique_ptr<physics::PhysicsWorld> physics_;
  std::unique_ptr<ColliderMeshLibrary> meshes_;
  std::unordered_map<std::uint64_t, std::unique_ptr<Body>> bodies_;
  std::uint64_t nextHandle_ = 1;
  std::uint64_t stepCount_ = 0;
  std::int64_t lastRefreshFrame_ = -1;
  float lastStepSeconds_ = 0.02f;
  /// Rigidbodies, colliders and character controllers the World says are enabled.
  ComponentSet<Component> parts_;
  bool dirty_ = true;
  std::uint64_t scannedStructure_ = 0;
  std::uint64_t scanCount_ = 0;
};

/// The nearest hit of the ray from a camera through a viewport point ((0,0) bottom-left,
/// (1,1) top-right); `viewProjection` is projection * view. Empty when nothing is hit, the
/// matrix cannot be inverted or there is no physics system.
std::optional<RaycastHit> raycastFromCamera(World& world, const glm::mat4& viewProjection,
                                            const glm::vec2& viewportPoint,
                                            float maxDistance = std::numeric_limits<float>::infinity(),
                                            unsigned layerMask = ~0u);

}  // namespace ss
