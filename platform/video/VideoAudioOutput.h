#pragma once
// The sound device of the splash video: an SDL audio device in queue mode
// (SDL_QueueAudio), signed 16-bit stereo at 44100 Hz. Samples can be queued from
// any thread. Without a device every sample is dropped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ss::video {

class VideoAudioOutput {
 public:
  /// Tries to open the default device, held paused until start(). On failure
  /// writes one line to `logger` and drops what is queued later.
  explicit VideoAudioOutput(const std::function<void(const std::string&)>& logger);
  ~VideoAudioOutput();
  VideoAudioOutput(const VideoAudioOutput&) = delete;
  VideoAudioOutput& operator=(const VideoAudioOutput&) = delete;

  bool hasDevice() const { return device_ != 0; }
  /// Starts (or, with `running` false, pauses) the device.
  void setRunning(bool running);
  /// Queues `frames` interleaved stereo frames. Thread-safe.
  void queue(const std::int16_t* samples, std::size_t frames);

 private:
  std::uint32_t device_ = 0;
};

}  // namespace ss::video
