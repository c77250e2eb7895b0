#pragma once
// The sound switch on the menus and the pause dialog: a press mutes every sound of the
// game (the audio system's master volume) or brings it back, and the switch's glyph shows
// which. The choice is a preference ("SoundOff", 1 while muted), so it holds across scenes
// and runs; every switch applies it when its scene starts.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {
class Image;
class TypeRegistry;
class World;
}  // namespace ss

class SoundToggle : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& registry);

  /// The volume sound comes back at: the master volume the run started with (the
  /// settings'), taken by the first switch of the run before anything mutes it.
  static inline float audibleVolume = -1.0f;

  // --- scene data ---
  /// The glyph that shows the state.
  ss::Ref<ss::Image> icon;
  /// Its pictures while sound plays and while muted.
  std::string onSprite = "ui/icons/sound_on.png";
  std::string offSprite = "ui/icons/sound_off.png";

  /// Applies the saved choice to the world's audio without a switch on screen: the
  /// program calls it once the store is open, so a run that starts straight in a level
  /// is muted as the player left it.
  static void applySaved(ss::World& world);

  void Start() override;
  /// The press: flips the preference and applies it.
  void Toggle();
  bool muted() const;

 private:
  void apply();
};
