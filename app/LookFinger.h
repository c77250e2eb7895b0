#pragma once
// A finger dragged on the free screen to turn the main camera's view, the way a player
// looks around on a phone. The autopilot and the input scripts' "aim" step share it; it
// only sends touches through an InputScriptDevice, so the game cannot tell it from a
// person's finger.
//
// Each call to turnToward() corrects a share of the view's yaw and pitch error toward a
// world direction with one drag step; when the finger runs out of room on the free screen
// it lifts and goes down again at its home spot in the next call.

#include <cstdint>

#include <glm/glm.hpp>

namespace ss {
class World;
}

namespace app {

class InputScriptDevice;

class LookFinger {
 public:
  /// Fingers get ids from `firstId` on (one per press), so they never meet other fingers.
  LookFinger(ss::World& world, InputScriptDevice& device, std::int64_t firstId)
      : world_(world), device_(device), id_(firstId) {}

  /// One frame's drag that turns the main camera's forward line toward `direction` (world
  /// space, any length). Does nothing without a main camera or a free-look orbit.
  void turnToward(const glm::vec3& direction);
  /// Lifts the finger, if it is down.
  void lift();
  /// Lifts the finger unless that would make a tap (which fires): a finger that went down
  /// moments ago and barely moved stays down until it no longer counts as one. True once
  /// the finger is up.
  bool liftUnlessTap();
  bool isDown() const { return down_; }

 private:
  ss::World& world_;
  InputScriptDevice& device_;
  std::int64_t id_;
  bool down_ = false;
  glm::vec2 at_{0.0f};
  float moved_ = 0.0f;
  double downSince_ = 0.0;
};

/// Yaw (degrees, 0 along -Z, growing toward -X) and pitch (degrees, positive looking down)
/// of a direction.
float yawOf(const glm::vec3& direction);
float pitchOf(const glm::vec3& direction);
/// An angle in degrees brought into -180..180.
float wrapDegrees(float degrees);

}  // namespace app
