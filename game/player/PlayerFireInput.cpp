/*
 * Merges the HUD button, Space, the trigger and taps into calls of fire(). The button reaches
 * Update through the buttonHeld_ flag, while the other controls are polled there. Presses that may
 * become taps are followed from frame to frame in mousePress_ and touchPresses_.
 */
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

// Fires at once as well as setting the flag, so a press released before the next Update still asks
// for a shot.
void PlayerFireInput::FirePressed() {
  buttonHeld_ = true;
  fire();
}

void PlayerFireInput::FireReleased() { buttonHeld_ = false; }

// Without this, a button held when the component goes off would go on firing once it is enabled
// again.
void PlayerFireInput::OnDisable() {
  buttonHeld_ = false;
  firing_ = false;
  mousePress_.reset();
  touchPresses_.clear();
}

bool PlayerFireInput::tapped() {
  auto* input = world().service<ss::input::InputState>();
  if (!input) {
    mousePress_.reset();
    touchPresses_.clear();
    return false;
  }
  const ss::UiSystem* ui = ss::UiSystem::of(world());
  const float dt = world().time().unscaledDeltaTime;
  // The distance limit is exclusive and the time limit inclusive: 5 pixels in 0.2 s is a tap, 12
  // pixels or 0.4 s is not.
  const auto isTap = [](const Press& p) { return p.moved < kTapPixels && p.seconds <= kTapSeconds; };
  bool tap = false;
  if (input->touchSupported()) {
    mousePress_.reset();
  } else {
    // A click the UI took starts no press, so its release cannot count as a tap.
    if (input->pointerPressed() && !(ui && ui->pressConsumedThisFrame())) mousePress_ = Press{};
    if (mousePress_) {
      mousePress_->moved += glm::length(input->pointerDragDelta());
      mousePress_->seconds += dt;
      if (!input->pointerHeld()) {
        tap = tap || isTap(*mousePress_);
        mousePress_.reset();
      }
    }
  }
  for (const ss::input::Touch& touch : input->touches()) {
    if (touch.phase == ss::input::TouchPhase::Began) {
      // Drops a press left under the same id, so that a new finger taken by the UI does not
      // inherit it.
      touchPresses_.erase(touch.id);
      if (!(ui && ui->touchConsumed(touch.id))) touchPresses_[touch.id] = Press{};
      continue;
    }
    auto it = touchPresses_.find(touch.id);
    if (it == touchPresses_.end()) continue;
    // The path length is added up, so a finger that circles back to where it started can still
    // count as a drag.
    it->second.moved += glm::length(touch.delta);
    it->second.seconds += dt;
    if (touch.phase == ss::input::TouchPhase::Ended) {
      tap = tap || isTap(it->second);
      touchPresses_.erase(it);
    }
  }
  // Fingers that went without an end (focus lost) are forgotten.
  std::erase_if(touchPresses_, [&](const auto& entry) { return input->touch(entry.first) == nullptr; });
  return tap;
}

void PlayerFireInput::Update() {
  bool keysOrPad = false;
  if (auto* input = world().service<ss::input::InputState>())
    keysOrPad = input->keyHeld(ss::input::Key::Space) || input->rightTrigger() >= kTriggerThreshold;
  // Called outside the conditions below, so presses are followed to their end even out of play or
  // while another control is held.
  const bool tap = tapped();
  firing_ = (buttonHeld_ || keysOrPad) && inPlay();
  if (firing_ || (tap && inPlay())) fire();
}
