/*
 * Aims the player form at what the main camera looks at, runs the cycle of a shot and wrecks enemy
 * cars on contact. FireAction opens the cycle by setting isShooting, which turns further calls
 * away until the cycle closes. The bike fires at once and ShootRate closes the cycle after an
 * interval. The robot loses its joystick, starts its animation and fires later through DoFire;
 * Update then closes the cycle when the walk state is back.
 */
#include "game/player/RobotPlay.h"

#include <optional>

#include "game/level/CarDestruction.h"
#include "game/level/FightEffects.h"
#include "game/player/BulletScript.h"
#include "game/level/HealthManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kits/TouchJoystick.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SceneComponents.h"

void RobotPlay::bind(ss::TypeRegistry& r) {
  r.add<RobotPlay>("RobotPlay")
      .field("bulletPrefab", &RobotPlay::bulletPrefab)
      .field("joyStick", &RobotPlay::joyStick)
      .field("bulletSpawn", &RobotPlay::bulletSpawn)
      .field("FireSpeed", &RobotPlay::FireSpeed)
      .field("playerForm", &RobotPlay::playerForm)
      .field("muzzleFlash", &RobotPlay::muzzleFlash)
      .method("FireAction", &RobotPlay::FireAction)
      .method("DoFire", &RobotPlay::DoFire)
      .method("ShootRate", &RobotPlay::ShootRate);
}

namespace {

// Climbs the parents from the candidate, so a hit on a nested part counts as a hit on the form
// itself.
bool isSelfOrChild(const ss::GameObject& candidate, const ss::GameObject& self) {
  for (const ss::Transform* t = &candidate.transform(); t; t = t->parent())
    if (&t->gameObject() == &self) return true;
  return false;
}

/// The point under the centre of the main camera's view, looking past the form itself
/// (a camera behind the robot may see its own shoulder first), and what lies there.
std::optional<glm::vec3> aimPoint(ss::World& world, const ss::GameObject& self, ss::GameObject*& seen) {
  seen = nullptr;
  ss::GameObject* camera = world.findWithTag("MainCamera");
  if (!camera || !camera->getComponent<ss::Camera>()) return std::nullopt;
  glm::vec3 origin = camera->transform().position();
  const glm::vec3 direction = camera->transform().forward();
  constexpr int kMaxSelfHits = 4;
  // Up to four hits on the form itself are passed over, the fifth ray being the last: if that one
  // also meets the form, no point is returned.
  for (int i = 0; i <= kMaxSelfHits; ++i) {
    auto hit = ss::Raycast(world, origin, direction);
    if (!hit) return std::nullopt;
    if (!hit->gameObject || !isSelfOrChild(*hit->gameObject, self)) {
      seen = hit->gameObject;
      return hit->point;
    }
    // Starting a little beyond the surface keeps the next ray from meeting the same spot again.
    origin = hit->point + direction * 0.05f;
  }
  return std::nullopt;
}

/// With sky under the screen centre: a far point along the view ray. Aiming there keeps
/// the robot turning with the view, so it walks forward instead of backing away.
std::optional<glm::vec3> skyPoint(ss::World& world) {
  constexpr float kSkyAimMetres = 1000.0f;
  ss::GameObject* camera = world.findWithTag("MainCamera");
  if (!camera || !camera->getComponent<ss::Camera>()) return std::nullopt;
  return camera->transform().position() + camera->transform().forward() * kSkyAimMetres;
}

// A point within 0.0001 of the position gives no direction to look in, so the rotation is left as
// it was.
void faceTowards(ss::Transform& t, const glm::vec3& point) {
  const glm::vec3 to = point - t.position();
  if (glm::dot(to, to) < 1e-8f) return;
  t.lookAt(point, glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace

void RobotPlay::Start() {
  isShooting = false;
  playerAnim.reset(gameObject().getComponent<ss::Animator>());
}

void RobotPlay::Update() {
  ss::GameObject* seen = nullptr;
  std::optional<glm::vec3> point = aimPoint(world(), gameObject(), seen);
  // Becomes empty when nothing is hit, so the last target is not kept while the view is on the
  // sky.
  aimObject.reset(seen);
  if (!point) {
    log().info("I'm looking at nothing!");
    point = skyPoint(world());
  }
  if (point) {
    // The body turns before the muzzle is aimed: if the muzzle hangs below the body, turning the
    // body afterwards would carry it off the point.
    if (playerForm == Player::robot) faceTowards(transform(), *point);
    if (bulletSpawn) faceTowards(bulletSpawn->transform(), *point);
  }
  // Waits for checkLocoState, which DoFire sets. Without it, a robot still in its walk state just
  // after FireAction would end the shot before its round is out.
  if (playerForm != Player::robot || !isShooting || !checkLocoState) return;
  if (playerAnim && playerAnim->IsInState("LocoMotion")) {
    log().info("Locomotion");
    isShooting = false;
    checkLocoState = false;
    setJoystickActive(true);
  }
}

void RobotPlay::FireAction() {
  if (isShooting || !gameObject().activeInHierarchy()) return;
  isShooting = true;
  if (playerForm == Player::bike) {
    DoFire();
    return;
  }
  // RobotLocomotion reads a switched-off stick as zero, so the robot stands still from here until
  // Update sees the walk state again.
  setJoystickActive(false);
  if (playerAnim) {
    playerAnim->SetBool("shoot", true);
    playerAnim->SetBool("inAction", true);
  }
  Invoke("DoFire", kRobotFireDelaySeconds);
}

void RobotPlay::DoFire() {
  // With no prefab the steps below still run, so the bike's interval or the robot's return to
  // walking goes ahead without a round. With no bulletSpawn the round starts from the form's own
  // transform.
  if (bulletPrefab) {
    const ss::Transform& muzzle = bulletSpawn ? bulletSpawn->transform() : transform();
    if (ss::GameObject* shot = fireRound(world(), bulletPrefab, muzzle, static_cast<float>(FireSpeed),
                                         kProjectileLifetimeSeconds, muzzleFlash))
      if (auto* round = shot->getComponent<BulletScript>()) round->firedByPlayer = true;
  } else {
    log().warning("RobotPlay on \"" + gameObject().name() + "\": no bulletPrefab");
  }
  if (playerForm == Player::bike) {
    Invoke("ShootRate", kBikeShotIntervalSeconds);
    return;
  }
  // From here on Update may close the shot; clearing the two bools withdraws what FireAction asked
  // of the animator.
  checkLocoState = true;
  if (playerAnim) {
    playerAnim->SetBool("shoot", false);
    playerAnim->SetBool("inAction", false);
  }
}

void RobotPlay::ShootRate() { isShooting = false; }

void RobotPlay::OnCollisionEnter(const ss::Collision& collision) { ram(collision.other); }

void RobotPlay::OnControllerColliderHit(const ss::ControllerHit& hit) { ram(hit.other); }

// Both contact callbacks lead here, one for physics bodies and one for the character controller. A
// car already marked destroyed is ignored, so touching its wreck costs no more health.
void RobotPlay::ram(ss::GameObject* other) {
  if (!other || !other->compareTag("EnemyCar")) return;
  auto* car = other->getComponent<CarDestruction>();
  if (!car || car->isDestroyed) return;
  car->Destroy(&gameObject());
  if (auto* health = gameObject().getComponent<HealthManager>()) health->currentHealth -= kRamHealthCost;
}

// Does nothing when the reference is empty or its object has no TouchJoystick, so a form without a
// stick can still fire.
void RobotPlay::setJoystickActive(bool on) {
  if (!joyStick) return;
  if (auto* stick = joyStick->getComponent<ss::TouchJoystick>()) stick->SetActive(on);
}
