#pragma once

namespace ss::anim {

/// One step of a critically damped spring moving `current` toward `target`.
///
/// `velocity` (units per second) carries the spring's state between calls and is updated.
/// `dampTime` (seconds, clamped to >= 0.0001) is roughly the time to cover most of the distance;
/// `deltaTime` (seconds) is the step. With omega = 2 / dampTime and x = omega * deltaTime the
/// decay factor is 1 / (1 + x + 0.48 x^2 + 0.235 x^3). The result never passes the target: when
/// a step would cross it, the value lands on the target and the velocity is set to match.
/// A non-positive `deltaTime` returns `current` unchanged.
[[nodiscard]] float smoothDamp(float current, float target, float& velocity, float dampTime, float deltaTime);

}  // namespace ss::anim
