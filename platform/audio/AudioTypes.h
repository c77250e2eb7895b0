/*
 * Fills the given TypeRegistry by tying strings to AudioSource's members and to SceneMusic.
 */
#pragma once
// Registers the audio components by name for scene files.

#include "platform/audio/AudioSourceComponent.h"
#include "platform/audio/SceneMusic.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

inline void registerAudioTypes(TypeRegistry& r) {
  // The strings stand apart from the member names: "clip" is bound to clipName.
  r.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clipName)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("spatial", &AudioSource::spatial)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .method("Play", &AudioSource::Play)
      .method("Stop", &AudioSource::Stop);
  // Only the type name is registered, with no fields or methods.
  r.add<SceneMusic>("SceneMusic");
}

}  // namespace ss
