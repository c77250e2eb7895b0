#include "game/level/HitCheck.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

void HitCheck::bind(ss::TypeRegistry& r) {
  r.add<HitCheck>("HitCheck").classStatic("hittingEnemy", &HitCheck::hittingEnemy);
}

void HitCheck::Update() { log().info(std::string("Hitting Enemy : ") + (hittingEnemy ? "True" : "False")); }

void HitCheck::OnTriggerStay(ss::GameObject& other) {
  if (other.compareTag("EnemyCar")) hittingEnemy = true;
}

void HitCheck::OnTriggerExit(ss::GameObject& other) {
  if (other.compareTag("EnemyCar")) hittingEnemy = false;
}
