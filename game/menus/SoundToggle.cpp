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

void SoundToggle::Start() {
  auto* audio = world().service<ss::audio::AudioSystem>();
  if (audio && audibleVolume < 0.0f) audibleVolume = audio->masterVolume();
  apply();
}

bool SoundToggle::muted() const { return game::storedInt(world(), keys::SoundOff) == 1; }

void SoundToggle::Toggle() {
  game::storeInt(*this, keys::SoundOff, muted() ? 0 : 1);
  apply();
}

void SoundToggle::apply() {
  const bool off = muted();
  if (auto* audio = world().service<ss::audio::AudioSystem>())
    audio->setMasterVolume(off ? 0.0f : (audibleVolume < 0.0f ? 1.0f : audibleVolume));
  if (icon) icon->sprite = off ? offSprite : onSprite;
}
