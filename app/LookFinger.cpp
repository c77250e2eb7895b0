#include "app/LookFinger.h"

#include <algorithm>
#include <cmath>

#include "app/InputScriptDevice.h"
#include "game/player/PlayerFireInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/kits/FreeLookOrbit.h"

namespace app {

namespace {

// The share of the aim error corrected per frame, and the largest drag of one frame (pixels).
constexpr float kLookGain = 0.6f;
constexpr float kMaxDragPixels = 90.0f;

}  // namespace

float wrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a - 180.0f;
}

float yawOf(const glm::vec3& d) { return glm::degrees(std::atan2(-d.x, -d.z)); }

float pitchOf(const glm::vec3& d) {
  const float len = glm::length(d);
  return len < 1e-6f ? 0.0f : glm::degrees(std::asin(std::clamp(-d.y / len, -1.0f, 1.0f)));
}

void LookFinger::lift() {
  if (!down_) return;
  device_.touchUp(id_, at_);
  down_ = false;
  ++id_;
}

bool LookFinger::liftUnlessTap() {
  if (!down_) return true;
  // A little past the tap's limits, so that the release cannot fall within them.
  constexpr double kTapMarginSeconds = 0.05;
  const double held = world_.time().realtimeSinceStartup - downSince_;
  if (moved_ < PlayerFireInput::kTapPixels && held <= PlayerFireInput::kTapSeconds + kTapMarginSeconds) return false;
  lift();
  return true;
}

void LookFinger::turnToward(const glm::vec3& direction) {
  const ss::GameObject* camera = world_.findWithTag("MainCamera");
  const auto* orbit = world_.findObjectOfType<ss::FreeLookOrbit>();
  if (!camera || !orbit || orbit->touchSpeed <= 0.0f) return;
  const glm::vec3 forward = camera->transform().forward();
  const float yawError = wrapDegrees(yawOf(direction) - yawOf(forward));
  const float pitchError = pitchOf(direction) - pitchOf(forward);
  // Dragging right turns the view right (yaw down); dragging down looks down (pitch up).
  glm::vec2 drag{-yawError, pitchError};
  drag *= kLookGain / orbit->touchSpeed;
  drag = glm::clamp(drag, glm::vec2(-kMaxDragPixels), glm::vec2(kMaxDragPixels));

  const glm::vec2 screen = device_.windowSize();
  const glm::vec2 home = screen * glm::vec2(0.5f, 0.42f);
  if (!down_) {
    device_.touchDown(id_, home);
    at_ = home;
    moved_ = 0.0f;
    downSince_ = world_.time().realtimeSinceStartup;
    down_ = true;
    return;
  }
  if (glm::length(drag) < 0.25f) return;
  const glm::vec2 next = at_ + drag;
  const glm::vec2 low = screen * glm::vec2(0.3f, 0.22f);
  const glm::vec2 high = screen * glm::vec2(0.7f, 0.62f);
  if (next.x < low.x || next.y < low.y || next.x > high.x || next.y > high.y) {
    lift();  // out of room: lift and put the finger down again next time
    return;
  }
  device_.touchMove(id_, next);
  moved_ += glm::length(drag);
  at_ = next;
}

}  // namespace app
