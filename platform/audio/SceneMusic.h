#pragma once
// Music that carries on from scene to scene. Put it on a root object beside an AudioSource
// with the music clip (looping, playing on awake). When a scene with it loads:
//   - if the music kept from an earlier scene plays the same clip, that one carries on
//     without a restart and this object removes itself (its source never starts);
//   - otherwise the kept music stops and is removed, and this object is kept across
//     loads in its place (with no clip, or no AudioSource, it only silences the old one).
// So every menu screen can carry the menu music, and a level carries one with no clip
// before it starts its own.

#include <string>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace ss {

class SceneMusic : public Component {
 public:
  /// The clip this object's AudioSource plays, or empty.
  std::string clipName() {
    auto* source = gameObject().getComponent<AudioSource>();
    return source && source->enabled() ? source->clipName : std::string();
  }

  void Awake() override {
    SceneMusic* kept = nullptr;
    for (const auto& object : world().objects()) {
      auto* other = object->getComponent<SceneMusic>();
      if (other && other != this && other->kept_) kept = other;
    }
    const std::string mine = clipName();
    if (kept && !mine.empty() && kept->clipName() == mine) {
      if (auto* source = gameObject().getComponent<AudioSource>()) source->setEnabled(false);
      world().destroy(&gameObject());
      return;
    }
    if (kept) {
      kept->kept_ = false;
      world().destroy(&kept->gameObject());
    }
    if (!mine.empty()) {
      kept_ = true;
      world().keepAcrossLoads(&gameObject());
    }
  }

 private:
  bool kept_ = false;
};

}  // namespace ss
