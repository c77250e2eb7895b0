#pragma once
// Shared helpers of the render system tests: a world with the render types registered,
// picture sampling and projecting world points to pixels.

#include <cmath>
#include <cstdint>
#include <ostream>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Image.h"

namespace ss::render::testing {

struct Rgb {
  float r, g, b;
  [[nodiscard]] float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

/// Mean colour (0..1) of the 5x5 block centred on pixel (x, y) from the top-left, clamped to the picture.
inline Rgb sample(const ImageRgba& image, glm::vec2 at) {
  const int cx = static_cast<int>(at.x);
  const int cy = static_cast<int>(at.y);
  Rgb sum{0, 0, 0};
  int n = 0;
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x) {
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const std::uint8_t* p = image.at(x, y);
      sum.r += p[0] / 255.0f;
      sum.g += p[1] / 255.0f;
      sum.b += p[2] / 255.0f;
      ++n;
    }
  if (n == 0) return sum;
  return {sum.r / static_cast<float>(n), sum.g / static_cast<float>(n), sum.b / static_cast<float>(n)};
}

inline bool near(const Rgb& actual, const Rgb& expected, float tolerance) {
  return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
         std::abs(actual.b - expected.b) <= tolerance;
}

inline float luminance(const Rgb& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

/// Which channel clearly dominates: 0 red, 1 green, 2 blue, -1 none.
inline int dominantChannel(const Rgb& c) {
  if (c.r > c.g + 0.2f && c.r > c.b + 0.2f) return 0;
  if (c.g > c.r + 0.2f && c.g > c.b + 0.2f) return 1;
  if (c.b > c.r + 0.2f && c.b > c.g + 0.2f) return 2;
  return -1;
}

/// Pixel (from the top-left) where a world point lands through `camera` on a picture of `size` pixels.
inline glm::vec2 project(const Camera& camera, const glm::vec3& world, glm::ivec2 size) {
  const glm::vec4 clip = camera.projectionMatrix(static_cast<float>(size.x) / static_cast<float>(size.y)) *
                         camera.view * glm::vec4(world, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(size.x), (0.5f - ndc.y * 0.5f) * static_cast<float>(size.y)};
}

}  // namespace ss::render::testing
