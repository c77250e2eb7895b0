#pragma once
// Book-keeping shared by MixerAudio and its sources: which play owns each mixing
// channel. Every start of a sound on a channel bumps that channel's token, so a
// source can tell whether the channel it started is still playing its sound or was
// taken by another. Sources keep a weak reference, so they outlive the system safely.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL_mixer.h>

namespace ss::audio {

class MixerAudioSource;

struct MixerChannels {
  std::vector<std::uint64_t> tokens;  ///< One per mixing channel.
  /// Sources told to play a clip a worker still decodes; MixerAudio::update starts them.
  std::vector<MixerAudioSource*> waiting;
  std::uint64_t nextToken = 1;

  /// Claims `channel` for a new sound and returns the token of this play.
  std::uint64_t claim(int channel) {
    if (channel < 0) {
      return 0;
    }
    if (static_cast<std::size_t>(channel) >= tokens.size()) {
      tokens.resize(static_cast<std::size_t>(channel) + 1, 0);
    }
    tokens[static_cast<std::size_t>(channel)] = nextToken;
    return nextToken++;
  }
  /// Sets the left-right balance of `channel` (pan in -1..1). The far ear keeps a
  /// share of the sound, as a head would: a sound at full right is still faintly
  /// heard on the left. A centred channel has no panning effect at all.
  static void pan(int channel, float pan) {
    if (channel < 0) return;
    const float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    const auto ear = [](float away) { return static_cast<Uint8>(std::lround(255.0f * (1.0f - 0.7f * away))); };
    Mix_SetPanning(channel, ear(std::max(0.0f, p)), ear(std::max(0.0f, -p)));
  }
  /// True when the play with `token` still owns `channel`.
  bool owns(int channel, std::uint64_t token) const {
    return channel >= 0 && static_cast<std::size_t>(channel) < tokens.size() && token != 0 &&
           tokens[static_cast<std::size_t>(channel)] == token;
  }
};

}  // namespace ss::audio
