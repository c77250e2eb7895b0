#include "game/player/PlayerFireInput.h"

#include "game/player/RobotPlay.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/ui/UiSystem.h"

void PlayerFireInput::bind(ss::TypeRegistry& r) {
  r.add<PlayerFireInput>("PlayerFireInput")
      .field("controlSets", &PlayerFireInput::controlSets)
      .method("FirePressed", &PlayerFireInput::FirePressed)
      .method("FireReleased", &PlayerFireInput::FireReleased);
}

bool PlayerFireInput::inPlay() const {
  if (controlSets.empty()) return true;
  for (const auto& set : controlSets)
    if (set && set->activeInHierarchy()) return true;
  return false;
}

void PlayerFireInput::fire() {
  if (!inPlay()) return;
  if (ss::GameObject* player = world().findWithTag("Player"))
    if (auto* gun = player->getComponent<RobotPlay>()) gun->FireAction();
}

void PlayerFireInput::FirePressed() {
  buttonHeld_ = true;
  fire();
}

void PlayerFireInput::FireReleased() { buttonHeld_ = false; }

void PlayerFireInput::OnDisable() {
  buttonHeld_ = false;
  mouseHeld_ = false;
  firing_ = false;
}

void PlayerFireInput::Update() {
  bool keysOrPad = false;
  if (auto* input = world().service<ss::input::InputState>()) {
    keysOrPad = input->keyHeld(ss::input::Key::Space) || input->rightTrigger() >= kTriggerThreshold;
    const ss::UiSystem* ui = ss::UiSystem::of(world());
    if (input->pointerPressed() && !input->touchSupported() && !(ui && ui->pressConsumedThisFrame())) mouseHeld_ = true;
    if (!input->pointerHeld()) mouseHeld_ = false;
  } else {
    mouseHeld_ = false;
  }
  firing_ = (buttonHeld_ || keysOrPad || mouseHeld_) && inPlay();
  if (firing_) fire();
}
