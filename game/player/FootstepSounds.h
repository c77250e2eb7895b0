#pragma once
// Footsteps of the walking robot, in step with its walk: the walk cycle of the body's
// animator sets a foot down at the start and at the middle of each cycle, and each
// foot-down plays the footstep clip while the robot is moving on the ground.

#include <string>

#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {
class TypeRegistry;
}

class FootstepSounds : public ss::Component {
 public:
  // --- scene data ---
  /// The clip of one step.
  std::string clip = "footstep";
  /// The state of the body's animator that walks.
  std::string walkState = "LocoMotion";
  /// Slower than this (metres per second over the ground) the robot stands: no steps.
  float minSpeed = 0.5f;

  // --- run time ---
  /// Steps played since the scene started.
  int steps = 0;

  static void bind(ss::TypeRegistry& r);

  /// How many foot-downs (at whole and half cycles) lie in (before, after] of normalised time.
  static int footDownsBetween(float before, float after);

  void Start() override;
  void Update() override;

 private:
  ss::AudioSource* source_ = nullptr;
  ss::Animator* animator_ = nullptr;
  ss::audio::ClipPtr clip_;
  glm::vec3 lastPosition_{0.0f};
  float lastCycle_ = 0.0f;
};
