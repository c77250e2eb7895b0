// The SDL2_mixer backend on SDL's "dummy" driver, and its fallback to silence
// when no device can be opened.
#include <cmath>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "platform/audio/LoopResampler.h"
#include "platform/audio/MixerAudio.h"
#include "tests/platform/audio/AudioTestFiles.h"

namespace ss::audio {
namespace {

const std::string kAssetAudio = std::string(STEELSHIFT_ASSET_DIR) + "/audio";

/// A source set to loop one of the bike's engine loops, not yet playing.
std::shared_ptr<AudioSource> engineLoop(MixerAudio& audio) {
  auto source = audio.createSource();
  source->setClip(audio.loadClip("bike_engine_2"));
  source->setLoop(true);
  return source;
}

TEST(MixerAudio, PlaysOnTheDummyDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> log;
  MixerAudio audio(kAssetAudio, [&](const std::string& l) { log.push_back(l); });
  ASSERT_TRUE(audio.hasDevice()) << (log.empty() ? "" : log.front());

  ClipPtr engine = audio.loadClip("bike_engine");
  ASSERT_NE(engine, nullptr);
  EXPECT_NEAR(engine->lengthSeconds, 1.0, 0.001) << "length survives resampling to the device rate";
  EXPECT_EQ(audio.loadClip("nosuchclip"), nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("unknown clip 'nosuchclip'"), std::string::npos);

  auto source = audio.createSource();
  source->setClip(engine);
  source->setLoop(true);
  source->play();
  EXPECT_TRUE(source->isPlaying());
  source->setVolume(0.5f);
  source->stop();
  EXPECT_FALSE(source->isPlaying());

  // Another sound reusing the channel must not be reported as this source playing.
  source->play();
  audio.playOneShot(audio.loadClip("click"));
  EXPECT_TRUE(source->isPlaying());
}

TEST(MixerAudio, PannedSourcesAndOneShotsPlayOnTheDummyDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio audio(kAssetAudio, nullptr);
  ASSERT_TRUE(audio.hasDevice());
  auto source = engineLoop(audio);
  struct Case {
    float asked;
    float kept;
  };
  for (const Case c : {Case{-1.0f, -1.0f}, Case{0.4f, 0.4f}, Case{3.0f, 1.0f}, Case{NAN, 0.0f}, Case{0.0f, 0.0f}}) {
    source->setPan(c.asked);
    EXPECT_EQ(source->pan(), c.kept);
    source->play();  // the channel takes the pan it starts with
    EXPECT_TRUE(source->isPlaying());
    source->setPan(-c.asked);  // and a new one while it plays
    EXPECT_TRUE(source->isPlaying());
  }
  audio.playOneShot(audio.loadClip("hit"), 0.7f, -0.8f);
  audio.playOneShot(audio.loadClip("hit"), 0.7f, 0.0f);  // a reused channel is centred again
  EXPECT_TRUE(source->isPlaying());
}

TEST(LoopResampler, ReadsTheLoopAtItsRateAndRunsItsEndIntoItsStart) {
  // Four stereo frames: left 0, 100, 200, 300 and right the negatives.
  const std::int16_t frames[] = {0, 0, 100, -100, 200, -200, 300, -300};
  LoopResampler loop;
  loop.frames = frames;
  loop.frameCount = 4;
  loop.channels = 2;
  std::int16_t out[12] = {};
  loop.render(out, 6);  // rate 1: the frames exactly, round and round
  EXPECT_EQ(std::vector<std::int16_t>(out, out + 12),
            (std::vector<std::int16_t>{0, 0, 100, -100, 200, -200, 300, -300, 0, 0, 100, -100}));

  loop.position = 0.0;
  loop.rate = 1.5f;  // half as fast again: positions 0, 1.5, 3, 0.5 (wrapped), 2, 3.5
  loop.render(out, 6);
  // Between the last frame and the first the loop runs from 300 back to 0.
  EXPECT_EQ(std::vector<std::int16_t>(out, out + 12),
            (std::vector<std::int16_t>{0, 0, 150, -150, 300, -300, 50, -50, 200, -200, 150, -150}));
  EXPECT_DOUBLE_EQ(loop.position, 1.0);
}

TEST(MixerAudio, ALoopsPitchChangesWhileItPlays) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio audio(kAssetAudio, nullptr);
  ASSERT_TRUE(audio.hasDevice());
  auto engine = engineLoop(audio);
  engine->setPitch(0.8f);
  engine->play();
  ASSERT_TRUE(engine->isPlaying());
  for (const float pitch : {1.0f, 1.3f, 2.5f, NAN}) {
    engine->setPitch(pitch);
    EXPECT_EQ(engine->pitch(), std::isnan(pitch) ? 1.0f : std::min(pitch, kMaxPitch));
    EXPECT_TRUE(engine->isPlaying());
  }
  engine->setPan(-0.5f);  // panned after its rate changer: both apply
  EXPECT_TRUE(engine->isPlaying());
  // Stopped and started again, the loop gets a fresh rate changer; the old one's share
  // went with its channel.
  engine->stop();
  engine->play();
  EXPECT_TRUE(engine->isPlaying());
  audio.playOneShot(audio.loadClip("hit"));  // a one-shot beside it keeps its own pace
  engine.reset();
}

TEST(MixerAudio, SourcesOutlivingTheSystemGoQuiet) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::shared_ptr<AudioSource> source;
  {
    MixerAudio audio(kAssetAudio, nullptr);
    ASSERT_TRUE(audio.hasDevice());
    source = audio.createSource();
    source->setClip(audio.loadClip("explosion"));
    source->setLoop(true);
    source->play();
  }
  EXPECT_FALSE(source->isPlaying());
  source->play();
  EXPECT_FALSE(source->isPlaying());
}

// Music-sized clips decode on a worker; a source told to play one counts as playing at once
// and takes a channel in update() once the samples are ready.
TEST(MixerAudio, LongClipsDecodeAheadAndStartWhenReady) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::TempFolder folder;
  testing::writeWav(folder.path() / "music.wav", 16000 * 10, 16000);  // 320 KB, 10 s
  testing::writeGarbage(folder.path() / "noise.wav", 300 * 1024);
  std::vector<std::string> log;
  MixerAudio audio(folder.path(), [&](const std::string& l) { log.push_back(l); });
  ASSERT_TRUE(audio.hasDevice());

  ClipPtr music = audio.loadClip("music");
  ASSERT_NE(music, nullptr);
  EXPECT_NEAR(music->lengthSeconds, 10.0, 0.001) << "the length is known before the samples";
  auto playing = audio.createSource();
  playing->setClip(music);
  playing->setLoop(true);
  playing->play();
  EXPECT_TRUE(playing->isPlaying());
  auto stopped = audio.createSource();
  stopped->setClip(music);
  stopped->play();
  stopped->stop();
  EXPECT_FALSE(stopped->isPlaying());

  audio.waitForDecodes();
  audio.update(0.0);
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 1) << "the waiting source took a channel; the stopped one did not";
  playing->stop();
  EXPECT_EQ(Mix_Playing(-1), 0);
  playing->play();  // decoded now: straight onto a channel
  EXPECT_EQ(Mix_Playing(-1), 1);

  EXPECT_EQ(audio.loadClip("noise"), nullptr) << "a long file that is no sound fails at load, as a short one";
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("cannot load clip 'noise'"), std::string::npos) << log[0];
}

TEST(MixerAudio, MusicWaitingForItsSamplesStartsOnlyWhenNotPaused) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::TempFolder folder;
  testing::writeWav(folder.path() / "music.wav", 16000 * 10, 16000);
  MixerAudio audio(folder.path(), nullptr);
  ASSERT_TRUE(audio.hasDevice());
  auto source = audio.createSource();
  source->setClip(audio.loadClip("music"));
  source->play();
  audio.setPaused(true);
  audio.waitForDecodes();
  audio.update(0.0);
  EXPECT_EQ(Mix_Playing(-1), 0);
  audio.setPaused(false);
  audio.update(0.0);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_TRUE(source->isPlaying());
}

TEST(MixerAudio, WithoutADeviceItSaysSoOnceAndKeepsTimeSilently) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  testing::TempFolder folder;
  testing::writeWav(folder.path() / "half.wav", 11025);
  std::vector<std::string> log;
  MixerAudio audio(folder.path(), [&](const std::string& l) { log.push_back(l); });
  EXPECT_FALSE(audio.hasDevice());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("no sound device"), std::string::npos) << log[0];

  auto source = audio.createSource();
  source->setClip(audio.loadClip("half"));
  source->play();
  audio.update(0.45);
  EXPECT_TRUE(source->isPlaying());
  audio.update(0.1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace ss::audio
