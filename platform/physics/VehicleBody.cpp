/*
 * Runs a Bullet ray-cast vehicle as an action registered with the dynamics world. The constructor
 * checks the chassis, builds the vehicle wheel by wheel and registers it last; the destructor
 * takes it out again. Between steps the setters leave engine, brake and steering values, and
 * updateAction() uses them at the next step if the chassis still lives, with WheelRaycaster
 * reporting the ground under the wheels. A wheel number is a position in the settings list, and
 * the brake list and Bullet's own wheels keep the same order.
 */
#include "platform/physics/VehicleBody.h"

#include <algorithm>
#include <stdexcept>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace ss::physics {

namespace {

/// Casts the wheel rays against everything solid except the chassis itself and trigger volumes.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* skip)
          : ClosestRayResultCallback(a, b), skip_(skip) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == skip_ || !object->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
      }
      const btCollisionObject* skip_;
    } callback(from, to, chassis_);
    // The GJK cast stays exact against large boxes (a city's ground), where the default drifts.
    callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_.rayTest(from, to, callback);
    // A null return tells Bullet's vehicle that this wheel has no ground under it.
    if (!callback.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(callback.m_collisionObject);
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld;
    result.m_hitNormalInWorld.normalize();
    // Bullet scales this fraction by rest length plus radius. With 0.3 m and 0.35 m the ray is
    // 0.65 m long, so 0.8 means ground at 0.52 m and a spring 0.17 m long.
    result.m_distFraction = callback.m_closestHitFraction;
    // Bullet's vehicle wants a rigid body for the ground; static scenery has one.
    return const_cast<btRigidBody*>(body);
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject* chassis_;
};

}  // namespace

/// The vehicle is stepped by this action (not added to the world itself), so a chassis that
/// disappeared between steps is noticed before Bullet would touch it.
struct VehicleBody::Impl : btActionInterface {
  PhysicsWorld::Impl& world;
  BodyId chassisId;
  btRigidBody* chassisBody = nullptr;
  // Declared before the vehicle, which keeps a raw pointer to it, so that it is destroyed after
  // the vehicle.
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<WheelSettings> wheels;
  std::vector<float> brakes;

  explicit Impl(PhysicsWorld::Impl& w) : world(w) {}

  // Looks the id up afresh and compares the stored pointer without following it, so it can be
  // asked after the body has gone.
  bool alive() const {
    const PhysicsWorld::Impl::Slot* slot = world.find(chassisId);
    return slot && slot->object == chassisBody;
  }
  // Multiplying by the step keeps braking independent of the step rate: 600 N over 1/60 s becomes
  // an impulse of 10 newton seconds. The brakes must be set before the vehicle's own update, which
  // uses them up to that limit.
  void updateAction(btCollisionWorld* collisionWorld, btScalar step) override {
    if (!alive()) return;
    // Bullet takes a brake as the most rolling impulse a wheel may give in one step.
    for (std::size_t i = 0; i < brakes.size(); ++i) vehicle->setBrake(brakes[i] * step, static_cast<int>(i));
    vehicle->updateAction(collisionWorld, step);
  }
  void debugDraw(btIDebugDraw*) override {}
};

VehicleBody::VehicleBody(PhysicsWorld& world, BodyId chassis, const std::vector<WheelSettings>& wheels)
    : impl_(std::make_unique<Impl>(*world.impl_)) {
  if (wheels.empty()) throw std::invalid_argument("a vehicle needs at least one wheel");
  PhysicsWorld::Impl::Slot* slot = impl_->world.find(chassis);
  btRigidBody* body = slot ? btRigidBody::upcast(slot->object) : nullptr;
  // An inverse mass of zero means a body that forces cannot move. Both argument checks come before
  // the world or the body is changed.
  if (!body || body->isStaticOrKinematicObject() || body->getInvMass() <= 0)
    throw std::invalid_argument("a vehicle needs a live dynamic body as its chassis");
  impl_->chassisId = chassis;
  impl_->chassisBody = body;
  impl_->wheels = wheels;
  impl_->brakes.assign(wheels.size(), 0.0f);
  impl_->raycaster = std::make_unique<WheelRaycaster>(*impl_->world.world, body);
  impl_->vehicle = std::make_unique<btRaycastVehicle>(impl_->tuning, body, impl_->raycaster.get());
  impl_->vehicle->setCoordinateSystem(0, 1, 2);
  // Engine force does not wake a sleeping body, so a parked chassis that fell asleep would ignore
  // it.
  body->setActivationState(DISABLE_DEACTIVATION);
  // Axle along +X makes Bullet's wheel forward point along -Z, the chassis's forward.
  const btVector3 down(0, -1, 0);
  const btVector3 axle(1, 0, 0);
  for (const WheelSettings& w : wheels) {
    // The reference points into Bullet's growing wheel array, so it must not be kept past the next
    // addWheel().
    btWheelInfo& info = impl_->vehicle->addWheel(toBullet(w.connectionPoint), down, axle, w.suspensionRestLength,
                                                 w.radius, impl_->tuning, w.steered);
    info.m_suspensionStiffness = w.suspensionStiffness;
    info.m_wheelsDampingCompression = w.dampingCompression;
    info.m_wheelsDampingRelaxation = w.dampingRelaxation;
    info.m_frictionSlip = w.frictionSlip;
    info.m_rollInfluence = w.rollInfluence;
    // Travel equal to the rest length lets the spring close completely: 0.3 m gives 30 cm, and so
    // a shortest length of 0.
    info.m_maxSuspensionTravelCm = w.suspensionRestLength * 100.0f;
  }
  impl_->world.world->addAction(impl_.get());
}

VehicleBody::~VehicleBody() {
  impl_->world.world->removeAction(impl_.get());
  // setActivationState() cannot leave DISABLE_DEACTIVATION, so the state is forced; after that the
  // body may fall asleep again.
  if (impl_->alive()) impl_->chassisBody->forceActivationState(ACTIVE_TAG);
}

BodyId VehicleBody::chassis() const { return impl_->chassisId; }
bool VehicleBody::chassisAlive() const { return impl_->alive(); }

void VehicleBody::setEngineForce(float newtons) {
  const auto driven =
      std::count_if(impl_->wheels.begin(), impl_->wheels.end(), [](const WheelSettings& w) { return w.driven; });
  // With 6000 N and two driven wheels out of four, each driven wheel gets 3000 N and the others 0.
  // Without driven wheels the share is 0, which avoids dividing by zero.
  const float share = driven > 0 ? newtons / static_cast<float>(driven) : 0.0f;
  for (std::size_t i = 0; i < impl_->wheels.size(); ++i)
    impl_->vehicle->applyEngineForce(impl_->wheels[i].driven ? share : 0.0f, static_cast<int>(i));
}

void VehicleBody::setBrake(float newtons, int wheel) {
  const float force = std::max(0.0f, newtons);
  if (wheel >= 0) {
    // Only the newtons are stored here, since the step length that turns them into an impulse is
    // not known until updateAction().
    if (static_cast<std::size_t>(wheel) < impl_->brakes.size()) impl_->brakes[static_cast<std::size_t>(wheel)] = force;
    return;
  }
  std::fill(impl_->brakes.begin(), impl_->brakes.end(), force);
}

void VehicleBody::setSteering(float radians) {
  // Bullet turns a wheel counter-clockwise seen from above for a positive value (left here).
  for (std::size_t i = 0; i < impl_->wheels.size(); ++i)
    if (impl_->wheels[i].steered) impl_->vehicle->setSteeringValue(-radians, static_cast<int>(i));
}

float VehicleBody::forwardSpeed() const {
  if (!impl_->alive()) return 0.0f;
  const btTransform& t = impl_->chassisBody->getWorldTransform();
  // The basis turns local -Z into world space: an unrotated chassis moving at (0, 0, -5) gives a
  // speed of 5.
  const btVector3 forward = t.getBasis() * btVector3(0, 0, -1);
  return impl_->chassisBody->getLinearVelocity().dot(forward);
}

std::size_t VehicleBody::wheelCount() const { return impl_->wheels.size(); }

bool VehicleBody::wheelOnGround(std::size_t wheel) const {
  if (wheel >= impl_->wheels.size()) return false;
  return impl_->vehicle->getWheelInfo(static_cast<int>(wheel)).m_raycastInfo.m_isInContact;
}

glm::vec3 VehicleBody::wheelPosition(std::size_t wheel) const {
  if (wheel >= impl_->wheels.size()) return glm::vec3(0.0f);
  return toGlm(impl_->vehicle->getWheelInfo(static_cast<int>(wheel)).m_worldTransform.getOrigin());
}

// Walks all slots, passing over empty ones. If several bodies share a handle, the one in the
// earliest slot is returned.
BodyId VehicleBody::findBodyByUserHandle(const PhysicsWorld& world, std::uint64_t userHandle) {
  for (const PhysicsWorld::Impl::Slot& slot : world.impl_->slots)
    if (slot.info && slot.object && slot.info->userHandle == userHandle) return slot.info->id;
  return BodyId{};
}

}  // namespace ss::physics
