/*
 * Wraps a Bullet dynamics world behind index-and-generation handles. Creating a body fills a slot
 * whose CollisionObjectInfo becomes the Bullet object's user pointer; the broadphase filter and
 * the ray and sphere queries read layer, trigger flag and user handle back from there. A step
 * clears the event list, advances Bullet once and lets the contact tracker fill the list again.
 * Calls that need a rigid body throw on a stale handle or on one that names a character.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace ss::physics {

namespace {

/// Ray casts cannot be infinite in Bullet; this is far beyond any level.
constexpr float kLongestRay = 100000.0f;

// The pointer is set by registerObject and cleared by unregister, so it is null for an object that
// has no slot.
const CollisionObjectInfo* infoOf(const btCollisionObject* object) {
  return static_cast<const CollisionObjectInfo*>(object->getUserPointer());
}

/// What a query may hit: no triggers, nothing on the ignore-raycast layer or on a layer outside
/// the mask, and nothing the caller asks to skip (by user handle).
bool queryAccepts(const btBroadphaseProxy* proxy, std::uint32_t layerMask,
                  const std::function<bool(std::uint64_t)>& skip) {
  const CollisionObjectInfo* info = infoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (info == nullptr || info->trigger) return false;
  if ((layerBit(info->layer) & layerMask) == 0) return false;
  // An empty function means nothing is skipped, so it is tested before being called.
  return !(skip && skip(info->userHandle));
}

/// Closest ray hit among what queryAccepts lets through.
struct FilteredRayCallback : btCollisionWorld::ClosestRayResultCallback {
  // The ignore-raycast bit is cleared here, so even a mask of all ones cannot hit that layer.
  FilteredRayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask,
                      const std::function<bool(std::uint64_t)>& skip)
      : ClosestRayResultCallback(from, to), layerMask(mask & ~layerBit(kIgnoreRaycastLayer)), skip(skip) {}

  // Replaces Bullet's own group and mask test, so rejected objects never reach the shape test and
  // cannot hide what lies behind them.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return queryAccepts(proxy, layerMask, skip); }

  std::uint32_t layerMask;
  // Held by reference: the caller's function has to outlive the callback, which holds because the
  // callback is a local of the query.
  const std::function<bool(std::uint64_t)>& skip;
};

// The info is read without a null check because queryAccepts has already turned away objects that
// have none.
RayHit hitOf(const btCollisionObject* object, const btVector3& point, const btVector3& normal, float distance) {
  const CollisionObjectInfo* info = infoOf(object);
  RayHit hit;
  hit.body = info->id;
  hit.userHandle = info->userHandle;
  hit.point = toGlm(point);
  hit.normal = glm::normalize(toGlm(normal));
  hit.distance = distance;
  return hit;
}

/// Closest sweep hit that skips what the ray callback skips and what the caller asks to skip.
struct FilteredSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  FilteredSweepCallback(const btVector3& from, const btVector3& to, std::uint32_t mask,
                        const std::function<bool(std::uint64_t)>& skip)
      : ClosestConvexResultCallback(from, to), layerMask(mask & ~layerBit(kIgnoreRaycastLayer)), skip(skip) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return queryAccepts(proxy, layerMask, skip); }

  std::uint32_t layerMask;
  const std::function<bool(std::uint64_t)>& skip;
};

}  // namespace

// --- layer filter ---

bool LayerPairFilter::accepts(const LayerMatrix& layers, const CollisionObjectInfo& a, const CollisionObjectInfo& b) {
  if (!layers.collides(a.layer, b.layer)) return false;
  // Both bodies must agree. If a is on layer 3 and b's mask lacks bit 3, the pair is dropped even
  // when a's mask includes b's layer.
  if ((a.collisionMask & layerBit(b.layer)) == 0 || (b.collisionMask & layerBit(a.layer)) == 0) return false;
  return true;
}

// Decides whether two overlapping boxes become a pair at all; a pair refused here gets no contact
// points and no response.
bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const CollisionObjectInfo* a = infoOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const CollisionObjectInfo* b = infoOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  // Objects without an info fall back to Bullet's usual group and mask rule, which must pass in
  // both directions.
  if (a == nullptr || b == nullptr) {
    return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
           (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
  }
  // Kinematic bodies have dynamic unset, so kinematic against static or kinematic is dropped. A
  // trigger counts as moving, so it still pairs with static and kinematic bodies if the layers
  // allow it.
  const bool aMoves = a->dynamic || a->trigger || a->character;
  const bool bMoves = b->dynamic || b->trigger || b->character;
  if (!aMoves && !bMoves) return false;
  return accepts(layers_, *a, *b);
}

// --- internals ---

PhysicsWorld::Impl::Impl(const glm::vec3& gravity) {
  // Both callbacks are in place before the first object is added, since pairs are formed on
  // insertion. The ghost callback is what lets Bullet ghost objects keep their own overlap lists.
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairCallback);
  world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
  world->setGravity(toBullet(gravity));
}

// Order matters: bodies leave the world before their slots free them, and the world goes before
// the dispatcher, broadphase and solver it points to. Slots without a record own no body and are
// passed over.
PhysicsWorld::Impl::~Impl() {
  for (Slot& slot : slots) {
    if (slot.record) world->removeRigidBody(slot.record->body.get());
  }
  slots.clear();
  world.reset();
}

// Stores the object in a free slot, the last one released first, or in a new one at the end. The
// id passed in with the info is overwritten with the slot's index and current generation.
BodyId PhysicsWorld::Impl::registerObject(btCollisionObject* object, CollisionObjectInfo info,
                                          std::unique_ptr<BodyRecord> record) {
  std::uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  Slot& slot = slots[index];
  info.id = BodyId{index, slot.generation};
  // Allocated separately so that its address stays the same when the slot vector grows; Bullet
  // keeps the raw pointer.
  slot.info = std::make_unique<CollisionObjectInfo>(info);
  slot.object = object;
  slot.record = std::move(record);
  object->setUserPointer(slot.info.get());
  ++liveCount;
  return info.id;
}

// A body must already be out of the Bullet world, because resetting the record deletes it. A stale
// id is ignored.
void PhysicsWorld::Impl::unregister(BodyId id) {
  Slot* slot = find(id);
  if (slot == nullptr) return;
  tracker.forget(id);
  // Done before the record is reset, as the object may be the body inside that record.
  slot->object->setUserPointer(nullptr);
  slot->record.reset();
  slot->info.reset();
  slot->object = nullptr;
  // Makes old handles stale: after slot 4 at generation 7 is released, handle 4/7 no longer
  // matches, even once the slot is used again as 4/8.
  ++slot->generation;
  freeSlots.push_back(id.index);
  --liveCount;
}

// Returns null for an index out of range, a free slot (no info) or a generation that has moved on.
// The pointer must not be kept across registerObject, which can reallocate the slots.
PhysicsWorld::Impl::Slot* PhysicsWorld::Impl::find(BodyId id) {
  if (id.index >= slots.size()) return nullptr;
  Slot& slot = slots[id.index];
  return (slot.info && slot.generation == id.generation) ? &slot : nullptr;
}

const PhysicsWorld::Impl::Slot* PhysicsWorld::Impl::find(BodyId id) const { return const_cast<Impl*>(this)->find(id); }

PhysicsWorld::Impl::Slot& PhysicsWorld::Impl::require(BodyId id) {
  Slot* slot = find(id);
  if (slot == nullptr)
    throw std::out_of_range("PhysicsWorld: body handle " + std::to_string(id.index) + "/" +
                            std::to_string(id.generation) + " is stale or was never handed out");
  return *slot;
}

const PhysicsWorld::Impl::Slot& PhysicsWorld::Impl::require(BodyId id) const {
  return const_cast<Impl*>(this)->require(id);
}

// A character has a slot but no body record, so a live handle can still throw here.
btRigidBody& PhysicsWorld::Impl::rigidBody(BodyId id) {
  Slot& slot = require(id);
  if (!slot.record) throw std::out_of_range("PhysicsWorld: the handle names a character, not a rigid body");
  return *slot.record->body;
}

const btRigidBody& PhysicsWorld::Impl::rigidBody(BodyId id) const { return const_cast<Impl*>(this)->rigidBody(id); }

// --- world ---

PhysicsWorld::PhysicsWorld(const glm::vec3& gravity) : impl_(std::make_unique<Impl>(gravity)) {}

PhysicsWorld::~PhysicsWorld() = default;

// Checks the settings, builds shape and body, then registers and inserts them. The record is owned
// by a unique_ptr throughout, so a throw on the way frees what was built.
BodyId PhysicsWorld::createBody(const BodySettings& s) {
  if (!std::isfinite(s.mass) || s.mass < 0.0f) throw std::invalid_argument("PhysicsWorld: mass must be >= 0");
  if (s.layer < 0 || s.layer >= kLayerCount)
    throw std::invalid_argument("PhysicsWorld: layer " + std::to_string(s.layer) + " is outside 0..31");
  // A kinematic body with mass 10 is not dynamic and is handed to Bullet with mass 0, as a static
  // one is.
  const bool dynamic = s.mass > 0.0f && !s.kinematic;
  auto record = std::make_unique<Impl::BodyRecord>();
  record->shape = buildShape(s.shape);
  if (record->shape->hasTriangleMesh() && dynamic)
    throw std::invalid_argument("PhysicsWorld: a triangle mesh can only be static or kinematic");

  btCollisionShape* shape = record->shape->shape();
  btVector3 inertia(0, 0, 0);
  const float mass = dynamic ? s.mass : 0.0f;
  if (dynamic) shape->calculateLocalInertia(mass, inertia);
  record->motionState = std::make_unique<btDefaultMotionState>(toBullet(s.position, s.rotation));
  btRigidBody::btRigidBodyConstructionInfo construction(mass, record->motionState.get(), shape, inertia);
  construction.m_friction = s.friction;
  construction.m_restitution = s.restitution;
  construction.m_linearDamping = s.linearDamping;
  construction.m_angularDamping = s.angularDamping;
  record->body = std::make_unique<btRigidBody>(construction);
  btRigidBody& body = *record->body;

  // Flags are added to the existing ones because Bullet's constructor has already marked a body of
  // mass 0 as static.
  int flags = body.getCollisionFlags();
  if (s.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  body.setAngularFactor(toBullet(s.angularFactor));
  // Has to be set before insertion: addRigidBody would otherwise give the body the world's
  // gravity, and so would a later change of it.
  if (!s.useGravity) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (s.ccdMotionThreshold > 0.0f) {
    body.setCcdMotionThreshold(s.ccdMotionThreshold);
    body.setCcdSweptSphereRadius(s.ccdSweptSphereRadius);
  }

  CollisionObjectInfo info;
  info.userHandle = s.userHandle;
  info.layer = s.layer;
  info.collisionMask = s.collisionMask;
  info.trigger = s.trigger;
  info.dynamic = dynamic;
  // Taken before the record is moved into the slot; the body itself stays at the same address.
  btRigidBody* raw = record->body.get();
  // Registered before insertion, because adding the body already runs the pair filter, which needs
  // the info to apply the layer rules.
  const BodyId id = impl_->registerObject(raw, info, std::move(record));
  impl_->world->addRigidBody(raw);
  if (!s.useGravity) raw->setGravity(btVector3(0, 0, 0));
  // Kinematic bodies must be read every step, and triggers must keep checking bodies that
  // came to rest inside them.
  if (s.kinematic || s.trigger) raw->forceActivationState(DISABLE_DEACTIVATION);
  return id;
}

// Returns false, and changes nothing, for a stale handle or a character. The body is taken out of
// the world first, since unregister deletes it.
bool PhysicsWorld::destroyBody(BodyId id) {
  Impl::Slot* slot = impl_->find(id);
  if (slot == nullptr || !slot->record) return false;
  impl_->world->removeRigidBody(slot->record->body.get());
  impl_->unregister(id);
  return true;
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->find(id) != nullptr; }

std::size_t PhysicsWorld::bodyCount() const { return impl_->liveCount; }

std::uint64_t PhysicsWorld::userHandle(BodyId id) const { return impl_->require(id).info->userHandle; }

// Works for characters too, as it reads the collision object and not the body record. A kinematic
// target does not show here until the next step.
Pose PhysicsWorld::pose(BodyId id) const {
  const btTransform& t = impl_->require(id).object->getWorldTransform();
  return Pose{toGlm(t.getOrigin()), toGlm(t.getRotation())};
}

// Teleports the body and keeps its velocities. The interpolation transform is moved as well, or a
// kinematic body would turn the jump into a velocity at the next step.
void PhysicsWorld::setPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
  btRigidBody& body = impl_->rigidBody(id);
  const btTransform t = toBullet(position, rotation);
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
  body.getMotionState()->setWorldTransform(t);
  // Queries made before the next step would otherwise still test the old bounding box.
  impl_->world->updateSingleAabb(&body);
  body.activate(true);
}

void PhysicsWorld::setKinematicTarget(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
  btRigidBody& body = impl_->rigidBody(id);
  if (!body.isKinematicObject()) {
    setPose(id, position, rotation);
    return;
  }
  // Bullet reads the motion state at the next step and derives the velocity from the distance
  // moved: 0.1 m in a 0.02 s step gives 5 m/s, which pushes the bodies it touches.
  body.getMotionState()->setWorldTransform(toBullet(position, rotation));
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const { return toGlm(impl_->rigidBody(id).getLinearVelocity()); }

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const { return toGlm(impl_->rigidBody(id).getAngularVelocity()); }

void PhysicsWorld::setLinearVelocity(BodyId id, const glm::vec3& velocity) {
  btRigidBody& body = impl_->rigidBody(id);
  body.setLinearVelocity(toBullet(velocity));
  // A sleeping body is not integrated, so without waking it the new velocity would have no effect.
  // The other setters and the force and impulse calls wake it for the same reason.
  body.activate(true);
}

void PhysicsWorld::setAngularVelocity(BodyId id, const glm::vec3& velocity) {
  btRigidBody& body = impl_->rigidBody(id);
  body.setAngularVelocity(toBullet(velocity));
  body.activate(true);
}

// Forces add up until the next step uses and clears them: 10 N on 2 kg over 0.02 s adds 0.1 m/s.
void PhysicsWorld::applyForce(BodyId id, const glm::vec3& force) {
  btRigidBody& body = impl_->rigidBody(id);
  body.applyCentralForce(toBullet(force));
  body.activate(true);
}

void PhysicsWorld::applyForceAtPoint(BodyId id, const glm::vec3& force, const glm::vec3& worldPoint) {
  btRigidBody& body = impl_->rigidBody(id);
  // Bullet wants the arm from the centre of mass in world axes: centre (1,0,0) and point (1,2,0)
  // give (0,2,0). A zero arm gives no spin.
  body.applyForce(toBullet(force), toBullet(worldPoint) - body.getCenterOfMassPosition());
  body.activate(true);
}

// Changes the velocity at once, whatever the step length: an impulse of 10 on 2 kg adds 5 m/s.
void PhysicsWorld::applyImpulse(BodyId id, const glm::vec3& impulse) {
  btRigidBody& body = impl_->rigidBody(id);
  body.applyCentralImpulse(toBullet(impulse));
  body.activate(true);
}

void PhysicsWorld::applyImpulseAtPoint(BodyId id, const glm::vec3& impulse, const glm::vec3& worldPoint) {
  btRigidBody& body = impl_->rigidBody(id);
  body.applyImpulse(toBullet(impulse), toBullet(worldPoint) - body.getCenterOfMassPosition());
  body.activate(true);
}

void PhysicsWorld::wakeUp(BodyId id) { impl_->rigidBody(id).activate(true); }

// Kinematic and trigger bodies are created with deactivation disabled, so they do not fall asleep
// by resting.
bool PhysicsWorld::isSleeping(BodyId id) const { return !impl_->rigidBody(id).isActive(); }

void PhysicsWorld::setGravity(const glm::vec3& gravity) { impl_->world->setGravity(toBullet(gravity)); }

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world->getGravity()); }

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    throw std::invalid_argument("PhysicsWorld: layers must be in 0..31");
  // Skips the costly re-insertion below when the rule stays the same.
  if (impl_->layers.collides(a, b) == collide) return;
  impl_->layers.set(a, b, collide);
  // Re-insert every object so the broadphase drops or finds pairs under the new rule.
  for (Impl::Slot& slot : impl_->slots) {
    if (slot.object != nullptr) impl_->world->refreshBroadphaseProxy(slot.object);
  }
}

bool PhysicsWorld::layersCollide(int a, int b) const { return impl_->layers.collides(a, b); }

void PhysicsWorld::step(float dt) {
  // Written as a negated comparison so that NaN is rejected too.
  if (!(dt > 0.0f) || !std::isfinite(dt)) throw std::invalid_argument("PhysicsWorld::step: dt must be > 0");
  impl_->events.clear();
  // maxSubSteps = 0: exactly one step of dt, no interpolation.
  impl_->world->stepSimulation(dt, 0, dt);
  // Runs after the step, when the dispatcher holds that step's contacts.
  impl_->tracker.update(impl_->dispatcher, impl_->events);
}

// The reference stays valid, but its contents are replaced by the next step.
const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::uint32_t layerMask,
                                            const std::function<bool(std::uint64_t)>& skip) const {
  const float length = glm::length(direction);
  // The direction need not be a unit vector; a zero or non-finite one, or a distance that is not
  // positive, finds nothing.
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return std::nullopt;
  const float distance = std::min(maxDistance, kLongestRay);
  const glm::vec3 unit = direction / length;
  const btVector3 from = toBullet(origin);
  const btVector3 to = toBullet(origin + unit * distance);
  FilteredRayCallback callback(from, to, layerMask, skip);
  impl_->world->rayTest(from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  // The fraction is relative to the shortened ray, so 0.25 of a 40 m ray is 10 m.
  return hitOf(callback.m_collisionObject, callback.m_hitPointWorld, callback.m_hitNormalWorld,
               callback.m_closestHitFraction * distance);
}

// The reported distance is how far the sphere's centre travels, not the distance to the hit point.
// With radius 0.5 and a wall 10 m straight ahead, it is about 9.5 while the point lies on the
// wall.
std::optional<RayHit> PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance, std::uint32_t layerMask,
                                               const std::function<bool(std::uint64_t)>& skip) const {
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
  const float distance = std::min(maxDistance, kLongestRay);
  const glm::vec3 unit = direction / length;
  btSphereShape sphere(radius);
  btTransform from;
  from.setIdentity();
  from.setOrigin(toBullet(origin));
  btTransform to;
  to.setIdentity();
  to.setOrigin(toBullet(origin + unit * distance));
  FilteredSweepCallback callback(from.getOrigin(), to.getOrigin(), layerMask, skip);
  impl_->world->convexSweepTest(&sphere, from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  return hitOf(callback.m_hitCollisionObject, callback.m_hitPointWorld, callback.m_hitNormalWorld,
               callback.m_closestHitFraction * distance);
}

}  // namespace ss::physics
