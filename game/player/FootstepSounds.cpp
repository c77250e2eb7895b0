/*
 * Turns the advance of the animator's normalised time into step sounds. Start finds the audio
 * source and the animator and records a first position and cycle. Update compares the frame with
 * those stored values, replaces them, and plays the clip when the state, speed and foot-down tests
 * all pass.
 */
#include "game/player/FootstepSounds.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace {

/// Cycles of the current state played so far (0 before the animator has its controller).
float cycleOf(const ss::Animator& animator) {
  return animator.runtime ? animator.runtime->currentStateNormalizedTime() : 0.0f;
}

}  // namespace

void FootstepSounds::bind(ss::TypeRegistry& r) {
  using F = FootstepSounds;
  r.add<F>("FootstepSounds").field("clip", &F::clip).field("walkState", &F::walkState).field("minSpeed", &F::minSpeed);
}

// Doubling the time puts foot-downs on whole numbers, so the difference of the floors counts them:
// 0.9 to 1.6 gives floor(3.2) - floor(1.8) = 3 - 1 = 2. Time that stands still or jumps back gives
// 0.
int FootstepSounds::footDownsBetween(float before, float after) {
  if (!(after > before) || !std::isfinite(before) || !std::isfinite(after)) return 0;
  return static_cast<int>(std::floor(after * 2.0f) - std::floor(before * 2.0f));
}

void FootstepSounds::Start() {
  source_ = gameObject().getComponent<ss::AudioSource>();
  animator_ = gameObject().getComponent<ss::Animator>();
  if (!animator_) animator_ = gameObject().getComponentInChildren<ss::Animator>(true);
  if (!source_ || !animator_) {
    log().error("FootstepSounds: \"" + gameObject().name() + "\" needs an AudioSource and an Animator on its body");
    return;
  }
  clip_ = ss::LoadAudioClip(world(), clip);
  lastPosition_ = transform().position();
  lastCycle_ = cycleOf(*animator_);
}

void FootstepSounds::Update() {
  if (!source_ || !animator_) return;
  const glm::vec3 here = transform().position();
  const float dt = world().time().deltaTime;
  const glm::vec2 moved(here.x - lastPosition_.x, here.z - lastPosition_.z);
  lastPosition_ = here;
  const float cycle = cycleOf(*animator_);
  const float before = lastCycle_;
  // Position and cycle are stored before the returns below, so a pause or a spell in another state
  // leaves no backlog to sound as a step later.
  lastCycle_ = cycle;
  // The time test also protects the division by dt below.
  if (dt <= 0.0f || !animator_->IsInState(walkState)) return;
  if (glm::length(moved) / dt < minSpeed) return;
  // One step a frame at most: a long frame does not stack steps into one noise.
  if (footDownsBetween(before, cycle) > 0) {
    source_->PlayOneShot(clip_);
    ++steps;
  }
}
