#include "AnimTestSupport.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipFile.h"
#include "platform/anim/ControllerFile.h"

namespace ss::anim {
namespace {

using testing::angleBetweenDegrees;
using testing::pitchDegrees;
using testing::positionOf;
using testing::rotationOf;

// Frame step and cross-fade duration of the fixture are exact in binary, so elapsed times add
// up exactly: four steps of 1/16 s make one 0.25 s transition.
constexpr float kStep = 0.0625f;
constexpr int kStepsPerFade = 4;

/// The fixture robot: LocoMotion blends idle (Body x 0, Arm 0 deg) / walk (x 3, 30 deg) /
/// run (x 6, 60 deg) by Speed at 0 / 3 / 6; shoot holds Body x 10, Arm -90 deg and scales the
/// Gun part, which no other clip animates.
class RobotAnimator : public ::testing::Test {
 protected:
  RobotAnimator() : animator(loadAnimatorController(testing::fixtureDir() / "robot_test.controller.json")) {}

  void step(int frames) {
    for (int i = 0; i < frames; ++i) animator.update(kStep);
  }

  float bodyX() const { return positionOf(animator.pose(), "Body").x; }

  Animator animator;
};

TEST_F(RobotAnimator, StartsInTheDefaultState) {
  EXPECT_TRUE(animator.isInState("LocoMotion"));
  EXPECT_EQ(animator.currentStateName(), "LocoMotion");
  EXPECT_FALSE(animator.isInTransition());
  EXPECT_NEAR(bodyX(), 0.0f, 1e-5f);  // pose is ready before the first update
}

TEST_F(RobotAnimator, ShootBoolEntersShootAndClearingItReturnsToLocoMotion) {
  step(3);
  ASSERT_TRUE(animator.setBool("shoot", true));
  step(1);
  // The source stays current while the cross-fade runs.
  EXPECT_TRUE(animator.isInTransition());
  EXPECT_TRUE(animator.isInState("LocoMotion"));
  EXPECT_EQ(animator.nextStateName(), "shoot");
  step(kStepsPerFade - 1);
  EXPECT_TRUE(animator.isInState("LocoMotion"));
  step(1);
  EXPECT_TRUE(animator.isInState("shoot"));
  EXPECT_FALSE(animator.isInTransition());
  EXPECT_NEAR(bodyX(), 10.0f, 1e-4f);

  // Staying true keeps it there, well past the clip's end (it holds its last frame).
  step(40);
  EXPECT_TRUE(animator.isInState("shoot"));

  animator.setBool("shoot", false);
  step(1 + kStepsPerFade);
  EXPECT_TRUE(animator.isInState("LocoMotion"));
  EXPECT_NEAR(bodyX(), 0.0f, 1e-4f);
}

TEST_F(RobotAnimator, CrossFadeIsHalfwayAtHalfTheDuration) {
  animator.setBool("shoot", true);
  step(1);  // transition starts, weight 0
  EXPECT_NEAR(bodyX(), 0.0f, 1e-4f);
  step(kStepsPerFade / 2);
  EXPECT_NEAR(bodyX(), 5.0f, 1e-4f);
  EXPECT_LT(angleBetweenDegrees(rotationOf(animator.pose(), "Arm"), pitchDegrees(-45.0f)), 0.01f);
  // A part only the destination animates keeps its value throughout the fade.
  const PartTransform* gun = animator.pose().find("Gun");
  ASSERT_NE(gun, nullptr);
  EXPECT_NEAR(gun->scale.x, 2.0f, 1e-5f);
  step(1);
  EXPECT_NEAR(bodyX(), 7.5f, 1e-4f);
}

TEST_F(RobotAnimator, ExitTimeHoldsTheTransitionUntilTheSourceReachesIt) {
  // reload plays at speed 2 (clip of 1 s), so exit time 0.75 comes after 0.375 s = 6 steps.
  ASSERT_TRUE(animator.setTrigger("reload"));
  step(1);
  ASSERT_TRUE(animator.isInState("reload"));
  EXPECT_NEAR(positionOf(animator.pose(), "Body").y, 5.0f, 1e-5f);
  for (int frame = 1; frame <= 5; ++frame) {
    step(1);
    EXPECT_TRUE(animator.isInState("reload")) << "left early at frame " << frame;
  }
  step(1);
  EXPECT_TRUE(animator.isInState("LocoMotion"));
  // The trigger was consumed by the transition that used it.
  step(10);
  EXPECT_TRUE(animator.isInState("LocoMotion"));
}

TEST_F(RobotAnimator, LocoMotionBlendFollowsSpeedAtAndBetweenThresholds) {
  const struct {
    float speed;
    float bodyX;     // equals Speed clamped to 0..6 by construction of the clips
    float armPitch;  // 10 degrees per unit of Speed
  } cases[] = {{0.0f, 0.0f, 0.0f},  {1.5f, 1.5f, 15.0f}, {3.0f, 3.0f, 30.0f}, {4.5f, 4.5f, 45.0f},
               {6.0f, 6.0f, 60.0f}, {8.0f, 6.0f, 60.0f}, {-1.0f, 0.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    animator.setFloat("Speed", c.speed);
    step(1);
    EXPECT_NEAR(bodyX(), c.bodyX, 1e-4f);
    EXPECT_LT(angleBetweenDegrees(rotationOf(animator.pose(), "Arm"), pitchDegrees(c.armPitch)), 0.01f);
  }
}

TEST_F(RobotAnimator, BlendCycleLengthIsTheWeightedClipLength) {
  // Half walk (1 s) and half run (0.5 s): one cycle lasts 0.75 s.
  animator.setFloat("Speed", 4.5f);
  animator.update(0.375f);
  EXPECT_NEAR(animator.currentStateNormalizedTime(), 0.5f, 1e-5f);
}

TEST_F(RobotAnimator, TwoDimensionalBlendFollowsBothParameters) {
  ASSERT_TRUE(animator.play("Strafe"));
  const struct { float x, y, bodyX; } cases[] = {{0, 0, 0}, {0, 1, 3}, {1, 0, 6}, {0.5f, 0, 3}, {0, 0.5f, 1.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    animator.setFloat("MoveX", c.x);
    animator.setFloat("MoveY", c.y);
    step(1);
    EXPECT_NEAR(bodyX(), c.bodyX, 1e-4f);
  }
}

TEST_F(RobotAnimator, DisabledAnimatorDoesNotAdvance) {
  animator.setFloat("Speed", 3.0f);
  step(3);
  const float timeBefore = animator.currentStateNormalizedTime();
  animator.setEnabled(false);
  animator.setBool("shoot", true);
  animator.setFloat("Speed", 6.0f);
  step(20);
  EXPECT_TRUE(animator.isInState("LocoMotion"));
  EXPECT_FALSE(animator.isInTransition());
  EXPECT_EQ(animator.currentStateNormalizedTime(), timeBefore);
  EXPECT_NEAR(bodyX(), 3.0f, 1e-4f);  // pose untouched by the new Speed
  animator.setEnabled(true);
  step(1);
  EXPECT_TRUE(animator.isInTransition());
}

TEST_F(RobotAnimator, UnknownOrMistypedParametersAreRefusedAndReadAsZero) {
  EXPECT_FALSE(animator.setBool("Shoot", true));
  EXPECT_FALSE(animator.setFloat("shoot", 1.0f));
  EXPECT_FALSE(animator.setTrigger("Speed"));
  EXPECT_FALSE(animator.getBool("Speed"));
  EXPECT_EQ(animator.getFloat("nothing"), 0.0f);
  EXPECT_FALSE(animator.play("Flying"));
  EXPECT_TRUE(animator.isInState("LocoMotion"));
}

/// A looping state whose exit to "walk" needs both the bool "go" and exit time 0.5.
class LoopingExitTime : public ::testing::Test {
 protected:
  LoopingExitTime() {
    loadClipFile(testing::fixtureDir() / "test.clips.json", clips);
    const auto document = nlohmann::json::parse(R"({
          "parameters": [ { "name": "go", "type": "bool" } ],
          "states": [ { "name": "idle", "clip": "idle" }, { "name": "walk", "clip": "walk" } ],
          "transitions": [ { "from": "idle", "to": "walk", "exitTime": 0.5,
                             "conditions": [ { "parameter": "go", "mode": "true" } ] } ] })");
    animator.emplace(parseAnimatorController(document, "inline.controller.json", ".", clips));
  }
  ClipLibrary clips;
  std::optional<Animator> animator;
};

TEST_F(LoopingExitTime, ConditionMetAfterTheExitPointWaitsForTheNextCycle) {
  // idle lasts 1 s: normalised time equals seconds.
  for (int i = 0; i < 12; ++i) animator->update(kStep);  // 0.75
  animator->setBool("go", true);
  for (int i = 0; i < 11; ++i) {
    animator->update(kStep);  // up to 1.4375
    EXPECT_TRUE(animator->isInState("idle")) << "left at step " << i;
  }
  animator->update(kStep);  // 1.5: exit point of the second cycle
  EXPECT_TRUE(animator->isInState("walk"));
}

TEST_F(LoopingExitTime, ConditionMetBeforeTheExitPointLeavesAtIt) {
  animator->setBool("go", true);
  for (int i = 0; i < 7; ++i) animator->update(kStep);  // 0.4375
  EXPECT_TRUE(animator->isInState("idle"));
  animator->update(kStep);  // 0.5
  EXPECT_TRUE(animator->isInState("walk"));
}

}  // namespace
}  // namespace ss::anim
