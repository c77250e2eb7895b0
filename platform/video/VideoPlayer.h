#pragma once
// The full-screen splash video player. open() reads the file's header on the
// caller's thread; a decoder thread then decodes ahead into a small bounded queue
// of RGBA frames, so update() never waits for decoding. The sound track is queued
// to an SDL audio device when one is available, otherwise dropped.
//
// Playback: update(realDt) moves the video clock on by real seconds and returns the
// latest frame that is due (frames the clock skipped past are dropped; when the
// caller falls behind, the decoder also drops queued frames the clock has passed,
// so the picture lags at most one update behind the clock). The video
// ends when the decoder has reached the end, every frame was shown, and the clock
// passed the last frame's display time.
//
// Headless: nothing is converted, shown or heard; the decoder thread decodes the
// whole file as fast as it can and update() reports the end once it is done. The
// game waits for isFinished() either way.
//
// Errors: a missing or damaged file writes one line through the logger and the
// playback is finished at once (isFinished() is true from the first update()).
// Problems found while decoding are logged from update(), on the caller's thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/video/VideoFrame.h"

namespace ss::video {

struct VideoPlayerSettings {
  /// Decode without showing and without sound (see the file comment).
  bool headless = false;
  /// Queue the sound track to an audio device (never in headless mode).
  bool playAudio = true;
  /// Decoded frames held ahead of the clock; at least 1.
  std::size_t frameQueueCapacity = 4;
};

class VideoPlayer {
 public:
  using Logger = std::function<void(const std::string&)>;

  VideoPlayer(VideoPlayerSettings settings, Logger logger);
  /// Stops and joins the decoder thread.
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  /// Opens `path` and starts decoding. Returns false (one error line written, the
  /// playback finished) for a missing or undecodable file. Replaces a previous video.
  bool open(const std::string& path);
  /// Moves the clock on by `realDt` seconds of real time and returns the frame to
  /// show now, or null when there is none yet, the video ended or in headless mode.
  /// The frame stays valid until the next update(), open() or close().
  const VideoFrame* update(double realDt);
  /// Ends the playback at once (the player tapped to skip).
  void close();

  /// True once the video ended, was closed, or could not be opened.
  bool isFinished() const;
  /// The file's length in seconds (0 when unknown or not open).
  double durationSeconds() const;
  /// Seconds on the video clock since playback started.
  double positionSeconds() const;
  /// Picture frames the decoder has produced so far.
  std::uint64_t framesDecoded() const;
  /// Frames update() has returned (each counted once).
  std::uint64_t framesShown() const;
  /// Stereo sample frames at 44100 Hz the sound track produced (queued or dropped).
  std::uint64_t audioFramesDecoded() const;
  /// Picture size in pixels (0 when not open).
  int width() const;
  int height() const;
  bool hasAudio() const;
  /// True when the sound track goes to an audio device.
  bool hasAudioDevice() const;

  /// Blocks until the decoder is idle: its queue holds everything it may decode
  /// for the current clock, or decoding has ended. For tests and
  /// tools that step the clock and want every frame decoded in time; the game
  /// loop never calls it.
  void waitForDecoder();

 private:
  struct Playback;
  VideoPlayerSettings settings_;
  Logger logger_;
  std::unique_ptr<Playback> playback_;
  bool openFailed_ = false;
};

}  // namespace ss::video
