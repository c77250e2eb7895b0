#pragma once
// A destructible enemy vehicle (tagged "EnemyCar"): a hit knocks it away along the
// hitter's forward, sets it on fire, it explodes 3 seconds later and is removed 5
// seconds after that (0 / 3 / 8 s of scaled time; a pause holds the timeline).
//
// A car that patrols with a navigation agent should carry a kinematic Rigidbody: a
// dynamic body that an agent keeps placing gathers the fall speed of every step and,
// once the agent lets go, drops through the ground. The hit turns the kinematic body
// dynamic when it stops the patrol.

#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"

class CarDestruction : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Fire effect attached to the vehicle when it is hit.
  ss::TemplateRef Fire;
  /// Explosion effect attached 3 seconds later.
  ss::TemplateRef Explosion;
  /// True from the first hit on (run time).
  bool isDestroyed = false;

  void Start() override;
  /// Wrecks the vehicle; `hittingObject` is the player form that rammed it or the
  /// projectile. Callers test isDestroyed first; a second call repeats every step.
  void Destroy(ss::GameObject* hittingObject);
  /// The explosion delay: 3 s, explosion, removal 5 s later. Startable by name.
  ss::Routine ExplosionDelay();
};
