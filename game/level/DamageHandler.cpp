/*
 * Turns a collision into an "ApplyDamage" message to the object touched; the handler's behaviour
 * picks which tag it may hurt.
 */
#include "game/level/DamageHandler.h"

#include "game/level/HitCheck.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void DamageHandler::bind(ss::TypeRegistry& r) {
  r.add<DamageHandler>("DamageHandler")
      .field("applyDamage", &DamageHandler::applyDamage)
      .field("behaviour", &DamageHandler::behaviour);
}

void DamageHandler::Start() { inHitCondition = false; }

void DamageHandler::OnCollisionEnter(const ss::Collision& collision) {
  ss::GameObject* other = collision.other;
  if (!other) return;
  if (behaviour == BehaviourAction::enemy) {
    // Both branches read the one hittingEnemy flag in opposite senses: while it is set, enemies'
    // contacts cost the player nothing.
    if (other->compareTag("Player") && !HitCheck::hittingEnemy) other->sendMessage("ApplyDamage", applyDamage, true);
  } else if (other->compareTag("EnemyCar") && inHitCondition && HitCheck::hittingEnemy) {
    other->sendMessage("ApplyDamage", applyDamage, true);
  }
}
