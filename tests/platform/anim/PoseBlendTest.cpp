/*
 * Pins down how blendPoses mixes two poses by one weight and how PoseMixer averages several,
 * channel by channel. Inputs with all three channels come from makePose; where a channel must be
 * absent, the test fills a PartTransform by hand. Rotations are compared by the angle between
 * them, not by their components.
 */
#include "AnimTestSupport.h"

#include "platform/anim/PoseBlend.h"

namespace ss::anim {
namespace {

using testing::angleBetweenDegrees;
using testing::expectVecNear;
using testing::pitchDegrees;

Pose makePose(const std::string& part, glm::vec3 position, float pitch, glm::vec3 scale) {
  Pose pose;
  PartTransform t;
  t.setPosition(position);
  t.setRotation(pitchDegrees(pitch));
  t.setScale(scale);
  pose.set(part, t);
  return pose;
}

TEST(PoseBlend, WeightMovesEveryChannelBetweenTheTwoPoses) {
  const Pose from = makePose("Arm", {0, 0, 0}, 0.0f, {1, 1, 1});
  const Pose to = makePose("Arm", {2, 4, 0}, 80.0f, {3, 3, 3});
  // At weight 0.25 the position is a quarter of {2, 4, 0}, the pitch 20 of 80 degrees and the
  // scale 1 + 0.25 * 2 = 1.5. Weights of 1.7 and -0.5 must give the same as 1 and 0.
  const struct {
    float weight;
    glm::vec3 position;
    float pitch;
    float scale;
  } cases[] = {{0.0f, {0, 0, 0}, 0.0f, 1.0f},  {0.25f, {0.5f, 1, 0}, 20.0f, 1.5f}, {0.5f, {1, 2, 0}, 40.0f, 2.0f},
               {1.0f, {2, 4, 0}, 80.0f, 3.0f}, {1.7f, {2, 4, 0}, 80.0f, 3.0f},     {-0.5f, {0, 0, 0}, 0.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weight);
    const Pose blended = blendPoses(from, to, c.weight);
    const PartTransform* arm = blended.find("Arm");
    ASSERT_NE(arm, nullptr);
    expectVecNear(arm->position, c.position);
    EXPECT_LT(angleBetweenDegrees(arm->rotation, pitchDegrees(c.pitch)), 0.01f);
    EXPECT_NEAR(arm->scale.x, c.scale, 1e-4f);
  }
}

TEST(PoseBlend, PartsAndChannelsOnOneSideKeepThatSidesValue) {
  Pose from = makePose("Arm", {1, 0, 0}, 0.0f, {1, 1, 1});
  Pose to;
  PartTransform gun;
  gun.setScale({2, 2, 2});
  to.set("Gun", gun);
  PartTransform armRotationOnly;
  armRotationOnly.setRotation(pitchDegrees(90.0f));
  to.set("Arm", armRotationOnly);

  // Arm has a position only in from, so it stays at {1, 0, 0} even at weight 1, while its rotation
  // is on both sides and blends, to 27 degrees at 0.3.
  for (float weight : {0.0f, 0.3f, 1.0f}) {
    SCOPED_TRACE(weight);
    const Pose blended = blendPoses(from, to, weight);
    ASSERT_NE(blended.find("Gun"), nullptr);
    expectVecNear(blended.find("Gun")->scale, {2, 2, 2});
    EXPECT_FALSE(blended.find("Gun")->has(Channel::Position));
    const PartTransform* arm = blended.find("Arm");
    ASSERT_NE(arm, nullptr);
    expectVecNear(arm->position, {1, 0, 0});
    EXPECT_LT(angleBetweenDegrees(arm->rotation, pitchDegrees(90.0f * weight)), 0.01f);
  }
}

TEST(PoseMixer, AveragesByWeightOverTheInputsThatAnimateAChannel) {
  PoseMixer mixer;
  mixer.add(makePose("Body", {0, 0, 0}, 0.0f, {1, 1, 1}), 2.0f);
  mixer.add(makePose("Body", {6, 0, 0}, 60.0f, {4, 4, 4}), 1.0f);
  Pose onlyHead;
  PartTransform head;
  head.setPosition({0, 9, 0});
  onlyHead.set("Head", head);
  mixer.add(onlyHead, 5.0f);  // Does not dilute Body: it has no Body entry.
  // Body divides by 2 + 1, giving x = 6 / 3 = 2, scale (2 + 4) / 3 = 2 and pitch 60 / 3 = 20.
  // Counting Head's weight of 5 would divide by 8 instead.
  const Pose mixed = mixer.result();
  expectVecNear(mixed.find("Body")->position, {2, 0, 0});
  EXPECT_NEAR(mixed.find("Body")->scale.z, 2.0f, 1e-4f);
  EXPECT_LT(angleBetweenDegrees(mixed.find("Body")->rotation, pitchDegrees(20.0f)), 0.01f);
  expectVecNear(mixed.find("Head")->position, {0, 9, 0});
}

}  // namespace
}  // namespace ss::anim
