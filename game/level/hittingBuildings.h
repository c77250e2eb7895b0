#pragma once
// Building collisions: a body that runs into an object tagged "building" loses 10
// health, taken straight off its HealthManager (no "isDead" animation).

#include "game/level/HealthManager.h"
#include "platform/core/Component.h"

class hittingBuildings : public ss::Component {
 public:
  /// The health component that loses the health.
  ss::Ref<HealthManager> hm;

  void OnCollisionEnter(const ss::Collision& collision) override;
};
