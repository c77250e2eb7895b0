#pragma once
// The mixer backend's samples of a clip (AudioClip::native): a Mix_Chunk, decoded at once
// for short sounds, or by a worker for long ones (music), so that a scene with music does
// not wait for it to be converted to the device's rate before its first frame.

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include <SDL_mixer.h>

#include "platform/audio/AudioClip.h"

namespace ss::audio {

struct MixerClip {
  /// What a decode gives: the samples, or why there are none.
  struct Decoded {
    std::shared_ptr<Mix_Chunk> chunk;
    std::string error;
  };

  std::shared_future<Decoded> decoded;

  /// The samples, or null while a worker still decodes them (and when decoding failed).
  [[nodiscard]] Mix_Chunk* chunk() const {
    return decoding() || !decoded.valid() ? nullptr : decoded.get().chunk.get();
  }
  /// True while a worker is still decoding.
  [[nodiscard]] bool decoding() const {
    return decoded.valid() && decoded.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  }
};

/// The samples of a clip MixerAudio loaded, or null (no clip, or not decoded yet).
inline Mix_Chunk* mixerChunk(const ClipPtr& clip) {
  return clip && clip->native ? static_cast<const MixerClip*>(clip->native.get())->chunk() : nullptr;
}

}  // namespace ss::audio
