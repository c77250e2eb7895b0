/*
 * Takes a fixed amount of health from the linked HealthManager when a collision with a tagged
 * building begins; staying in contact costs nothing more, and without `hm` nothing happens.
 */
#include "game/level/hittingBuildings.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void hittingBuildings::bind(ss::TypeRegistry& r) {
  r.add<hittingBuildings>("hittingBuildings").field("hm", &hittingBuildings::hm);
}

namespace {
constexpr float kBuildingDamage = 10.0f;
}

void hittingBuildings::OnCollisionEnter(const ss::Collision& collision) {
  if (!collision.other || !collision.other->compareTag("building")) return;
  if (HealthManager* health = hm.get()) health->currentHealth -= kBuildingDamage;
}
