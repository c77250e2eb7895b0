#pragma once
// The entry point of the SDL2_mixer module (libss_audio_mixer.so), looked up by name:
// makes a MixerAudio (see MixerAudio.h) on clips in `*clipFolder`, logging through
// `*logger`, with `mixingChannels` channels. Never null: without a device it is the silent
// fallback MixerAudio makes. The module links SDL2_mixer and its codecs, which the program
// then never loads unless sound is wanted (DeferredAudio.h).

#include <filesystem>

#include "platform/audio/AudioSystem.h"

namespace ss::audio {

using OpenMixerAudioFunction = AudioSystem* (*)(const std::filesystem::path* clipFolder, const AudioLogger* logger,
                                                int mixingChannels);
inline constexpr const char* kOpenMixerAudioSymbol = "steelshiftOpenMixerAudio";

}  // namespace ss::audio
