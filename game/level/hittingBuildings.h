#pragma once
// Building collisions: a body that runs into an object tagged "building" loses 10
// health, taken straight off its HealthManager (no "isDead" animation).

#include "game/level/HealthManager.h"
#include "platform/core/Component.h"

class hittingBuildings : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The health component that loses the health.
  ss::Ref<HealthManager> hm;

  void OnCollisionEnter(const ss::Collision& collision) override;
};
