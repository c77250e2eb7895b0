#pragma once
// Plays a loop of 16-bit interleaved frames at a changeable rate: each output frame is
// the loop read at a fractional position (linear interpolation between neighbouring
// frames, the last one running into the first), and the position moves on by `rate`
// frames per output frame, wrapping round the loop. Rate 1 from a whole position gives
// the frames exactly. The mixer's thread renders; the game changes `rate` alone, which
// is atomic.

#include <atomic>
#include <cmath>
#include <cstdint>

namespace ss::audio {

struct LoopResampler {
  const std::int16_t* frames = nullptr;
  std::uint32_t frameCount = 0;
  int channels = 0;
  double position = 0.0;  // the rendering thread's alone
  std::atomic<float> rate{1.0f};

  /// Writes `count` frames to `out`.
  void render(std::int16_t* out, int count) {
    if (frames == nullptr || frameCount == 0 || channels <= 0) return;
    const double step = rate.load(std::memory_order_relaxed);
    const double length = frameCount;
    for (int f = 0; f < count; ++f) {
      const auto first = static_cast<std::uint32_t>(position);
      const std::uint32_t second = first + 1 < frameCount ? first + 1 : 0;
      const double along = position - first;
      for (int c = 0; c < channels; ++c) {
        const double a = frames[first * channels + c];
        const double b = frames[second * channels + c];
        out[f * channels + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * along));
      }
      position += step;
      while (position >= length) position -= length;
    }
  }
};

}  // namespace ss::audio
