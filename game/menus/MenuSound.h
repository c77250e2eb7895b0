#pragma once
// A menu's one-shot sound: through the AudioSource on the menu's own object when it has
// one (its volume applies), else straight through the audio system.

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

inline void PlayMenuSound(ss::Component& menu, const ss::audio::ClipPtr& clip) {
  if (auto* source = menu.gameObject().getComponent<ss::AudioSource>())
    source->PlayOneShot(clip);
  else if (auto* audio = menu.world().service<ss::audio::AudioSystem>())
    audio->playOneShot(clip);
}
