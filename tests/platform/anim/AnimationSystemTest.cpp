// The animation system through the World: robot models with child parts driven
// by the game's robot controller and clip file, stepped with exact frame times.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimTypes.h"
#include "platform/anim/AnimationSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace ss {
namespace {

// At 0.02 s a frame, 50 steps make one second. The value is not exact in binary, so the step
// counts below end clearly before or after a fade's end instead of right on it.
constexpr float kDt = 0.02f;

// A robot model: a root holding the six parts the robot clips animate, each at a rest position.
std::string robotObject(const std::string& name, const std::string& components) {
  // The component text is pasted into the array unchanged, so several components must already be
  // separated by commas. Child positions are relative to their parent, and these are the numbers
  // the tests later expect from localPosition().
  return R"({"name": ")" + name + R"(", "components": [)" + components + R"(],
    "children": [
      {"name": "Torso", "position": [0, 1.2, 0], "children": [
        {"name": "Head", "position": [0, 0.6, 0]},
        {"name": "ArmLeft", "position": [-0.5, 0.3, 0]},
        {"name": "ArmRight", "position": [0.5, 0.3, 0]}]},
      {"name": "LegLeft", "position": [-0.2, 0.8, 0]},
      {"name": "LegRight", "position": [0.2, 0.8, 0]}]})";
}

// A quaternion and its negation are the same rotation, so the sign of the dot product is dropped.
// The dot product is the cosine of half the angle, hence the doubling: a 90 degree turn against
// identity gives 0.7071, acos gives 45 degrees, and twice that is 90.
float angleBetweenDegrees(const glm::quat& a, const glm::quat& b) {
  // Rounding can push the dot product of two unit quaternions slightly above 1, where acos returns
  // NaN; the clamp keeps equal rotations at 0 degrees.
  const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.0f * std::acos(d));
}

// Base for the tests that run through a world. The component types are registered and the system
// installed before a test loads its scene, because the scene JSON names those types. A derived
// fixture can pass its own asset folder.
class AnimationSystemTest : public ::testing::Test {
 protected:
  explicit AnimationSystemTest(std::filesystem::path assets = STEELSHIFT_ASSET_DIR) : t_(std::move(assets)) {
    registerAnimTypes(t_.world().registry());
    AnimationSystem::install(t_.world());
  }

  // Takes the inside of the objects array: one object, or several joined with commas as in the
  // two-robot test.
  void loadObjects(const std::string& objects) { t_.loadSceneJson(R"({"objects": [)" + objects + "]}"); }

  // The named object must already be in the loaded scene, since the result of find() is used
  // directly.
  Animator& robotAnimator(const std::string& name = "Robot") {
    Animator* animator = t_.find(name)->getComponent<Animator>();
    EXPECT_NE(animator, nullptr);
    return *animator;
  }
  // The path runs from the root object's name down through its children with slashes, as in
  // "Robot/Torso/ArmRight".
  Transform& part(const std::string& path) { return t_.find(path)->transform(); }

  testing::TestWorld t_;
};

// ------------------------------------------------------------------ Animator

class RobotAnimatorTest : public AnimationSystemTest {
 protected:
  // Only loads the scene and runs no frame, so a test can still deactivate the robot or set a flag
  // before the animator's runtime exists.
  void SetUp() override {
    loadObjects(robotObject("Robot", R"({"type": "Animator", "controller": "robot.controller.json"})"));
  }
};

TEST_F(RobotAnimatorTest, ShootFlagEntersShootAndClearingItReturnsToLocoMotion) {
  // The runtime is created during a frame, not by loading the scene, so one step has to come
  // before the checks on it.
  t_.step(kDt);
  Animator& animator = robotAnimator();
  ASSERT_NE(animator.runtime, nullptr);
  EXPECT_TRUE(animator.IsInState("LocoMotion"));

  animator.SetBool("shoot", true);
  t_.step(kDt, 5);  // 0.1 s into the 0.15 s fade: the source is still current
  EXPECT_TRUE(animator.IsInState("LocoMotion"));
  // Ten steps since the flag was set make 0.2 s. Even if the step that starts the fade adds
  // nothing to it, 0.18 s is past the 0.15 s needed.
  t_.step(kDt, 5);
  EXPECT_TRUE(animator.IsInState("shoot"));
  EXPECT_EQ(animator.currentStateName(), "shoot");

  animator.SetBool("shoot", false);
  t_.step(kDt, 15);  // past the 0.25 s fade back
  EXPECT_TRUE(animator.IsInState("LocoMotion"));
  EXPECT_FALSE(animator.GetBool("shoot"));
}

TEST_F(RobotAnimatorTest, PoseMovesThePartsRotationsAndLeavesTheirRestPositions) {
  t_.step(kDt);
  // Kept as a copy, so the later comparison is with the idle rotation and not with whatever the
  // arm holds by then.
  const glm::quat armAtIdle = part("Robot/Torso/ArmRight").localRotation();

  robotAnimator().SetBool("shoot", true);
  // 0.4 s is well past the fade into shoot, so the pose compared below no longer mixes two states.
  t_.step(kDt, 20);
  ASSERT_TRUE(robotAnimator().IsInState("shoot"));
  const anim::Pose& pose = robotAnimator().runtime->pose();
  for (const char* path : {"Robot/Torso", "Robot/Torso/Head", "Robot/Torso/ArmRight", "Robot/LegLeft"}) {
    SCOPED_TRACE(path);
    Transform& t = part(path);
    // Poses are keyed by the bare object name, so "Robot/Torso/Head" is looked up as "Head".
    const anim::PartTransform* posed = pose.find(t.gameObject().name());
    ASSERT_NE(posed, nullptr);
    EXPECT_LT(angleBetweenDegrees(t.localRotation(), posed->rotation), 0.01f);
  }
  // Without this check the loop above would also pass if pose and parts had both stayed at their
  // idle values.
  EXPECT_GT(angleBetweenDegrees(part("Robot/Torso/ArmRight").localRotation(), armAtIdle), 1.0f);
  // The robot clips animate rotation only: positions stay where the scene put them.
  EXPECT_EQ(part("Robot/Torso").localPosition(), glm::vec3(0, 1.2f, 0));
  EXPECT_EQ(part("Robot/Torso/ArmRight").localPosition(), glm::vec3(0.5f, 0.3f, 0));
  // The model's root is not a part: the animator never moves its own object.
  EXPECT_EQ(part("Robot").localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(RobotAnimatorTest, DisabledAnimatorDoesNotAdvanceNorMoveParts) {
  t_.step(kDt, 10);
  Animator& animator = robotAnimator();
  const float timeBefore = animator.runtime->currentStateNormalizedTime();
  const glm::quat torsoBefore = part("Robot/Torso").localRotation();

  animator.setEnabled(false);
  // A disabled animator still accepts parameters. The flag waits, and the transition starts once
  // the animator is enabled again below.
  animator.SetBool("shoot", true);
  // 0.6 s would be ample for the 0.15 s fade, so staying in LocoMotion shows that no time was
  // counted.
  t_.step(kDt, 30);
  EXPECT_FLOAT_EQ(animator.runtime->currentStateNormalizedTime(), timeBefore);
  EXPECT_TRUE(animator.IsInState("LocoMotion"));
  EXPECT_EQ(part("Robot/Torso").localRotation(), torsoBefore);

  animator.setEnabled(true);
  t_.step(kDt, 10);
  EXPECT_TRUE(animator.IsInState("shoot"));
}

TEST_F(RobotAnimatorTest, AnimatorOfAnInactiveObjectWaitsAndTimeScaleZeroHoldsIt) {
  // Deactivated before the first frame, because after one active step the runtime would already
  // exist.
  t_.find("Robot")->setActive(false);
  robotAnimator().SetBool("shoot", true);  // stored until the runtime exists
  t_.step(kDt, 5);
  EXPECT_EQ(robotAnimator().runtime, nullptr);

  t_.find("Robot")->setActive(true);
  // Loading does not depend on scaled time: with the scale at 0 the runtime is still created and
  // takes over the stored flag, but the fade cannot progress.
  t_.world().setTimeScale(0.0f);
  t_.step(kDt, 20);
  ASSERT_NE(robotAnimator().runtime, nullptr);
  EXPECT_TRUE(robotAnimator().GetBool("shoot"));         // handed over from before loading
  EXPECT_TRUE(robotAnimator().IsInState("LocoMotion"));  // paused: no fade has run

  t_.world().setTimeScale(1.0f);
  t_.step(kDt, 10);
  EXPECT_TRUE(robotAnimator().IsInState("shoot"));
}

TEST_F(AnimationSystemTest, RobotsShareOneControllerFileAndAnimateIndependently) {
  const std::string animator = R"({"type": "Animator", "controller": "robot.controller.json"})";
  loadObjects(robotObject("RobotA", animator) + "," + robotObject("RobotB", animator));
  robotAnimator("RobotA").SetBool("shoot", true);
  t_.step(kDt, 15);
  EXPECT_TRUE(robotAnimator("RobotA").IsInState("shoot"));
  EXPECT_TRUE(robotAnimator("RobotB").IsInState("LocoMotion"));
  // Two animators name the same file, yet it is read once; the second one reuses the loaded
  // result.
  EXPECT_EQ(AnimationSystem::of(t_.world())->filesRead(), 1u);
  // Addresses are compared, not contents: both runtimes refer to one controller object, while the
  // current state and parameters belong to each runtime.
  EXPECT_EQ(&robotAnimator("RobotA").runtime->controller(), &robotAnimator("RobotB").runtime->controller());
}

// ------------------------------------------------------------------ bad data files

// A temporary asset folder, made before the world that reads it.
struct TemporaryAssets {
  testing::TempDir assets_{"ss-anim-assets"};
};

// The order of the bases matters. They are constructed left to right, so the folder exists when
// its path is passed to AnimationSystemTest, and it is destroyed after the world. As a member of
// this class it would be created too late.
class BadAnimationFileTest : private TemporaryAssets, public AnimationSystemTest {
 protected:
  BadAnimationFileTest() : AnimationSystemTest(assets_.path()) {
    std::filesystem::create_directories(assets_ / "animations");
    // Cut off in the middle of an array, so parsing fails. The temporary stream closes at the end
    // of the statement, which puts the text on disk before a test reads it.
    std::ofstream(assets_ / "animations" / "broken.json") << "{ \"states\": [ ";
    // Valid JSON that fails on its content: the one state uses the clip "none", but the clip list
    // is empty.
    std::ofstream(assets_ / "animations" / "nostates.json")
        << R"({"clips": [], "states": [{"name": "A", "clip": "none"}]})";
  }
};

TEST_F(BadAnimationFileTest, EachBadFileWritesOneLineNamingFileAndObjectAndStaysInert) {
  struct Case {
    const char* component;
    const char* fileField;
    const char* file;
  };
  // The two missing files are never written by the fixture; the others exist but cannot be used.
  const Case cases[] = {
      {"Animator", "controller", "missing.controller.json"},
      {"Animator", "controller", "broken.json"},
      {"Animator", "controller", "nostates.json"},
      {"Animation", "clips", "missing.clips.json"},
      {"Animation", "clips", "broken.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.component) + " " + c.file);
    // One world serves all cases, so the log is emptied to count each case's errors alone.
    t_.log().clear();
    loadObjects(robotObject(
        "Model", std::string(R"({"type": ")") + c.component + R"(", ")" + c.fileField + R"(": ")" + c.file + R"("})"));
    // Ten frames instead of one: a component that retried and reported its file every frame would
    // log more than one error.
    t_.step(kDt, 10);
    std::size_t errors = 0;
    for (const LogLine& line : t_.log().lines()) {
      if (line.level != LogLevel::Error) continue;
      ++errors;
      EXPECT_NE(line.text.find(c.file), std::string::npos) << line.text;
      EXPECT_NE(line.text.find("'Model'"), std::string::npos) << line.text;
    }
    EXPECT_EQ(errors, 1u);
    // Each case adds only one of the two component types, so just one of these branches runs.
    if (auto* a = t_.find("Model")->getComponent<Animator>()) {
      EXPECT_EQ(a->runtime, nullptr);
    }
    if (auto* a = t_.find("Model")->getComponent<Animation>()) {
      EXPECT_EQ(a->player, nullptr);
    }
    // Identity is the rest rotation, as the scene gives the parts no rotation.
    EXPECT_EQ(part("Model/Torso").localRotation(), glm::quat(1, 0, 0, 0));
  }
}

// ------------------------------------------------------------------ Animation (clip player)

class RobotAnimationTest : public AnimationSystemTest {
 protected:
  // The clip player reads a clip file directly, with no controller or states; "idle" is to start
  // without a call to Play.
  void SetUp() override {
    loadObjects(
        robotObject("Enemy", R"({"type": "Animation", "clips": "robot.clips.json", "playAutomatically": "idle"})"));
  }
  Animation& animation() { return *t_.find("Enemy")->getComponent<Animation>(); }
};

TEST_F(RobotAnimationTest, PlaysItsAutomaticClipAndReportsClipLengths) {
  EXPECT_FALSE(animation().IsPlaying("idle"));  // not loaded before the first frame
  t_.step(kDt);
  EXPECT_TRUE(animation().IsPlaying("idle"));
  EXPECT_FLOAT_EQ(animation().clipLength("shoot"), 1.2f);
  EXPECT_FLOAT_EQ(animation().clipLength("run"), 0.6f);
  // An unknown name gives length 0 and no failure.
  EXPECT_FLOAT_EQ(animation().clipLength("nonexistent"), 0.0f);
}

TEST_F(RobotAnimationTest, PlaySwitchesAtOnceAndCrossFadeEndsOnTheNewClip) {
  t_.step(kDt, 5);
  ASSERT_TRUE(animation().Play("walk"));
  EXPECT_TRUE(animation().IsPlaying("walk"));
  EXPECT_FALSE(animation().IsPlaying("idle"));
  // A refused Play must leave walk running, since the fade below starts from it.
  EXPECT_FALSE(animation().Play("nonexistent"));

  animation().CrossFade("run", 0.2f);
  t_.step(kDt, 5);  // halfway through the fade both clips play
  EXPECT_TRUE(animation().IsPlaying("walk"));
  EXPECT_TRUE(animation().IsPlaying("run"));
  // Eleven steps make 0.22 s, one more than the 0.2 s fade needs, so rounding in the summed frame
  // times cannot leave it unfinished.
  t_.step(kDt, 6);
  EXPECT_TRUE(animation().IsPlaying("run"));
  EXPECT_FALSE(animation().IsPlaying("walk"));
  const anim::PartTransform* leg = animation().player->pose().find("LegLeft");
  ASSERT_NE(leg, nullptr);
  EXPECT_LT(angleBetweenDegrees(part("Enemy/LegLeft").localRotation(), leg->rotation), 0.01f);
}

TEST_F(RobotAnimationTest, ClipAskedForBeforeLoadingWinsOverTheAutomaticOne) {
  // Nothing is loaded yet, so the request is kept until the first frame. After that single 0.02 s
  // step idle is not playing at all, so shoot replaces it instead of fading in from it.
  animation().CrossFade("shoot");
  t_.step(kDt);
  EXPECT_TRUE(animation().IsPlaying("shoot"));
  EXPECT_FALSE(animation().IsPlaying("idle"));
}

}  // namespace
}  // namespace ss
