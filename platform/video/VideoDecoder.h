#pragma once
// Demuxing and decoding of one video file with FFmpeg: pictures become RGBA
// (libswscale) and sound becomes interleaved signed 16-bit stereo at 44100 Hz
// (libswresample). Opening happens on the caller's thread; run() is meant for a
// decoder thread and hands everything it decodes to a DecodeSink.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct SwsContext;
struct SwrContext;

namespace ss::video {

/// A picture out of the decoder; `rgba` is empty when pictures are not converted.
struct DecodedFrame {
  double timeSeconds = 0.0;
  int width = 0;
  int height = 0;
  std::uint64_t index = 0;
  std::vector<std::uint8_t> rgba;
};

/// Where the decoder thread delivers its output. Called on the decoder thread.
class DecodeSink {
 public:
  virtual ~DecodeSink() = default;
  /// A buffer to convert the next picture into (may be a recycled one; any size).
  virtual std::vector<std::uint8_t> recycledBuffer() = 0;
  /// Takes a decoded picture; may block while the consumer is behind. Returns
  /// false when decoding should stop.
  virtual bool pushFrame(DecodedFrame frame) = 0;
  /// Takes `frames` stereo sample frames (2 * frames values) at 44100 Hz.
  virtual void pushAudio(const std::int16_t* samples, std::size_t frames) = 0;
  /// True once the consumer wants decoding to stop early.
  virtual bool stopRequested() const = 0;
};

class VideoDecoder {
 public:
  /// Output sample rate of the sound, in Hz; the output is always stereo.
  static constexpr int kAudioRate = 44100;

  /// Opens `path` and prepares its best video stream and, when present, its best
  /// audio stream. Returns null and sets `error` for a missing, unreadable or
  /// undecodable file. With `convertPictures` false, pictures are decoded but not
  /// converted (counting frames without the cost of showing them).
  static std::unique_ptr<VideoDecoder> open(const std::string& path, bool convertPictures, std::string& error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  /// Length of the file in seconds as the container states it (0 when unknown).
  double durationSeconds() const { return duration_; }
  /// Picture size in pixels.
  int width() const;
  int height() const;
  /// Seconds between two frames at the stream's nominal frame rate.
  double frameIntervalSeconds() const { return frameInterval_; }
  bool hasAudio() const { return audio_ != nullptr; }

  /// Decodes the whole file into `sink`, until its end, an unrecoverable error or
  /// the sink's stop request. Damaged packets are skipped. Returns an empty string,
  /// or a one-line description of what went wrong.
  std::string run(DecodeSink& sink);

 private:
  VideoDecoder() = default;
  bool receiveVideo(DecodeSink& sink, std::string& error);
  void receiveAudio(DecodeSink& sink);
  bool deliverPicture(DecodeSink& sink, AVFrame* frame, std::string& error);
  void flushResampler(DecodeSink& sink);

  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVFrame* frame_ = nullptr;
  int videoStream_ = -1;
  int audioStream_ = -1;
  bool convertPictures_ = true;
  double duration_ = 0.0;
  double frameInterval_ = 1.0 / 25.0;
  double timeBase_ = 0.0;
  std::int64_t startPts_ = 0;
  double lastFrameTime_ = -1.0;
  std::uint64_t framesOut_ = 0;
  std::vector<std::int16_t> samples_;
};

}  // namespace ss::video
