#include "platform/anim/SmoothDamp.h"

#include <algorithm>

namespace ss::anim {

float smoothDamp(float current, float target, float& velocity, float dampTime, float deltaTime) {
  if (!(deltaTime > 0.0f)) {
    return current;
  }
  dampTime = std::max(0.0001f, dampTime);
  const float omega = 2.0f / dampTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Landing beyond the target means the spring would overshoot: stop on the target instead.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = (output - target) / deltaTime;
  }
  return output;
}

}  // namespace ss::anim
