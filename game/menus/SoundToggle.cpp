/*
 * Keeps the mute choice in the stored preference alone: Toggle writes it, then apply reads it back
 * to set both the master volume and the glyph, so the two cannot disagree.
 */
#include "game/menus/SoundToggle.h"

#include "game/state/GameServices.h"
#include "game/state/Keys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/UiComponents.h"

void SoundToggle::bind(ss::TypeRegistry& r) {
  r.add<SoundToggle>("SoundToggle")
      .classStatic("audibleVolume", &SoundToggle::audibleVolume, -1.0f)
      .field("icon", &SoundToggle::icon)
      .field("onSprite", &SoundToggle::onSprite)
      .field("offSprite", &SoundToggle::offSprite)
      .method("Toggle", &SoundToggle::Toggle);
}

void SoundToggle::applySaved(ss::World& world) {
  auto* audio = world.service<ss::audio::AudioSystem>();
  if (!audio) return;
  // A negative value means not taken yet. This must come before the volume is set below, or a
  // muted start would record 0 as the volume to return to.
  if (audibleVolume < 0.0f) audibleVolume = audio->masterVolume();
  const bool off = game::storedInt(world, keys::SoundOff) == 1;
  audio->setMasterVolume(off ? 0.0f : audibleVolume);
}

void SoundToggle::Start() { apply(); }

bool SoundToggle::muted() const { return game::storedInt(world(), keys::SoundOff) == 1; }

void SoundToggle::Toggle() {
  game::storeInt(*this, keys::SoundOff, muted() ? 0 : 1);
  apply();
}

void SoundToggle::apply() {
  applySaved(world());
  if (icon) icon->sprite = muted() ? offSprite : onSprite;
}
