/*
 * Sends one-shots to the world's audio service; a spatial source is placed once, at the start, and
 * without a service nothing plays.
 */
#include "platform/audio/AudioSourceComponent.h"

#include "platform/audio/AudioEngineSystem.h"

namespace ss {

void AudioSource::PlayOneShot(const audio::ClipPtr& clip, float scale) {
  auto* system = world().service<audio::AudioSystem>();
  if (!system) return;
  audio::SpatialMix mix;
  if (spatial)
    if (auto* engine = world().system<AudioEngineSystem>()) mix = engine->placeSound(world(), *this);
  system->playOneShot(clip, volume * scale * mix.gain, mix.pan);
}

}  // namespace ss
