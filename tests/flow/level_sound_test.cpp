// The game's sounds on the shipped gameplay scene, run as the program runs it headless
// (the silent backend keeps time and records what was asked to play): the bike's engine
// loop follows its speed, the robot's footsteps keep time with its walk, and the shots'
// sounds are placed where they are fired, each change of form whirrs once, and a muted
// game stays muted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/player/BikeEngineSound.h"
#include "game/player/FootstepSounds.h"
#include "game/player/RobotPlay.h"
#include "game/state/Keys.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/TempDir.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSourceComponent.h"
#include "platform/audio/SilentAudio.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/BikeController.h"
#include "tests/flow/LevelProgram.h"

namespace {

using flowtest::LevelProgram;

// The first two cases check the arithmetic of the engine loops on plain numbers; the others play
// the gameplay scene frame by frame and read the audio sources, or the silent backend's list of
// one-shot sounds. Keys are changed through the input system's queue, and a key set down stays
// down until a second call releases it, so a ride or a walk is a press, a number of frames and a
// release.
void setKey(LevelProgram& level, ss::input::Key key, bool down) {
  level.world().system<ss::InputSystem>()->queue([key, down](ss::input::InputState& s) {
    if (down)
      s.pressKey(key);
    else
      s.releaseKey(key);
  });
}

// The cast to a reference throws if another backend is installed, so a test cannot go on with the
// wrong one.
ss::audio::SilentAudio& silent(LevelProgram& level) {
  return dynamic_cast<ss::audio::SilentAudio&>(*level.world().service<ss::audio::AudioSystem>());
}

TEST(EngineLoops, TheLoopIsTheOneNearestTheSpeedAndHoldsNearABandEdge) {
  struct Case {
    float fraction;
    // The loop now playing, or -1 when there is none yet and the nearest loop is simply taken.
    int current;
    int expected;
  };
  // With six loops a fraction stands at five times its value on the loop scale. 0.5 is 2.5: from
  // nothing it rounds to 3, but loop 2 is kept. 0.3 is 1.5 and still holds loop 2, while 0.27 is
  // 1.35, 0.65 away, and changes to 1. Fractions outside 0 to 1 are clamped, and NAN counts as
  // standing still.
  const Case cases[] = {
      {0.0f, -1, 0}, {1.0f, -1, 5}, {0.5f, -1, 3}, {0.5f, 2, 2},  {0.62f, 2, 3},
      {0.3f, 2, 2},  {0.27f, 2, 1}, {2.0f, 0, 5},  {-1.0f, 3, 0}, {NAN, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fraction) + " from " + std::to_string(c.current));
    EXPECT_EQ(BikeEngineSound::loopFor(c.fraction, c.current, 6), c.expected);
  }
  EXPECT_EQ(BikeEngineSound::loopFor(0.5f, -1, 0), -1) << "no loops, nothing to play";
}

TEST(EngineLoops, ThePitchBringsTheLoopPlayingToTheFiringRateOfTheSpeed) {
  const std::vector<float> firing = {20.0f, 40.0f, 60.0f};
  struct Case {
    float fraction;
    int playing;
    float pitch;
  };
  // The pitch is the firing rate at this speed divided by the rate of the loop playing. 0.25 lies
  // halfway between 20 and 40, so 30: 1.5 on loop 0 and 0.75 on loop 1. At full speed loop 0 would
  // need 60 / 20 = 3, which is cut to 2.
  const Case cases[] = {
      {0.0f, 0, 1.0f},   {0.5f, 1, 1.0f},
      {1.0f, 2, 1.0f},                               // at a loop's own speed, its own rate
      {0.25f, 0, 1.5f},  {0.25f, 1, 0.75f},          // between two: the rate in between
      {0.75f, 1, 1.25f}, {0.75f, 2, 50.0f / 60.0f},  //
      {2.0f, 2, 1.0f},   {NAN, 0, 1.0f},
      {1.0f, 0, 2.0f},  // clamped speeds; the pitch at most 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fraction) + " on loop " + std::to_string(c.playing));
    EXPECT_FLOAT_EQ(BikeEngineSound::pitchFor(c.fraction, c.playing, firing), c.pitch);
  }
  EXPECT_EQ(BikeEngineSound::pitchFor(0.5f, 3, firing), 1.0f) << "no rate for that loop";
  EXPECT_EQ(BikeEngineSound::pitchFor(0.5f, 0, {}), 1.0f);
  // A rate of zero cannot be divided by, so the loop keeps its own pitch, as it does when the rate
  // is absent.
  EXPECT_EQ(BikeEngineSound::pitchFor(0.5f, 0, {0.0f, 10.0f}), 1.0f);
}

TEST(LevelSound, TheBikesEngineRisesAndFallsWithItsSpeed) {
  LevelProgram level(1);
  level.parkTheCars();
  level.find("Enemies")->setActive(false);
  level.play();
  level.tap("Canvas/RobotControls/Transform");
  // 310 frames, a little over five seconds, let the change of form finish; the way back waits as
  // long.
  level.frames(60 * 5 + 10);
  ASSERT_TRUE(level.shown("Bike"));
  ss::GameObject* bike = level.find("Bike");
  auto* engine = bike->getComponent<BikeEngineSound>();
  auto* source = bike->getComponent<ss::AudioSource>();
  auto* controller = bike->getComponent<ss::BikeController>();
  ASSERT_TRUE(engine && source && controller);
  ASSERT_TRUE(source->isPlaying()) << "the engine runs as soon as the bike stands there";
  EXPECT_EQ(source->clip()->name, "bike_engine_0") << "idling";
  EXPECT_TRUE(source->loop);

  // Full throttle, then the brake: every frame the loop playing is the one for the speed,
  // and it plays at the pitch that makes the engine fire at the rate of the speed, so the
  // note heard glides with the speed, also where one loop gives way to the next.
  const int count = static_cast<int>(engine->clips.size());
  ASSERT_EQ(engine->firing.size(), engine->clips.size()) << "each loop's firing rate is in the scene";
  int highest = 0;
  // The engine is idling here, so the first frame's change of note is measured from the idle
  // loop's rate.
  float lastHeard = engine->firing[0];
  auto ride = [&](ss::input::Key key, int frames) {
    setKey(level, key, true);
    for (int i = 0; i < frames; ++i) {
      level.frames(1);
      // The absolute speed is used, so rolling backward under the brake also counts as speed.
      const float fraction = std::abs(controller->forwardSpeed()) / controller->topSpeed;
      ASSERT_GE(engine->playing, 0);
      EXPECT_EQ(source->clip()->name, "bike_engine_" + std::to_string(engine->playing));
      // The loop may lag behind the speed by the width of the hold, as in the table above, plus
      // 0.1 of slack: at 2.65 loop 2 may still play, at 2.75 it may not.
      EXPECT_LE(std::abs(fraction * static_cast<float>(count - 1) - static_cast<float>(engine->playing)), 0.6f + 0.1f)
          << "frame " << i << " at " << controller->forwardSpeed() << " m/s";
      highest = std::max(highest, engine->playing);
      const float ideal = fraction * static_cast<float>(count - 1);
      // Clamped to the last loop, where above equals below and the interpolation adds nothing, so
      // a speed slightly over the top still has a rate.
      const auto below = static_cast<std::size_t>(std::min(static_cast<int>(ideal), count - 1));
      const std::size_t above = std::min(below + 1, engine->firing.size() - 1);
      const float wanted =
          engine->firing[below] + (engine->firing[above] - engine->firing[below]) * (ideal - static_cast<float>(below));
      // Rate times pitch is the note heard whichever loop plays, so it can be followed across a
      // change of loop.
      const float heard = engine->firing[static_cast<std::size_t>(engine->playing)] * source->source->pitch();
      EXPECT_NEAR(heard, wanted, 0.01f * wanted) << "frame " << i;
      EXPECT_LE(std::abs(heard - lastHeard), 3.0f) << "frame " << i << ": the note jumps";
      lastHeard = heard;
    }
    setKey(level, key, false);
  };
  ride(ss::input::Key::W, 60 * 3);
  EXPECT_GE(highest, 3) << "three seconds of throttle climb well up the loops";
  // Read as the throttle is released, before the brake, to compare with the volume after stopping.
  const float loudAtSpeed = source->source->volume();
  ride(ss::input::Key::S, 60 * 3);
  level.frames(30);
  EXPECT_LE(engine->playing, 1) << "braked to a stop, the engine falls back toward idle";
  EXPECT_LT(source->source->volume(), loudAtSpeed);

  // Back to the robot: the engine stops with the bike.
  level.holdKey(ss::input::Key::T, 1);
  level.frames(60 * 5 + 10);
  ASSERT_FALSE(level.shown("Bike"));
  EXPECT_FALSE(source->isPlaying());
}

TEST(LevelSound, FootstepsKeepTimeWithTheWalk) {
  LevelProgram level(1);
  level.parkTheCars();
  level.find("Enemies")->setActive(false);
  level.play();
  ss::GameObject* player = level.find("Player");
  auto* steps = player->getComponent<FootstepSounds>();
  auto* animator = player->getComponent<ss::Animator>();
  ASSERT_TRUE(steps && animator && animator->runtime);

  level.frames(60);
  EXPECT_EQ(steps->steps, 0) << "standing still makes no steps";

  // Walk forward for three seconds: two steps a walk cycle, each as a foot comes down.
  const float cycleBefore = animator->runtime->currentStateNormalizedTime();
  // The backend's list covers the whole run, so footsteps are counted from this position on.
  const std::size_t shotsBefore = silent(level).oneShotsPlayed().size();
  setKey(level, ss::input::Key::W, true);
  // Far enough back that the first step, at least 100 frames later, cannot count as the closest
  // pair.
  int lastStepFrame = -100;
  int closest = 1000;
  for (int i = 0; i < 180; ++i) {
    const int before = steps->steps;
    level.frames(1);
    if (steps->steps == before) continue;
    closest = std::min(closest, i - lastStepFrame);
    lastStepFrame = i;
  }
  setKey(level, ss::input::Key::W, false);
  const float cycles = animator->runtime->currentStateNormalizedTime() - cycleBefore;
  // The two normalized times can be subtracted only within one state; each whole unit is one walk
  // cycle.
  ASSERT_TRUE(animator->IsInState("LocoMotion"));
  EXPECT_GE(steps->steps, 4) << "three seconds of walking";
  // Three cycles should give six steps; the tolerance allows for one step more or less where the
  // walk starts and ends mid-cycle.
  EXPECT_NEAR(static_cast<float>(steps->steps), 2.0f * cycles, 1.01f) << "one step per half cycle";
  EXPECT_GE(closest, 10) << "steps are spaced like a walk, not a rattle";
  int footsteps = 0;
  const auto& played = silent(level).oneShotsPlayed();
  for (std::size_t i = shotsBefore; i < played.size(); ++i) footsteps += played[i] == "footstep";
  EXPECT_EQ(footsteps, steps->steps);

  const int walked = steps->steps;
  level.frames(90);
  EXPECT_EQ(steps->steps, walked) << "the steps stop with the robot";
}

TEST(LevelSound, ShotsAndHitsAreHeardFromWhereTheyHappen) {
  LevelProgram level(1);
  level.parkTheCars();
  level.play();
  level.find("Player")->getComponent<RobotPlay>()->FireAction();  // the robot fires after raising its gun
  ss::GameObject* round = nullptr;
  // The round appears only some frames after the call, so it is looked for each frame, for one
  // second at most.
  for (int i = 0; i < 60 && !round; ++i) {
    level.frames(1);
    round = level.firstRound("Projectile");
  }
  ASSERT_NE(round, nullptr);
  auto* sound = round->getComponent<ss::AudioSource>();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->spatial);
  ASSERT_NE(sound->source, nullptr);
  EXPECT_GT(sound->source->volume(), 0.0f) << "the player's own shot is heard";
  // The source's volume is the one played after distance is taken into account; the component's
  // own volume is its upper limit.
  EXPECT_LE(sound->source->volume(), sound->volume);
  for (const char* path : {"templates/hit.json", "templates/explosion.json", "templates/enemy_projectile.json"}) {
    SCOPED_TRACE(path);
    ss::GameObject* copy =
        level.world().instantiate(level.world().loadTemplate(path), {0, -500, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    level.frames(1);
    auto* s = copy->getComponent<ss::AudioSource>();
    ASSERT_TRUE(s && s->spatial && s->source);
    EXPECT_EQ(s->source->volume(), 0.0f) << "500 m below the street it is not heard";
  }
}

TEST(LevelSound, EachChangeOfFormWhirrsOnceWhereItHappens) {
  LevelProgram level(1);
  level.parkTheCars();
  level.find("Enemies")->setActive(false);
  level.play();
  // Counts from the start of the program, so the expected totals run 0, 1, 2 through the test.
  const auto whirrs = [&] {
    const auto& played = silent(level).oneShotsPlayed();
    return std::count(played.begin(), played.end(), std::string("transform"));
  };
  EXPECT_EQ(whirrs(), 0);
  level.tap("Canvas/RobotControls/Transform");
  level.frames(10);
  EXPECT_EQ(whirrs(), 1) << "the change into the bike starts with its whirr";
  ss::GameObject* body = level.find("TransformationRobot/BodyMesh");
  ASSERT_NE(body, nullptr);
  auto* source = body->getComponent<ss::AudioSource>();
  ASSERT_TRUE(source && source->spatial) << "heard from where the change happens";
  // With the ten frames before, this again makes 310, so the bike's controls are up for the next
  // tap.
  level.frames(300);
  EXPECT_EQ(whirrs(), 1) << "once per change, not every frame";
  level.tap("Canvas/BikeControls/Transform");
  level.frames(10);
  EXPECT_EQ(whirrs(), 2) << "and the change back";
}

TEST(LevelSound, ARunStartedStraightInALevelIsMutedAsThePlayerLeftIt) {
  // The player muted the game in an earlier run; this one starts past the menus' switch.
  ss::testing::TempDir data;
  // Written before the program is built on the same directory, so the setting is already there
  // when the scene loads.
  ss::PreferenceStore::open(data.path() / "progress.db", nullptr)->setInt(keys::SoundOff, 1);
  resetAllStatics();
  app::Options o;
  o.headless = true;
  o.scene = "levels";
  o.level = 1;
  o.dataDir = data.path().string();
  app::Program program(o, app::Settings{});
  program.world().log().setEcho(false);
  ASSERT_TRUE(program.loadFirstScene());
  program.world().step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(program.world().service<ss::audio::AudioSystem>()->masterVolume(), 0.0f);
}

}  // namespace
