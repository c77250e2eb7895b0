// The audio system through the World, on the silent backend: sources get their
// backend when they wake, keep real time (a paused game keeps its sound), and
// stop with their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/audio/AudioEngineSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SilentAudio.h"
#include "platform/audio/SpatialMix.h"
#include "platform/core/GameObject.h"
#include "tests/platform/audio/AudioTestFiles.h"
#include "tests/support/TestWorld.h"

namespace ss {
namespace {

// Samples per second, so kRate / 2 frames last half a second.
constexpr std::uint32_t kRate = 22050;

// Gives each test a fresh world on the silent backend, a master volume of 0.8 and a clip folder
// holding beep. Further clips may be written after the install, as the music test does.
class AudioEngineSystemTest : public ::testing::Test {
 protected:
  AudioEngineSystemTest() {
    audio::testing::writeWav(clips_.path() / "beep.wav", kRate / 2, kRate);  // 0.5 s
    registerAudioTypes(t_.world().registry());
    system_ = installAudio(t_.world(), /*silent=*/true, clips_.path(), 0.8f, nullptr);
  }

  // The fields are spliced in behind a comma, so they must not be empty.
  void loadSource(const std::string& fields) {
    t_.loadSceneJson(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", )" + fields + "}]}]}");
  }
  // Looks the object up on each call, so after a scene is loaded again it gives the new component
  // rather than a stale one.
  AudioSource& speaker() { return *t_.find("Speaker")->getComponent<AudioSource>(); }
  // The cast to a reference throws if the installed backend is of another type, which fails the
  // test at once.
  audio::SilentAudio& silent() { return dynamic_cast<audio::SilentAudio&>(*t_.world().service<audio::AudioSystem>()); }
  std::size_t errorLines() {
    std::size_t n = 0;
    for (const LogLine& line : t_.log().lines()) n += line.level == LogLevel::Error ? 1 : 0;
    return n;
  }

  // Declared before the world so that it is destroyed after it; the folder outlives everything
  // that may use its clips.
  audio::testing::TempFolder clips_;
  testing::TestWorld t_;
  AudioEngineSystem* system_ = nullptr;
};

TEST_F(AudioEngineSystemTest, InstallRegistersTheBackendAsTheWorldService) {
  EXPECT_EQ(t_.world().service<audio::AudioSystem>(), &system_->backend());
  EXPECT_FALSE(system_->hasDevice());
  EXPECT_FLOAT_EQ(system_->backend().masterVolume(), 0.8f);
  EXPECT_EQ(t_.world().system<AudioEngineSystem>(), system_);
}

TEST_F(AudioEngineSystemTest, PlayOnAwakeSourcePlaysForTheClipLengthInRealTimeEvenWhenPaused) {
  loadSource(R"("clip": "beep", "playOnAwake": true, "volume": 0.5)");
  ASSERT_NE(speaker().source, nullptr);  // connected as soon as the scene was built
  EXPECT_TRUE(speaker().isPlaying());
  EXPECT_FLOAT_EQ(speaker().source->volume(), 0.5f);

  t_.world().setTimeScale(0.0f);  // a paused game still hears its sounds through
  // Four steps of 0.1 end at 0.4 seconds, inside the 0.5 second clip, and the next two pass its
  // end at 0.6. With the time scale at zero, only real time can bring that about.
  t_.step(0.1f, 4);
  EXPECT_TRUE(speaker().isPlaying());
  t_.step(0.1f, 2);
  EXPECT_FALSE(speaker().isPlaying());
}

TEST_F(AudioEngineSystemTest, SourcesPlayOnlyWhenAskedAndLoopingOnesKeepGoing) {
  struct Case {
    const char* fields;
    bool playsAtOnce;
    bool playsAfterASecond;
  };
  // The first look comes after 0.02 seconds and the second a full second later, twice the clip's
  // length, so only the looping row still plays.
  const Case cases[] = {
      {R"("clip": "beep")", false, false},
      {R"("clip": "beep", "playOnAwake": true)", true, false},
      {R"("clip": "beep", "playOnAwake": true, "loop": true)", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    loadSource(c.fields);
    t_.step(0.02f);
    EXPECT_EQ(speaker().isPlaying(), c.playsAtOnce);
    t_.step(0.1f, 10);
    EXPECT_EQ(speaker().isPlaying(), c.playsAfterASecond);
  }
}

TEST_F(AudioEngineSystemTest, PlayCalledBeforeTheSourceIsConnectedStillPlays) {
  GameObject* object = t_.world().createObject("Late");
  auto* source = object->addComponent<AudioSource>();
  source->setClip(LoadAudioClip(t_.world(), "beep"));
  // There is no backend source yet, so the request has to be kept until the step below connects
  // one.
  source->Play();
  EXPECT_EQ(source->source, nullptr);
  t_.step(0.02f);
  ASSERT_NE(source->source, nullptr);
  EXPECT_TRUE(source->source->isPlaying());
  EXPECT_EQ(source->source->clip(), source->clip());
}

TEST_F(AudioEngineSystemTest, PlayOneShotReachesTheSystem) {
  loadSource(R"("clip": "beep")");
  // The source itself was never started; a one-shot does not depend on it playing.
  speaker().PlayOneShot(LoadAudioClip(t_.world(), "beep"), 0.5f);
  ASSERT_EQ(silent().oneShotsPlayed().size(), 1u);
  EXPECT_EQ(silent().oneShotsPlayed()[0], "beep");
}

TEST_F(AudioEngineSystemTest, UnknownClipNameWritesOneErrorLineAndTheSourceStaysSilent) {
  loadSource(R"("clip": "no_such_sound", "playOnAwake": true)");
  t_.step(0.02f, 30);
  // Thirty steps must still leave a single line, so the failed lookup may not be reported again on
  // each frame.
  EXPECT_EQ(errorLines(), 1u);
  EXPECT_TRUE(t_.log().containsFragment("no_such_sound"));
  EXPECT_EQ(speaker().clip(), nullptr);
  EXPECT_FALSE(speaker().isPlaying());
}

TEST_F(AudioEngineSystemTest, SourcesOfDestroyedObjectsAndComponentsStop) {
  loadSource(R"("clip": "beep", "playOnAwake": true, "loop": true)");
  GameObject* other = t_.world().createObject("Other");
  auto* second = other->addComponent<AudioSource>();
  second->setClip(LoadAudioClip(t_.world(), "beep"));
  second->loop = true;
  second->Play();
  t_.step(0.02f);
  // These copies share ownership of the backend sources, so they can still be asked whether they
  // play once their components are gone.
  std::shared_ptr<audio::AudioSource> first = speaker().source;
  std::shared_ptr<audio::AudioSource> loose = second->source;
  ASSERT_TRUE(first && first->isPlaying());
  ASSERT_TRUE(loose && loose->isPlaying());

  // Two ways of going away are covered: a whole object is destroyed here, and below only the
  // component while its object stays.
  t_.world().destroy(t_.find("Speaker"));
  t_.world().destroy(second);
  t_.step(0.02f, 2);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_FALSE(loose->isPlaying());
  EXPECT_EQ(system_->connectedSources(), 0u);
}

// Up to 3 m the gain is 1; beyond that it is 3 / d times (60 - d) / 57, so 6 m gives 0.5 * 54 /
// 57, about 0.474, and 60 m gives 0. Pan is the sideways share of the direction, 0.707 at 45
// degrees, but half a metre to the side gives 0.5 rather than a full 1.
TEST(SpatialMix, GainFollowsDistanceAndPanTheSide) {
  // The listener at the origin looking down -Z, its right +X; sounds 3 m to 60 m.
  const audio::Listener ear{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
  struct Case {
    const char* name;
    glm::vec3 at;
    float gain;
    float pan;
  };
  const Case cases[] = {
      {"at the listener", {0, 0, 0}, 1.0f, 0.0f},
      {"ahead within the near range", {0, 0, -3}, 1.0f, 0.0f},
      {"behind, further", {0, 0, 6}, 0.5f * 54.0f / 57.0f, 0.0f},
      {"right at 30 m", {30, 0, 0}, 0.1f * 30.0f / 57.0f, 1.0f},
      {"left at 6 m", {-6, 0, 0}, 0.5f * 54.0f / 57.0f, -1.0f},
      {"ahead-right at 45 degrees",
       {4, 0, -4},
       3.0f / std::sqrt(32.0f) * (60.0f - std::sqrt(32.0f)) / 57.0f,
       std::sqrt(0.5f)},
      {"at the far edge", {0, 0, 60}, 0.0f, 0.0f},
      {"beyond it", {200, 0, 0}, 0.0f, 1.0f},
      {"half a metre to the right: both ears", {0.5f, 0, 0}, 1.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const audio::SpatialMix mix = audio::spatialMix(ear, c.at, 3.0f, 60.0f);
    EXPECT_NEAR(mix.gain, c.gain, 1e-5f);
    EXPECT_NEAR(mix.pan, c.pan, 1e-5f);
  }
  const audio::SpatialMix nan = audio::spatialMix(ear, {NAN, 0, 0}, 3.0f, 60.0f);
  EXPECT_EQ(nan.gain, 0.0f) << "a source at no place is not heard";
}

TEST_F(AudioEngineSystemTest, SpatialSourcesAreHeardFromWhereTheyStandForTheCamera) {
  // The camera (tagged "MainCamera") looks down -Z; a looping source 20 m to its right
  // is quieter and on the right; turned to face it, the sound comes from ahead; an
  // ordinary source beside it stays full and centred.
  t_.loadSceneJson(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera"},
      {"name": "Engine", "position": [20, 0, 0], "components": [{"type": "AudioSource", "clip": "beep",
       "loop": true, "playOnAwake": true, "volume": 0.8, "spatial": true, "minDistance": 5, "maxDistance": 45}]},
      {"name": "Flat", "position": [20, 0, 0], "components": [{"type": "AudioSource", "clip": "beep",
       "loop": true, "playOnAwake": true, "volume": 0.8}]}]})");
  auto* engine = t_.find("Engine")->getComponent<AudioSource>();
  auto* flat = t_.find("Flat")->getComponent<AudioSource>();
  ASSERT_TRUE(engine->source && flat->source);
  // At 20 m the near distance of 5 gives 0.25 and the way left to 45 gives 25 / 40, together
  // 0.15625; times the source volume of 0.8 that is 0.125.
  const float gainAt20 = 5.0f / 20.0f * 25.0f / 40.0f;
  EXPECT_NEAR(engine->source->volume(), 0.8f * gainAt20, 1e-5f) << "placed as soon as it connects";
  EXPECT_NEAR(engine->source->pan(), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(flat->source->volume(), 0.8f);
  EXPECT_FLOAT_EQ(flat->source->pan(), 0.0f);

  // Turning by -90 degrees about Y swings the view from -Z to +X, straight at the source, and the
  // camera's right from +X to +Z.
  t_.find("Camera")->transform().setRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
  t_.step(0.02f);
  EXPECT_NEAR(engine->source->pan(), 0.0f, 1e-5f) << "faced, the sound comes from ahead";
  t_.find("Engine")->transform().setPosition({50, 0, 0});
  t_.step(0.02f);
  EXPECT_FLOAT_EQ(engine->source->volume(), 0.0f) << "past its far distance";
  EXPECT_TRUE(engine->source->isPlaying()) << "a far loop keeps its place in the clip";

  t_.find("Engine")->transform().setPosition({0, 0, -10});  // now on the camera's left
  // No step runs after the move, so the one-shot must be placed from the current positions. At 10
  // m the gain is 0.5 * 0.875 = 0.4375, which with 0.8 and 0.5 gives 0.175, and -Z is now the
  // camera's left.
  engine->PlayOneShot(LoadAudioClip(t_.world(), "beep"), 0.5f);
  ASSERT_EQ(silent().oneShotMixes().size(), 1u);
  EXPECT_NEAR(silent().oneShotMixes()[0].volume, 0.8f * 0.5f * (5.0f / 10.0f * 35.0f / 40.0f), 1e-5f);
  EXPECT_NEAR(silent().oneShotMixes()[0].pan, -1.0f, 1e-5f);
}

/// A menu screen, a level or a silent screen: one music object, as the shipped scenes carry it.
std::string musicScene(const std::string& screen, const std::string& clip) {
  // An empty clip leaves out the AudioSource, so SceneMusic stands alone on its object. The
  // leading comma belongs to the fragment, which keeps the component list valid either way.
  const std::string source =
      clip.empty() ? "" : R"(, {"type": "AudioSource", "clip": ")" + clip + R"(", "loop": true, "playOnAwake": true})";
  // The object named after the screen lets a test see that the new scene was loaded even when the
  // music object is carried over.
  return R"({"objects": [{"name": ")" + screen + R"("}, {"name": "Music", "components": [{"type": "SceneMusic"})" +
         source + "]}]}";
}

TEST_F(AudioEngineSystemTest, SceneMusicCarriesOnAcrossScreensWithTheSameClipAndStopsForOthers) {
  audio::testing::writeWav(clips_.path() / "menu.wav", kRate * 2, kRate);  // 2 s
  audio::testing::writeWav(clips_.path() / "level.wav", kRate * 2, kRate);
  // Counts only enabled sources on objects named Music, so a Music object without an AudioSource,
  // as on the Level screen, does not appear. The list is built anew on each call.
  auto music = [&]() -> std::vector<AudioSource*> {
    std::vector<AudioSource*> found;
    for (const auto& object : t_.world().objects()) {
      if (object->name() == "Music" && object->getComponent<AudioSource>() &&
          object->getComponent<AudioSource>()->enabled()) {
        found.push_back(object->getComponent<AudioSource>());
      }
    }
    return found;
  };

  t_.loadSceneJson(musicScene("MainMenu", "menu"));
  t_.step(0.1f, 5);
  ASSERT_EQ(music().size(), 1u);
  AudioSource* menu = music().front();
  ASSERT_TRUE(menu->isPlaying());
  // Kept for comparing addresses only: the same backend source after the next load means the clip
  // went on rather than being started afresh.
  const auto* firstSource = menu->source.get();

  // The next menu screen carries the same music: the one already playing goes on.
  t_.loadSceneJson(musicScene("RobotShop", "menu"));
  t_.step(0.1f, 2);
  // Shows that the screen did change, so the unchanged music is not just the old scene still
  // standing.
  ASSERT_NE(t_.world().findByPath("RobotShop"), nullptr);
  ASSERT_EQ(music().size(), 1u);
  EXPECT_EQ(music().front(), menu);
  EXPECT_EQ(music().front()->source.get(), firstSource);
  EXPECT_TRUE(menu->isPlaying());
  // The second screen brought its own Music object with a playing source; one connection means
  // that it did not stay connected beside the first.
  EXPECT_EQ(system_->connectedSources(), 1u);

  // A level silences the menu music and starts none of its own through this object.
  t_.loadSceneJson(musicScene("Level", ""));
  t_.step(0.1f, 2);
  EXPECT_TRUE(music().empty());
  EXPECT_EQ(system_->connectedSources(), 0u);

  // Back on a menu the music starts again; a screen with another clip replaces it.
  t_.loadSceneJson(musicScene("MainMenu", "menu"));
  t_.step(0.1f, 2);
  ASSERT_EQ(music().size(), 1u);
  EXPECT_TRUE(music().front()->isPlaying());
  t_.loadSceneJson(musicScene("Credits", "level"));
  t_.step(0.1f, 2);
  ASSERT_EQ(music().size(), 1u);
  // With a count of one, the clip name shows which side won: the new screen's music replaced the
  // old instead of joining it.
  EXPECT_EQ(music().front()->clipName, "level");
  EXPECT_TRUE(music().front()->isPlaying());
  EXPECT_EQ(system_->connectedSources(), 1u);
  // Checked last so that it covers every screen change above, including the one without a clip.
  EXPECT_EQ(errorLines(), 0u);
}

}  // namespace
}  // namespace ss
