/*
 * Compares smoothDamp with an independent double-precision spring, then checks the properties
 * callers rely on: steady approach, no overshoot, arrival in bounded time and no change for a zero
 * time step. The velocity is passed by reference and carries the spring's state from one call to
 * the next, so each value needs a velocity of its own. The last test checks that Animator keeps
 * that state separately for each damped parameter.
 */
#include "AnimTestSupport.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ControllerFile.h"
#include "platform/anim/SmoothDamp.h"

#include <cmath>

namespace ss::anim {
namespace {

/// The damped step written out from its formula, in double precision, without the overshoot
/// guard (it never triggers for the cases compared here).
struct ReferenceSpring {
  double value;
  double velocity = 0.0;

  // From 0 to 1 with damp time 0.1 and a step of 1/60, omega is 20, x is 1/3 and decay about
  // 0.717; the value becomes about 0.044 and the velocity about 4.78. temp has to be taken before
  // velocity is overwritten.
  void step(double target, double dampTime, double dt) {
    const double omega = 2.0 / dampTime;
    const double x = omega * dt;
    const double decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    const double change = value - target;
    const double temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    value = target + (change + temp) * decay;
  }
};

struct DampCase {
  float start;
  float target;
  float dampTime;
  float deltaTime;
};

constexpr DampCase kDampCases[] = {
    {0.0f, 1.0f, 0.1f, 1.0f / 60.0f}, {0.0f, 6.0f, 0.25f, 0.02f}, {5.0f, -3.0f, 0.5f, 1.0f / 30.0f},
    {2.0f, 2.5f, 1.0f, 0.1f},         {0.0f, 1.0f, 0.05f, 0.2f},  // step much larger than the damp time
};

TEST(SmoothDamp, FollowsTheFormulaStepByStep) {
  for (const DampCase& c : kDampCases) {
    SCOPED_TRACE(::testing::Message() << c.start << " -> " << c.target << " damp " << c.dampTime);
    ReferenceSpring reference{c.start};
    float value = c.start;
    float velocity = 0.0f;
    for (int step = 0; step < 5; ++step) {
      reference.step(c.target, c.dampTime, c.deltaTime);
      value = smoothDamp(value, c.target, velocity, c.dampTime, c.deltaTime);
      // The tolerance grows with the distance travelled, and the one for velocity also with 1 /
      // dampTime, so one bound suits all rows.
      EXPECT_NEAR(value, reference.value, 1e-4 * std::abs(c.target - c.start)) << "step " << step;
      EXPECT_NEAR(velocity, reference.velocity, 1e-3 * std::abs(c.target - c.start) / c.dampTime);
    }
  }
}

TEST(SmoothDamp, StepTargetIsApproachedMonotonicallyWithoutOvershootAndWithinOnePercentInFourDampTimes) {
  for (const DampCase& c : kDampCases) {
    SCOPED_TRACE(::testing::Message() << c.start << " -> " << c.target << " damp " << c.dampTime);
    const float distance = std::abs(c.target - c.start);
    // Multiplying by the sign lets the same two checks serve falling cases such as 5 to -3.
    const float direction = c.target > c.start ? 1.0f : -1.0f;
    float value = c.start;
    float velocity = 0.0f;
    float elapsed = 0.0f;
    bool within = false;
    // The cap ends the loop even if the value never arrives; the check on within then fails.
    for (int step = 0; step < 2000 && !within; ++step) {
      const float next = smoothDamp(value, c.target, velocity, c.dampTime, c.deltaTime);
      EXPECT_GE((next - value) * direction, 0.0f) << "moved away at step " << step;
      EXPECT_LE((next - c.target) * direction, 0.0f) << "overshot at step " << step;
      value = next;
      elapsed += c.deltaTime;
      within = std::abs(value - c.target) <= 0.01f * distance;
    }
    EXPECT_TRUE(within);
    // Arrival is only seen at the end of a step, hence one extra deltaTime. For damp time 0.05 and
    // steps of 0.2 this allows two steps.
    EXPECT_LE(elapsed, 4.0f * c.dampTime + c.deltaTime + 1e-4f);
  }
}

TEST(SmoothDamp, ZeroDeltaTimeChangesNothing) {
  float velocity = 3.0f;
  EXPECT_EQ(smoothDamp(1.0f, 5.0f, velocity, 0.3f, 0.0f), 1.0f);
  EXPECT_EQ(velocity, 3.0f);
}

TEST(SmoothDamp, AnimatorDampedFloatKeepsItsOwnVelocityPerParameter) {
  Animator animator(loadAnimatorController(testing::fixtureDir() / "robot_test.controller.json"));
  float speed = 0.0f, speedVelocity = 0.0f;
  float moveX = 0.0f, moveXVelocity = 0.0f;
  // Both parameters run beside hand-kept springs with different targets and damp times, so a
  // shared velocity would make them drift apart.
  for (int frame = 0; frame < 10; ++frame) {
    animator.setFloat("Speed", 6.0f, 0.3f, 0.02f);
    speed = smoothDamp(speed, 6.0f, speedVelocity, 0.3f, 0.02f);
    // Interleaved damping of another parameter must not disturb Speed's spring.
    animator.setFloat("MoveX", -1.0f, 0.1f, 0.02f);
    moveX = smoothDamp(moveX, -1.0f, moveXVelocity, 0.1f, 0.02f);
    EXPECT_FLOAT_EQ(animator.getFloat("Speed"), speed);
    EXPECT_FLOAT_EQ(animator.getFloat("MoveX"), moveX);
  }
  // A plain set jumps to the value and restarts the spring from rest.
  animator.setFloat("Speed", 0.0f);
  animator.setFloat("Speed", 1.0f, 0.3f, 0.02f);
  float restartVelocity = 0.0f;
  EXPECT_FLOAT_EQ(animator.getFloat("Speed"), smoothDamp(0.0f, 1.0f, restartVelocity, 0.3f, 0.02f));
}

}  // namespace
}  // namespace ss::anim
