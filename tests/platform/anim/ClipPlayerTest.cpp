/*
 * Drives a clip player directly, without a world, by starting clips by name and advancing time by
 * hand. Each fixture clip holds Body at its own x, so the x of the blended pose shows how much
 * each clip contributes. Play and cross-fade change what is running, and update moves both clip
 * time and fade weights forward.
 */
#include "AnimTestSupport.h"

#include "platform/anim/ClipFile.h"
#include "platform/anim/ClipPlayer.h"

namespace ss::anim {
namespace {

using testing::positionOf;

/// Clips of the fixture file: Body x is 0 in idle, 3 in walk, 6 in run (looping) and 10 in
/// shoot (1.2 s, plays once).
class FixtureClipPlayer : public ::testing::Test {
 protected:
  FixtureClipPlayer() {
    ClipLibrary library;
    loadClipFile(testing::fixtureDir() / "test.clips.json", library);
    player = ClipPlayer(library);
  }
  float bodyX() const { return positionOf(player.pose(), "Body").x; }
  ClipPlayer player;
};

TEST_F(FixtureClipPlayer, ReportsClipLengthsInSeconds) {
  const struct {
    const char* name;
    float seconds;
  } cases[] = {{"idle", 1.0f}, {"run", 0.5f}, {"shoot", 1.2f}, {"missing", 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(player.clipLength(c.name), c.seconds) << c.name;
}

TEST_F(FixtureClipPlayer, PlaySwitchesAtOnceAndStopsTheOthers) {
  ASSERT_TRUE(player.play("idle"));
  player.update(0.1f);
  ASSERT_TRUE(player.play("shoot"));
  EXPECT_TRUE(player.isPlaying("shoot"));
  EXPECT_FALSE(player.isPlaying("idle"));
  // No update has run since play(), so the pose must already be that of the new clip.
  EXPECT_NEAR(bodyX(), 10.0f, 1e-5f);
  player.update(0.1f);
  EXPECT_NEAR(bodyX(), 10.0f, 1e-5f);
}

TEST_F(FixtureClipPlayer, CrossFadeBlendsOverItsDurationThenFinishesOnTheNewClip) {
  player.play("idle");
  ASSERT_TRUE(player.crossFade("walk", 0.5f));
  EXPECT_TRUE(player.isPlaying("idle"));
  EXPECT_TRUE(player.isPlaying("walk"));
  // The weight of walk grows by 0.125 / 0.5 = 0.25 per step, and Body x is 3 times that weight:
  // 0.75, 1.5, 2.25.
  const struct {
    float dt;
    float bodyX;
  } steps[] = {{0.125f, 0.75f}, {0.125f, 1.5f}, {0.125f, 2.25f}};
  for (const auto& s : steps) {
    player.update(s.dt);
    EXPECT_NEAR(bodyX(), s.bodyX, 1e-4f);
  }
  EXPECT_NEAR(player.weight("walk"), 0.75f, 1e-5f);
  player.update(0.125f);
  EXPECT_NEAR(bodyX(), 3.0f, 1e-4f);
  EXPECT_FALSE(player.isPlaying("idle"));
  EXPECT_TRUE(player.isPlaying("walk"));
  // The new clip's time runs from the start of the fade, not from its end.
  EXPECT_FLOAT_EQ(player.time("walk"), 0.5f);
}

TEST_F(FixtureClipPlayer, CrossFadeDuringACrossFadeEndsOnTheLastClip) {
  player.play("idle");
  player.crossFade("walk", 0.5f);
  player.update(0.25f);
  // Walk is only half faded in here, so idle is still playing as well; both must be gone when the
  // second fade ends.
  player.crossFade("run", 0.25f);
  player.update(0.125f);
  EXPECT_TRUE(player.isPlaying("run"));
  player.update(0.125f);
  EXPECT_FALSE(player.isPlaying("idle"));
  EXPECT_FALSE(player.isPlaying("walk"));
  EXPECT_NEAR(bodyX(), 6.0f, 1e-4f);
}

TEST_F(FixtureClipPlayer, OneShotStopsAtItsEndAndKeepsTheLastFrame) {
  player.play("shoot");
  player.update(1.0f);
  EXPECT_TRUE(player.isPlaying("shoot"));
  // 1.25 s in total passes the clip's 1.2 s, whereas 1.0 s above did not.
  player.update(0.25f);
  EXPECT_FALSE(player.isPlaying("shoot"));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_NEAR(bodyX(), 10.0f, 1e-5f);
  // Playing it again restarts it.
  player.play("shoot");
  EXPECT_TRUE(player.isPlaying("shoot"));
  EXPECT_FLOAT_EQ(player.time("shoot"), 0.0f);
}

TEST_F(FixtureClipPlayer, PlayingTheRunningClipDoesNotRewindAndLoopingClipsKeepPlaying) {
  player.play("walk");
  player.update(0.75f);
  player.play("walk");
  // Compare the finished one-shot above, which does restart: play() rewinds only a clip that is no
  // longer running.
  EXPECT_FLOAT_EQ(player.time("walk"), 0.75f);
  player.update(2.0f);
  EXPECT_TRUE(player.isPlaying("walk"));
}

TEST_F(FixtureClipPlayer, UnknownClipIsRefusedAndChangesNothing) {
  player.play("run");
  // Names are checked before anything is stopped, so run keeps playing and the pose stays.
  EXPECT_FALSE(player.play("jump"));
  EXPECT_FALSE(player.crossFade("jump", 0.3f));
  EXPECT_TRUE(player.isPlaying("run"));
  EXPECT_NEAR(bodyX(), 6.0f, 1e-5f);
}

}  // namespace
}  // namespace ss::anim
