#pragma once
// Registers the animation components by name for scene files.

#include "platform/anim/Animation.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

inline void registerAnimTypes(TypeRegistry& r) {
  r.add<Animator>("Animator").field("controller", &Animator::controller);
  r.add<Animation>("Animation")
      .field("clips", &Animation::clips)
      .field("playAutomatically", &Animation::playAutomatically);
}

}  // namespace ss
