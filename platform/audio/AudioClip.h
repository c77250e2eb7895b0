#pragma once
// A loaded sound: its resource name, its length and the backend's sample data.

#include <memory>
#include <string>

namespace ss::audio {

struct AudioClip {
  /// Resource name it was loaded by, e.g. "explosion" for assets/audio/explosion.wav.
  std::string name;
  /// Play time in seconds at normal speed.
  double lengthSeconds = 0.0;
  /// Backend-owned sample data (a Mix_Chunk for the mixer backend, empty for the silent one).
  std::shared_ptr<void> native;
};

/// Clips are shared and immutable once loaded; a null ClipPtr is "no clip".
using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace ss::audio
