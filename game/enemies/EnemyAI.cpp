/*
 * Chooses between patrolling, facing the player and shooting by distance, anew each frame. Update
 * finds the player, then switches the patrol components and blends clips, and within attackRange
 * hands over to attack(), which fires when nextAttack has passed. The shot interval comes from the
 * "shoot" clip, so Update keeps asking for its length until the clip player is loaded. Components
 * on the same object are reached through sibling(), which caches them.
 */
#include "game/enemies/EnemyAI.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "game/enemies/NavMeshMovement.h"
#include "game/level/FightEffects.h"
#include "game/level/HealthManager.h"
#include "platform/anim/Animation.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

void EnemyAI::bind(ss::TypeRegistry& r) {
  r.add<EnemyAI>("EnemyAI")
      .field("lookAtRange", &EnemyAI::lookAtRange)
      .field("attackRange", &EnemyAI::attackRange)
      .field("FireSpeed", &EnemyAI::FireSpeed)
      .field("isAlive", &EnemyAI::isAlive)
      .field("bulletPrefab", &EnemyAI::bulletPrefab)
      .field("bulletSpawn", &EnemyAI::bulletSpawn)
      .field("muzzleFlash", &EnemyAI::muzzleFlash);
}

void EnemyAI::Start() {
  isAlive = true;
  attackRatePending_ = true;
  takeAttackRateFromClip();
}

void EnemyAI::takeAttackRateFromClip() {
  auto* clips = gameObject().getComponent<ss::Animation>();
  if (!clips) {
    attackRatePending_ = false;
    return;
  }
  if (!clips->player) return;  // not loaded yet
  attackRatePending_ = false;
  const float length = clips->clipLength("shoot");
  // Without a positive length the current interval stays in use.
  if (length <= 0.0f) return;
  // A shot fired before the clips were loaded was spaced by the initial interval.
  if (nextAttack > 0.0) nextAttack += static_cast<double>(length) - attackRate;
  // Replaced only after nextAttack has been shifted, since the shift needs the old interval: a
  // shot at 1 s with interval 5 set nextAttack to 6, and a 1.2 s clip moves it to 6 + 1.2 - 5 =
  // 2.2.
  attackRate = length;
}

void EnemyAI::Update() {
  if (attackRatePending_) takeAttackRateFromClip();
  // With no active player (both forms are hidden during the transformation) the robot
  // skips its frame: it keeps the last target but neither turns toward it nor fires.
  ss::GameObject* player = world().findWithTag("Player");
  if (!player) return;
  target.reset(player);
  if (!isAlive) return;
  const float distance = glm::distance(target->transform().position(), transform().position());
  if (distance <= lookAtRange) {
    // Patrol must be off before turning, or the agent would go on moving the robot toward its
    // waypoint.
    setPatrolling(false);
    turnTowardTarget();
    static const std::string kIdle = "idle";
    crossFade(kIdle);
    if (distance <= attackRange && !HealthManager::playerDead) attack();
  } else {
    setPatrolling(true);
    static const std::string kWalk = "walk";
    crossFade(kWalk);
  }
}

template <class T>
T* EnemyAI::sibling(ss::Ref<T>& cached) {
  if (!cached) cached.reset(gameObject().getComponent<T>());
  return cached.get();
}

// The two are switched together because NavMeshMovement supplies the destination and the agent
// travels to it; whichever is absent is skipped.
void EnemyAI::setPatrolling(bool on) {
  if (auto* patrol = sibling(patrol_)) patrol->setEnabled(on);
  if (auto* agent = sibling(agent_)) agent->setEnabled(on);
}

void EnemyAI::turnTowardTarget() {
  const glm::vec3 to = target->transform().position() - transform().position();
  // Closer than 0.1 mm there is no usable direction, and normalizing a zero vector would give NaN.
  if (glm::dot(to, to) < 1e-8f) return;
  const glm::vec3 direction = glm::normalize(to);
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  // Straight above or below, the world up cannot serve as the up hint.
  const glm::vec3 hint = std::abs(glm::dot(direction, up)) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : up;
  const glm::quat look = glm::quatLookAtRH(direction, hint);
  // The clamp stops a long frame from turning past the target: 0.02 s gives 0.12 of the remaining
  // turn, 0.5 s gives 1 instead of 3.
  const float fraction = std::clamp(kTurnRate * world().time().deltaTime, 0.0f, 1.0f);
  transform().setRotation(glm::slerp(transform().rotation(), look, fraction));
}

void EnemyAI::attack() {
  // Second turn of the frame after the one in Update: at 0.02 s the two together close 1 - 0.88 *
  // 0.88, about 0.23 of the angle.
  turnTowardTarget();
  static const std::string kShoot = "shoot";
  if (auto* clips = sibling(clips_)) clips->Play(kShoot);
  const double now = world().time().time;
  // Only the projectile waits for the interval; the turn and the clip request above run on every
  // frame in range. As nextAttack starts at 0, the first shot leaves at once when the clock is
  // past 0.
  if (!(nextAttack < now)) return;
  nextAttack = now + attackRate;
  // Without a bulletSpawn the round leaves from the robot's own transform.
  const ss::Transform& muzzle = bulletSpawn ? bulletSpawn->transform() : transform();
  fireRound(world(), bulletPrefab, muzzle, FireSpeed, kProjectileLifetimeSeconds, muzzleFlash);
}

void EnemyAI::crossFade(const std::string& clip) {
  if (auto* clips = sibling(clips_)) clips->CrossFade(clip);
}
