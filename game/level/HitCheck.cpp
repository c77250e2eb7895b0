#include "game/level/HitCheck.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

void HitCheck::bind(ss::TypeRegistry& r) {
  r.add<HitCheck>("HitCheck").classStatic("hittingEnemy", &HitCheck::hittingEnemy);
}

void HitCheck::Update() {
  const std::size_t before = inside_.size();
  std::erase_if(inside_, [](const ss::Ref<ss::GameObject>& car) { return !car || !car->activeInHierarchy(); });
  if (inside_.size() < before && inside_.empty()) hittingEnemy = false;
  // The line tells when the flag changes (and what it is on the first frame), not every
  // frame: a line per frame would bury everything else in a player's log.
  const int state = hittingEnemy ? 1 : 0;
  if (state == logged_) return;
  logged_ = state;
  log().info(std::string("Hitting Enemy : ") + (hittingEnemy ? "True" : "False"));
}

void HitCheck::OnTriggerStay(ss::GameObject& other) {
  if (!other.compareTag("EnemyCar")) return;
  hittingEnemy = true;
  if (std::none_of(inside_.begin(), inside_.end(),
                   [&](const ss::Ref<ss::GameObject>& car) { return car.get() == &other; }))
    inside_.emplace_back(&other);
}

void HitCheck::OnTriggerExit(ss::GameObject& other) {
  if (!other.compareTag("EnemyCar")) return;
  hittingEnemy = false;
  std::erase_if(inside_, [&](const ss::Ref<ss::GameObject>& car) { return car.get() == &other; });
}

void HitCheck::OnDisable() {
  if (!inside_.empty()) hittingEnemy = false;
  inside_.clear();
}
