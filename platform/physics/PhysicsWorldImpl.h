#pragma once
// The Bullet objects behind a PhysicsWorld (internal to the physics module; the character
// controller registers its capsule here too).

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <memory>
#include <vector>

#include "platform/physics/CollisionObjectInfo.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeFactory.h"

namespace ss::physics {

/// Broadphase filter: layer matrix and per-body masks, and no pairs between two objects that
/// can never move into each other (static or kinematic, unless one is a trigger or character).
class LayerPairFilter : public btOverlapFilterCallback {
 public:
  explicit LayerPairFilter(const LayerMatrix& layers) : layers_(layers) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  /// The same rule for two objects, used by ray and sweep callbacks too.
  static bool accepts(const LayerMatrix& layers, const CollisionObjectInfo& a, const CollisionObjectInfo& b);

 private:
  const LayerMatrix& layers_;
};

struct PhysicsWorld::Impl {
  struct BodyRecord {
    std::unique_ptr<OwnedShape> shape;
    std::unique_ptr<btDefaultMotionState> motionState;
    std::unique_ptr<btRigidBody> body;
  };
  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<CollisionObjectInfo> info;
    btCollisionObject* object = nullptr;
    std::unique_ptr<BodyRecord> record;  // empty for character capsules
  };

  explicit Impl(const glm::vec3& gravity);
  ~Impl();

  /// Takes a slot for `object` and points its user pointer at the slot's info.
  BodyId registerObject(btCollisionObject* object, CollisionObjectInfo info, std::unique_ptr<BodyRecord> record);
  /// Frees the slot (the caller has removed the object from the Bullet world).
  void unregister(BodyId id);
  Slot* find(BodyId id);
  const Slot* find(BodyId id) const;
  Slot& require(BodyId id);
  const Slot& require(BodyId id) const;
  btRigidBody& rigidBody(BodyId id);
  const btRigidBody& rigidBody(BodyId id) const;

  LayerMatrix layers;
  LayerPairFilter filter{layers};
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btGhostPairCallback ghostPairCallback;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t liveCount = 0;
  ContactTracker tracker;
  std::vector<ContactEvent> events;
};

}  // namespace ss::physics
