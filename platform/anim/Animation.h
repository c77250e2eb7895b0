#pragma once
// The clip player of a model: named clips from a clip file under
// assets/animations, played at once or cross-faded; the pose is applied to the
// object's child parts by name each frame by the animation system.

#include <memory>
#include <string>

#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"

namespace ss {

class Animation : public Component {
 public:
  /// Clip file, relative to assets/animations (e.g. "enemy.clips.json").
  std::string clips;
  /// Clip started when the component first runs ("" for none).
  std::string playAutomatically;

  /// Plays `clip` at once; false for an unknown clip.
  bool Play(const std::string& clip) {
    lastRequested = clip;
    return player && player->play(clip);
  }
  /// Fades to `clip` over `fadeLength` seconds.
  void CrossFade(const std::string& clip, float fadeLength = 0.3f) {
    lastRequested = clip;
    if (player) player->crossFade(clip, fadeLength);
  }
  bool IsPlaying(const std::string& clip) const { return player && player->isPlaying(clip); }
  /// Length of `clip` in seconds (0 for an unknown clip).
  float clipLength(const std::string& clip) const { return player ? player->clipLength(clip) : 0.0f; }

  // --- for the animation system ---
  std::unique_ptr<anim::ClipPlayer> player;
  /// The clip most recently asked for (kept even before the clips are loaded).
  std::string lastRequested;
};

}  // namespace ss
