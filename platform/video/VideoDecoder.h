#pragma once
// Demuxing and decoding of one video file with FFmpeg: pictures become RGBA
// (libswscale) and sound becomes interleaved signed 16-bit stereo at 44100 Hz
// (libswresample). Opening happens on the caller's thread; run() is meant for a
// decoder thread and hands everything it decodes to a DecodeSink.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ss::files {
class Stream;
}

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

/// A decoder of one video file. The FFmpeg implementation lives in a module of its own,
/// loaded the first time a video is opened: FFmpeg and what it brings (most of the shared
/// libraries the program would load) stay out of a run that plays no video.
class VideoDecoder {
 public:
  /// Output sample rate of the sound, in Hz; the output is always stereo.
  static constexpr int kAudioRate = 44100;
  /// Opens `path` and prepares its best video stream and, when present, its best
  /// audio stream. Returns null and sets `error` for a missing, unreadable or
  /// undecodable file, or when the decoder module cannot be loaded. With
  /// `convertPictures` false, pictures are decoded but not converted (counting
  /// frames without the cost of showing them).
  static std::unique_ptr<VideoDecoder> open(const std::string& path, bool convertPictures, std::string& error);
  /// True once the decoder module (and FFmpeg with it) has been loaded into the process.
  static bool moduleLoaded();

  VideoDecoder() = default;
  virtual ~VideoDecoder() = default;
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  /// Length of the file in seconds as the container states it (0 when unknown).
  virtual double durationSeconds() const = 0;
  /// Picture size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  /// Seconds between two frames at the stream's nominal frame rate.
  virtual double frameIntervalSeconds() const = 0;
  virtual bool hasAudio() const = 0;
  /// Decodes the whole file into `sink`, until its end, an unrecoverable error or
  /// the sink's stop request. Damaged packets are skipped. Returns an empty string,
  /// or a one-line description of what went wrong.
  virtual std::string run(DecodeSink& sink) = 0;
};

/// The module's entry point (extern "C", looked up by name): decodes what `file` reads (and
/// takes it over, closing it in every case) as VideoDecoder::open does; null with `*error`
/// set on failure. The program opens the file, so the module reads through the program's
/// file layer.
using OpenVideoDecoderFunction = VideoDecoder* (*)(files::Stream* file, bool convertPictures, std::string* error);
inline constexpr const char* kOpenVideoDecoderSymbol = "steelshiftOpenVideoDecoder";

}  // namespace ss::video
