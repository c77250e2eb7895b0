/*
 * Carries joystick events to the animator's walk parameters. subscribeAll wraps the events of the
 * sticks it finds in lambdas that pass the stick's name to onJoystick, which does the filtering.
 * OnEnable and Start both subscribe, and the subscriptions_ list keeps a stick from being added
 * twice; clearing that list ends the listening.
 */
#include "game/player/JoystickEvent.h"

#include <algorithm>

#include "game/level/HealthManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void JoystickEvent::bind(ss::TypeRegistry& r) {
  r.add<JoystickEvent>("JoystickEvent").field("animTransDamp", &JoystickEvent::animTransDamp);
}

void JoystickEvent::OnEnable() { subscribeAll(); }

void JoystickEvent::Start() {
  // Joysticks built after this component was enabled are picked up here.
  subscribeAll();
  Player.reset(world().findWithTag("Player"));
  playerController.reset(Player ? Player->getComponent<ss::Animator>() : nullptr);
}

void JoystickEvent::OnDisable() { subscriptions_.clear(); }

void JoystickEvent::OnDestroy() { subscriptions_.clear(); }

void JoystickEvent::onJoystick(const std::string& joystickName, glm::vec2 axes) {
  if (joystickName != kJoystickName) return;
  if (HealthManager::playerDead) return;
  if (!playerController) return;
  // The damping advances once per event by the frame's time, so while no event arrives this
  // component leaves both floats where they are.
  const float dt = world().time().deltaTime;
  playerController->SetFloat("horizontal", axes.x, animTransDamp, dt);
  playerController->SetFloat("vertical", axes.y, animTransDamp, dt);
}

void JoystickEvent::subscribeAll() {
  for (const auto& object : world().objects()) {
    if (object->destroyRequested()) continue;
    for (ss::TouchJoystick* stick : object->getComponents<ss::TouchJoystick>()) {
      // A second subscription to the same stick would take two damped steps for one event.
      const bool known = std::any_of(subscriptions_.begin(), subscriptions_.end(),
                                     [&](const Listened& s) { return s.joystick.get() == stick; });
      if (known) continue;
      Listened s;
      s.joystick.reset(stick);
      ss::Ref<ss::TouchJoystick> ref = s.joystick;
      s.move = stick->onMove().subscribe([this, ref](glm::vec2 axes) {
        if (ref) onJoystick(ref->joystickName, axes);
      });
      s.moveEnd = stick->onMoveEnd().subscribe([this, ref]() {
        // Letting go is passed on as a centred stick, which moves the floats one damped step
        // toward rest.
        if (ref) onJoystick(ref->joystickName, glm::vec2(0.0f));
      });
      subscriptions_.push_back(std::move(s));
    }
  }
}
