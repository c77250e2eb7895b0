#pragma once
// One finger on a touch screen, as seen in the current frame.

#include <cstdint>

#include <glm/vec2.hpp>

namespace ss::input {

enum class TouchPhase : std::uint8_t {
  Began,       ///< The finger went down this frame.
  Moved,       ///< The finger moved this frame (and went down in an earlier one).
  Stationary,  ///< The finger is down and did not move this frame.
  Ended,       ///< The finger lifted this frame; the touch is gone next frame.
};

struct Touch {
  /// Stable for the life of the finger on the screen; reused by later fingers.
  std::int64_t id = 0;
  /// Position in window pixels, origin at the top-left corner, +Y down.
  glm::vec2 position{0.0f};
  /// Movement in window pixels since the previous frame (zero for a touch that began now).
  glm::vec2 delta{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace ss::input
