/*
 * Handles a projectile's single hit, detected by the look-ahead ray or by a physics contact. Both
 * paths set the shared hit flag first, then spawn effects, send damage according to the tag, wreck
 * a car if one was struck, and destroy the projectile.
 */
#include "game/player/BulletScript.h"

#include "game/level/CarDestruction.h"
#include "game/level/FightEffects.h"
#include "game/level/HealthManager.h"
#include "game/menus/LevelSelection.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

void BulletScript::bind(ss::TypeRegistry& r) {
  r.add<BulletScript>("BulletScript")
      .field("hitExplosionPrefab", &BulletScript::hitExplosionPrefab)
      .field("palyerDamage", &BulletScript::palyerDamage)
      .field("enemyDamage", &BulletScript::enemyDamage);
}

float BulletScript::playerDamageForLevel(int level, float sceneValue) {
  if (level >= 6 && level <= 30) {
    // Integer division groups levels in fives: 6 to 10 give mission 2 and damage 6, while level 11
    // gives mission 3 and damage 8.
    const int mission = (level - 1) / 5 + 1;  // 2..6
    return 6.0f + 2.0f * static_cast<float>(mission - 2);
  }
  return sceneValue;
}

void BulletScript::Start() { palyerDamage = playerDamageForLevel(LevelSelection::LevelSelect, palyerDamage); }

void BulletScript::Update() {
  if (fireHit) return;
  const ss::Transform& self = transform();
  auto hit = ss::Raycast(world(), self.position(), self.forward(), kLookAheadMetres);
  // Hitting its own body does not use up the projectile; the ray is cast again next frame.
  if (!hit || !hit->gameObject || hit->gameObject == &gameObject()) return;
  fireHit = true;
  ss::GameObject& target = *hit->gameObject;
  if (hitExplosionPrefab)
    world().instantiate(hitExplosionPrefab, target.transform().position(), target.transform().rotation());
  spawnTimedEffect(hit->point);
  sendDamageByTag(target);
  wreckIfLiveCar(target);
  world().destroy(&gameObject());
}

void BulletScript::OnCollisionEnter(const ss::Collision& collision) {
  if (fireHit || !collision.other) return;
  fireHit = true;
  // Falls back to the projectile's own position when the contact list is empty.
  const glm::vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
  spawnTimedEffect(point);
  sendDamageByTag(*collision.other);
  world().destroy(&gameObject());
  wreckIfLiveCar(*collision.other);
}

void BulletScript::sendDamageByTag(ss::GameObject& hit) const {
  // Before the damage lands, tell the body where the round came from (back along its flight).
  if (hit.compareTag("Player") || hit.compareTag("EnemyRobot"))
    if (auto* health = hit.getComponent<HealthManager>()) health->noteHit(-transform().forward(), firedByPlayer);
  if (hit.compareTag("Player"))
    hit.sendMessage("ApplyDamage", palyerDamage, true);
  else if (hit.compareTag("EnemyRobot"))
    hit.sendMessage("ApplyDamage", enemyDamage, true);
}

void BulletScript::wreckIfLiveCar(ss::GameObject& hit) {
  if (!hit.compareTag("EnemyCar")) return;
  auto* car = hit.getComponent<CarDestruction>();
  // A car already destroyed is left alone, so later rounds do not wreck it again.
  if (car && !car->isDestroyed) car->Destroy(&gameObject());
}

void BulletScript::spawnTimedEffect(const glm::vec3& point) {
  spawnEffect(world(), hitExplosionPrefab, point, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), kHitEffectSeconds);
}
