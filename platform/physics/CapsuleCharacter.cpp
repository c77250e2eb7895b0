/*
 * Moves a capsule through a Bullet world by explicit displacements instead of simulation. The
 * capsule is a ghost object; position_ holds its current centre, and placeGhost brings the ghost
 * in line with it. A move first pushes the capsule out of overlaps, then sweeps up, sideways and
 * down, stopping a skin width short of what it hits and recording the hit. The down sweep decides
 * grounded_, which the next move reads to choose whether it may lift for a step, so each move
 * depends on the one before.
 */
#include "platform/physics/CapsuleCharacter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace ss::physics {

namespace {

constexpr int kMaxSlides = 4;
constexpr int kMaxRecoverIterations = 4;
// Metres. Shorter motions count as none, which also keeps the slide loop from dividing by a zero
// length.
constexpr float kSmallestMove = 1e-5f;
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

/// Closest sweep hit, skipping the capsule itself, triggers, layers it does not collide with
/// and surfaces the motion leaves or grazes (their normal points along or across the motion).
struct CharacterSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  CharacterSweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                         const CollisionObjectInfo& selfInfo, const LayerMatrix& layers)
      : ClosestConvexResultCallback(from, to), self(self), selfInfo(selfInfo), layers(layers), motion(to - from) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self || !object->hasContactResponse()) return false;
    const auto* info = static_cast<const CollisionObjectInfo*>(object->getUserPointer());
    if (info == nullptr || info->trigger) return false;
    return LayerPairFilter::accepts(layers, selfInfo, *info);
  }

  // Returning 1 leaves the closest fraction as it was, so the sweep goes on looking for other
  // surfaces. The limit of -0.01 is a cosine, about 0.6 degrees off parallel: moving straight down
  // beside a wall with normal (1, 0, 0) gives a dot product of 0, and the wall is ignored.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btVector3 normal =
        normalInWorldSpace ? result.m_hitNormalLocal
                           : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // Surfaces the motion leaves or only grazes (a wall beside a capsule moving down along
    // it) cannot block it; taking them would stop the capsule in mid-air.
    if (normal.dot(motion) >= -0.01f * motion.length()) return btScalar(1);
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  const btCollisionObject* self;
  const CollisionObjectInfo& selfInfo;
  const LayerMatrix& layers;
  btVector3 motion;
};

}  // namespace

// The ghost keeps a raw pointer to the shape, so shape is declared first and destroyed last.
struct CapsuleCharacter::Bullet {
  btCapsuleShape shape;
  btPairCachingGhostObject ghost;
  btManifoldArray manifolds;
  explicit Bullet(float radius, float cylinderHeight) : shape(radius, cylinderHeight) {}
};

// Fraction is the part of the from-to distance covered before contact and stays 1 without a hit.
struct CapsuleCharacter::Sweep {
  bool hit = false;
  float fraction = 1.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  const CollisionObjectInfo* info = nullptr;
};

CapsuleCharacter::CapsuleCharacter(PhysicsWorld& world, const CharacterSettings& settings)
    : world_(world), settings_(settings), position_(settings.position) {
  // The negated comparisons also reject NaN, which would pass a plain "radius <= 0" test.
  if (!(settings.radius > 0.0f) || !(settings.height >= 2.0f * settings.radius) || !std::isfinite(settings.height))
    throw std::invalid_argument("CapsuleCharacter: radius must be > 0 and height >= 2 * radius");
  if (settings.layer < 0 || settings.layer >= kLayerCount)
    throw std::invalid_argument("CapsuleCharacter: layer " + std::to_string(settings.layer) + " is outside 0..31");
  settings_.stepOffset = std::max(0.0f, settings.stepOffset);
  settings_.skinWidth = std::max(0.001f, settings.skinWidth);
  // A surface is walkable when its unit normal's y reaches this cosine: a 45 degree limit gives
  // about 0.707.
  minGroundNormalY_ = std::cos(glm::radians(std::clamp(settings.slopeLimitDegrees, 0.0f, 90.0f)));

  // Bullet's capsule height leaves out the two caps: radius 0.5 and height 2 give a cylinder of 1.
  bullet_ = std::make_unique<Bullet>(settings.radius, settings.height - 2.0f * settings.radius);
  btPairCachingGhostObject& ghost = bullet_->ghost;
  ghost.setCollisionShape(&bullet_->shape);
  ghost.setCollisionFlags(ghost.getCollisionFlags() | btCollisionObject::CF_CHARACTER_OBJECT);
  ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(position_)));

  CollisionObjectInfo info;
  info.userHandle = settings.userHandle;
  info.layer = settings.layer;
  info.collisionMask = settings.collisionMask;
  info.character = true;
  PhysicsWorld::Impl& impl = *world_.impl_;
  id_ = impl.registerObject(&ghost, info, nullptr);
  impl.world->addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::AllFilter);
  ghost.forceActivationState(DISABLE_DEACTIVATION);
}

CapsuleCharacter::~CapsuleCharacter() {
  PhysicsWorld::Impl& impl = *world_.impl_;
  // The world holds a pointer to the ghost, so it must be removed before bullet_ is destroyed.
  impl.world->removeCollisionObject(&bullet_->ghost);
  impl.unregister(id_);
}

glm::vec3 CapsuleCharacter::position() const { return position_; }

// grounded_ and hits_ keep the values of the last move until the next one.
void CapsuleCharacter::setPosition(const glm::vec3& position) {
  position_ = position;
  placeGhost(position_);
}

// Refreshes the ghost's bounds at once, so overlap pairs match the new place without waiting for a
// world step. It does not touch position_.
void CapsuleCharacter::placeGhost(const glm::vec3& position) {
  PhysicsWorld::Impl& impl = *world_.impl_;
  bullet_->ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(position)));
  impl.world->updateSingleAabb(&bullet_->ghost);
}

// Sweeps between the given points, not from the ghost's transform, so move() can chain sweeps
// without placing the ghost each time.
CapsuleCharacter::Sweep CapsuleCharacter::sweep(const glm::vec3& from, const glm::vec3& to) const {
  Sweep result;
  if (glm::length(to - from) < kSmallestMove) return result;
  PhysicsWorld::Impl& impl = *world_.impl_;
  const btVector3 start = toBullet(from);
  const btVector3 end = toBullet(to);
  const auto* selfInfo = static_cast<const CollisionObjectInfo*>(bullet_->ghost.getUserPointer());
  CharacterSweepCallback callback(start, end, &bullet_->ghost, *selfInfo, impl.layers);
  const btTransform startPose(btQuaternion::getIdentity(), start);
  const btTransform endPose(btQuaternion::getIdentity(), end);
  // No allowed penetration: the skin width already keeps the capsule off surfaces.
  impl.world->convexSweepTest(&bullet_->shape, startPose, endPose, callback, 0.0f);
  if (!callback.hasHit()) return result;
  result.hit = true;
  result.fraction = callback.m_closestHitFraction;
  result.point = toGlm(callback.m_hitPointWorld);
  result.normal = glm::normalize(toGlm(callback.m_hitNormalWorld));
  result.info = static_cast<const CollisionObjectInfo*>(callback.m_hitCollisionObject->getUserPointer());
  return result;
}

bool CapsuleCharacter::standsOnEdge(const glm::vec3& point, const glm::vec3& sweepNormal) const {
  // A capsule resting on the edge of a step touches it with its rounded bottom, so the sweep
  // normal is tilted even though the surface is flat. Look straight down just past the edge
  // for the surface the capsule really stands on.
  glm::vec3 inward(-sweepNormal.x, 0.0f, -sweepNormal.z);
  if (glm::length(inward) > 1e-4f) inward = glm::normalize(inward) * 0.01f;
  const btVector3 from = toBullet(point + inward + kUp * 0.05f);
  const btVector3 to = toBullet(point + inward - kUp * 0.05f);
  struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    const btCollisionObject* self = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return object != self && object->hasContactResponse();
    }
  } ray(from, to);
  ray.self = &bullet_->ghost;
  world_.impl_->world->rayTest(from, to, ray);
  return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= minGroundNormalY_;
}

// The length given is the distance asked for, not the part travelled before the hit.
void CapsuleCharacter::recordHit(const Sweep& hit, const glm::vec3& direction, float length) {
  CharacterHit h;
  if (hit.info != nullptr) {
    h.body = hit.info->id;
    h.userHandle = hit.info->userHandle;
  }
  h.point = hit.point;
  h.normal = hit.normal;
  h.moveDirection = direction;
  h.moveLength = length;
  hits_.push_back(h);
}

// Each pass moves by half of every contact's depth, so contacts sharing an overlap do not
// overshoot as much. A single contact 0.08 m deep leaves 0.04, 0.02, 0.01, then 0.005 m after four
// passes; the next move carries on from there.
void CapsuleCharacter::recoverFromPenetration() {
  PhysicsWorld::Impl& impl = *world_.impl_;
  btPairCachingGhostObject& ghost = bullet_->ghost;
  for (int iteration = 0; iteration < kMaxRecoverIterations; ++iteration) {
    // Pairs and contacts are computed from the ghost's pose, so it must follow the previous pass's
    // push first.
    placeGhost(position_);
    impl.dispatcher.dispatchAllCollisionPairs(ghost.getOverlappingPairCache(), impl.world->getDispatchInfo(),
                                              &impl.dispatcher);
    glm::vec3 push(0.0f);
    btBroadphasePairArray& pairs = ghost.getOverlappingPairCache()->getOverlappingPairArray();
    for (int p = 0; p < pairs.size(); ++p) {
      btBroadphasePair& pair = pairs[p];
      const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
      const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
      const btCollisionObject* other = (a == &ghost) ? b : a;
      if (!other->hasContactResponse() || pair.m_algorithm == nullptr) continue;
      bullet_->manifolds.clear();
      pair.m_algorithm->getAllContactManifolds(bullet_->manifolds);
      for (int m = 0; m < bullet_->manifolds.size(); ++m) {
        const btPersistentManifold* manifold = bullet_->manifolds[m];
        // Bullet's contact normal points from body 1 towards body 0; it is flipped when the ghost
        // is body 1 so the push leads out of the other object.
        const float sign = manifold->getBody0() == &ghost ? 1.0f : -1.0f;
        for (int c = 0; c < manifold->getNumContacts(); ++c) {
          const btManifoldPoint& point = manifold->getContactPoint(c);
          const float distance = point.getDistance();
          if (distance < 0.0f) push += toGlm(point.m_normalWorldOnB) * sign * (-distance) * 0.5f;
        }
      }
    }
    if (glm::length(push) < kSmallestMove) break;
    position_ += push;
  }
  placeGhost(position_);
}

// Returns the straight-line distance between start and end, including any push out of overlaps, so
// a path bent by sliding counts for less than its length.
float CapsuleCharacter::move(const glm::vec3& displacement) {
  hits_.clear();
  const glm::vec3 start = position_;
  const float skin = settings_.skinWidth;
  recoverFromPenetration();

  const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
  const bool walking = glm::length(horizontal) > kSmallestMove;
  const float rise = std::max(displacement.y, 0.0f);
  const float fall = std::max(-displacement.y, 0.0f);

  // 1. Up: lift by the step height (only when walking on the ground) plus any upward motion,
  // so small steps pass under the capsule during the sideways part.
  const float upWanted = (grounded_ && walking ? settings_.stepOffset : 0.0f) + rise;
  float upDone = upWanted;
  if (upWanted > kSmallestMove) {
    const Sweep up = sweep(position_, position_ + kUp * upWanted);
    if (up.hit) {
      // With 0.3 m wanted and a ceiling hit at fraction 0.5, a skin of 0.02 leaves a lift of 0.13
      // m.
      upDone = std::max(0.0f, up.fraction * upWanted - skin);
      recordHit(up, kUp, upWanted);
    }
    position_ += kUp * upDone;
  }

  // 2. Sideways: move, and on a hit slide along the surface with what is left.
  glm::vec3 remaining = horizontal;
  for (int slide = 0; slide < kMaxSlides && glm::length(remaining) > kSmallestMove; ++slide) {
    const float length = glm::length(remaining);
    const glm::vec3 direction = remaining / length;
    const Sweep hit = sweep(position_, position_ + remaining);
    if (!hit.hit) {
      position_ += remaining;
      break;
    }
    const float travel = std::max(0.0f, hit.fraction * length - skin);
    position_ += direction * travel;
    recordHit(hit, direction, length);
    const glm::vec3 left = direction * (length - travel);
    glm::vec3 normal = hit.normal;
    // Undersides have a negative y and take this branch too. Walkable slopes keep their full
    // normal, so the slide below can lead uphill.
    if (normal.y < minGroundNormalY_) {
      // A wall: slide sideways only, never up it.
      normal.y = 0.0f;
      if (glm::length(normal) < 1e-4f) break;
      normal = glm::normalize(normal);
    }
    // Removes the part of the leftover that runs into the surface: (0.3, 0, 0.4) against normal
    // (-1, 0, 0) leaves (0, 0, 0.4).
    remaining = left - normal * glm::dot(left, normal);
    if (glm::dot(remaining, horizontal) <= 0.0f) break;  // never slide back
  }

  // 3. Down: undo the step lift, apply the downward motion, and probe a little further to
  // find the ground under the capsule.
  const float downWanted = std::max(0.0f, upDone - rise) + fall;
  // The capsule rests one skin above the ground, so probing two skins finds it even when no
  // downward motion is asked for.
  const float probe = downWanted + 2.0f * skin;
  const Sweep down = sweep(position_, position_ - kUp * probe);
  grounded_ = false;
  if (down.hit) {
    // The extra probe only detects ground. Capping at downWanted keeps it from pulling the capsule
    // down further than was asked.
    const float travel = std::min(downWanted, std::max(0.0f, down.fraction * probe - skin));
    position_ -= kUp * travel;
    grounded_ = down.normal.y >= minGroundNormalY_ || standsOnEdge(down.point, down.normal);
    recordHit(down, -kUp, downWanted);
  } else {
    position_ -= kUp * downWanted;
  }

  // The sweeps changed only position_; the ghost must catch up here for other queries and overlap
  // tests to find the capsule.
  placeGhost(position_);
  return glm::length(position_ - start);
}

}  // namespace ss::physics
