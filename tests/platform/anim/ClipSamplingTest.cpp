/*
 * Checks how a clip turns a playing time into a pose. Clips are built from JSON or directly from
 * key tracks, then sampled at chosen times. The time is first wrapped or clamped to the clip's
 * length, then each keyed channel is interpolated between its neighbouring keys or held at the
 * nearest one. The last tests cover which channels are marked, reuse of an existing pose, and the
 * key data a clip refuses.
 */
#include "AnimTestSupport.h"

#include "platform/anim/ClipFile.h"

#include <nlohmann/json.hpp>

namespace ss::anim {
namespace {

using testing::angleBetweenDegrees;
using testing::expectVecNear;

/// A 2 s clip whose keys sit at 0.5 s and 1.5 s, so there is time before the first key and
/// after the last one: "Arm" slides 0 -> 4 m along X and turns 0 -> 90 degrees about Y,
/// and grows from scale 1 to 3.
std::shared_ptr<const AnimationClip> makeSlideClip(bool looping) {
  nlohmann::json document = nlohmann::json::parse(R"({
      "clips": [ { "name": "slide", "length": 2.0, "loop": false,
        "parts": { "Arm": {
          "position": [ { "t": 0.5, "value": [0, 0, 0] }, { "t": 1.5, "value": [4, 0, 0] } ],
          "rotation": [ { "t": 0.5, "euler": [0, 0, 0] }, { "t": 1.5, "euler": [0, 90, 0] } ],
          "scale":    [ { "t": 0.5, "value": [1, 1, 1] }, { "t": 1.5, "value": [3, 3, 3] } ] } } } ] })");
  // The flag in the text is only a placeholder; it is replaced here, so both variants share
  // identical keys.
  document["clips"][0]["loop"] = looping;
  ClipLibrary library;
  parseClips(document, "slide.json", library);
  // The library is local, but the returned shared pointer keeps the clip alive after it is gone.
  return library.find("slide");
}

// One sampling time with the position and yaw it should give. Scale needs no field of its own
// because it follows from expectedX.
struct SampleCase {
  const char* label;
  bool looping;
  float playingTime;
  float expectedX;       ///< metres along X
  float expectedYawDeg;  ///< degrees about Y

  // Lets the test framework print the label in its messages in place of the raw bytes of the
  // struct.
  friend std::ostream& operator<<(std::ostream& out, const SampleCase& c) { return out << c.label; }
};

class ClipSampling : public ::testing::TestWithParam<SampleCase> {};

// The keys are 1 s apart, so the fraction is simply time - 0.5, limited to 0..1. At 0.75 s it is
// 0.25: x is 1, yaw 22.5 degrees and scale 1.5.
TEST_P(ClipSampling, InterpolatesHoldsAndWraps) {
  const SampleCase& c = GetParam();
  const auto clip = makeSlideClip(c.looping);
  const Pose pose = clip->sample(c.playingTime);
  const PartTransform* arm = pose.find("Arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_NEAR(arm->position.x, c.expectedX, 1e-4f);
  const glm::quat expectedRotation = glm::angleAxis(glm::radians(c.expectedYawDeg), glm::vec3(0, 1, 0));
  EXPECT_LT(angleBetweenDegrees(arm->rotation, expectedRotation), 0.01f);
  // Scale follows the same fraction as position: 1 + x / 2.
  EXPECT_NEAR(arm->scale.y, 1.0f + c.expectedX / 2.0f, 1e-4f);
}

// Looping times are reduced to 0..2 s before the keys are searched: 6.75 becomes 0.75, -1 becomes
// 1, and 2.25 becomes 0.25, which is before the first key and holds its value. Without looping,
// 7.0 stops at the end. The labels also serve as test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Keys, ClipSampling,
                         ::testing::Values(SampleCase{"BeforeFirstKeyHoldsFirst", false, 0.2f, 0.0f, 0.0f},
                                           SampleCase{"MidwayIsHalfOfEachChannel", false, 1.0f, 2.0f, 45.0f},
                                           SampleCase{"QuarterWay", false, 0.75f, 1.0f, 22.5f},
                                           SampleCase{"AfterLastKeyHoldsLast", false, 1.8f, 4.0f, 90.0f},
                                           SampleCase{"PastTheEndClampsWhenNotLooping", false, 7.0f, 4.0f, 90.0f},
                                           SampleCase{"LoopWrapsPastTheEnd", true, 3.0f, 2.0f, 45.0f},
                                           SampleCase{"LoopWrapsSeveralCycles", true, 6.75f, 1.0f, 22.5f},
                                           SampleCase{"LoopWrapsNegativeTime", true, -1.0f, 2.0f, 45.0f},
                                           SampleCase{"LoopWrapIntoTimeBeforeFirstKey", true, 2.25f, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ClipSamplingRotation, SlerpTakesTheShorterArc) {
  // +10 degrees and 350 degrees about Y are 20 degrees apart through 0, not 340 through 180.
  const auto clip = std::make_shared<AnimationClip>(
      "turn", 1.0f, false,
      AnimationClip::TrackMap{{"Head", PartTrack{{},
                                                 {{0.0f, rotationFromEulerDegrees({0, 10, 0})},
                                                  {1.0f, rotationFromEulerDegrees({0, 350, 0})}},
                                                 {}}}});
  // The half angles are 5 and 175 degrees, so quaternions built straight from them have a dot
  // product of cos 170, which is negative. Interpolating without flipping one of them would take
  // the long way round.
  const glm::quat mid = clip->sample(0.5f).find("Head")->rotation;
  EXPECT_LT(angleBetweenDegrees(mid, glm::quat(1, 0, 0, 0)), 0.01f);
  // A quarter of the way is 5 degrees: constant angular speed along the arc.
  const glm::quat quarter = clip->sample(0.25f).find("Head")->rotation;
  EXPECT_NEAR(angleBetweenDegrees(quarter, glm::quat(1, 0, 0, 0)), 5.0f, 0.01f);
}

TEST(ClipSamplingRotation, EulerDegreesComposeYawAfterPitchAndQuaternionIsXyzw) {
  const glm::vec3 forward(0, 0, -1);
  // Pitch 90 about X tips forward up to +Y; a following yaw about Y keeps it there.
  expectVecNear(rotationFromEulerDegrees({90, 0, 0}) * forward, {0, 1, 0});
  // This separates the two orders: with yaw first, forward would turn to -X and the pitch about X
  // would leave it there.
  expectVecNear(rotationFromEulerDegrees({90, 90, 0}) * forward, {0, 1, 0});
  // Yaw 90 turns forward (-Z) to the left (-X).
  expectVecNear(rotationFromEulerDegrees({0, 90, 0}) * forward, {-1, 0, 0});
  // Roll is applied first: roll 90 then yaw 90 moves right (+X) to +Y and keeps it there.
  expectVecNear(rotationFromEulerDegrees({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});

  ClipLibrary library;
  // Read as w, x, y, z the same four numbers would be a half turn about the diagonal between X and
  // Z, so the comparison below fails if the order is mistaken.
  parseClips(nlohmann::json::parse(R"({ "clips": [ { "name": "q", "length": 1,
        "parts": { "Head": { "rotation": [ { "t": 0, "quaternion": [0, 0.70710678, 0, 0.70710678] } ] } } } ] })"),
             "q.json", library);
  const glm::quat yaw90 = library.find("q")->sample(0.0f).find("Head")->rotation;
  EXPECT_LT(angleBetweenDegrees(yaw90, rotationFromEulerDegrees({0, 90, 0})), 0.01f);
}

// The only key is an identity rotation, so the mark has to come from the presence of keys and not
// from a value that differs from the default.
TEST(ClipSamplingChannels, OnlyKeyedChannelsAreMarked) {
  const auto clip = std::make_shared<AnimationClip>(
      "nod", 1.0f, true, AnimationClip::TrackMap{{"Head", PartTrack{{}, {{0.0f, glm::quat(1, 0, 0, 0)}}, {}}}});
  const Pose pose = clip->sample(0.3f);
  const PartTransform* head = pose.find("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(head->has(Channel::Rotation));
  EXPECT_FALSE(head->has(Channel::Position));
  EXPECT_FALSE(head->has(Channel::Scale));
}

TEST(ClipSamplingInPlace, GivesWhatSampleGivesWhateverThePoseHeldBefore) {
  // The two clips share no part, so a leftover "Hand" from wave shows up in the size check below.
  const AnimationClip walk("walk", 1.0f, true,
                           {{"Arm", PartTrack{{{0.0f, glm::vec3(0)}, {1.0f, glm::vec3(2, 0, 0)}}, {}, {}}},
                            {"Leg", PartTrack{{}, {}, {{0.0f, glm::vec3(1)}, {1.0f, glm::vec3(3)}}}}});
  const AnimationClip wave("wave", 1.0f, true,
                           {{"Hand", PartTrack{{{0.0f, glm::vec3(0, 1, 0)}, {1.0f, glm::vec3(0, 5, 0)}}, {}, {}}}});
  const struct {
    const char* before;
    Pose held;
  } cases[] = {
      {"nothing", Pose{}},
      {"the same clip at another time", walk.sample(0.9f)},
      {"another clip's parts", wave.sample(0.5f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // Each case works on a copy, because sampleInto overwrites the pose it is given.
    Pose pose = c.held;
    // At 0.25 of the cycle the Arm is at x 0.5 and the Leg has scale 1.5, whatever the pose held
    // before.
    walk.sampleInto(1.25f, pose);  // wraps to 0.25
    const Pose expected = walk.sample(1.25f);
    ASSERT_EQ(pose.size(), expected.size()) << "only the clip's own parts";
    for (const auto& [part, value] : expected.parts()) {
      const PartTransform* got = pose.find(part);
      ASSERT_NE(got, nullptr) << part;
      // Comparing the marks as well catches channels left over from the earlier contents. Rotation
      // is not compared, since neither part of walk has rotation keys.
      EXPECT_EQ(got->channels, value.channels) << part;
      expectVecNear(got->position, value.position);
      expectVecNear(got->scale, value.scale);
    }
  }
}

// A clip validates its data on construction. Length 0 is refused, and so are two keys at the same
// time 0.5: key times must strictly increase, or the interval between neighbours could be zero.
TEST(ClipConstruction, RejectsBadLengthAndUnorderedKeys) {
  EXPECT_THROW(AnimationClip("empty", 0.0f, false, {}), std::invalid_argument);
  EXPECT_THROW(AnimationClip("backwards", 1.0f, false,
                             {{"Arm", PartTrack{{{0.5f, glm::vec3(0)}, {0.5f, glm::vec3(1)}}, {}, {}}}}),
               std::invalid_argument);
}

}  // namespace
}  // namespace ss::anim
