// The one symbol the SDL2_mixer module shows (see MixerAudioModule.h).

#include "platform/audio/MixerAudioModule.h"

#include "platform/audio/MixerAudio.h"

extern "C" __attribute__((visibility("default"))) ss::audio::AudioSystem* steelshiftOpenMixerAudio(
    const std::filesystem::path* clipFolder, const ss::audio::AudioLogger* logger, int mixingChannels) {
  return new ss::audio::MixerAudio(*clipFolder, *logger, mixingChannels);
}
