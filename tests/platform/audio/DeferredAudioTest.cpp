// The sound system while its backend is made on a worker: what is asked for before the
// backend is ready is played once it is, the frame loop never waits for it, a backend that
// cannot be made leaves the game silent with one line, and the real SDL2_mixer module loads
// and plays on SDL's "dummy" driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "platform/audio/DeferredAudio.h"
#include "platform/audio/SilentAudio.h"

namespace ss::audio {
namespace {

const std::string kAssetAudio = std::string(STEELSHIFT_ASSET_DIR) + "/audio";

/// A DeferredAudio whose backend (a SilentAudio, which records its one-shots) is made only
/// when the test opens the gate.
struct GatedAudio {
  std::promise<void> gate;
  SilentAudio* backend = nullptr;
  std::vector<std::string> log;
  DeferredAudio audio{kAssetAudio, [this](const std::string& l) { log.push_back(l); },
                      [this, opened = gate.get_future().share()](const AudioLogger&, std::string&) {
                        opened.wait();
                        auto silent = std::make_unique<SilentAudio>(kAssetAudio, nullptr);
                        backend = silent.get();
                        return std::unique_ptr<AudioSystem>(std::move(silent));
                      }};
  ~GatedAudio() {
    try {
      gate.set_value();  // the worker ends before the system does
    } catch (const std::future_error&) {}
  }
};

// Held until start() (the program's first frame): nothing is opened before, what is asked
// for meanwhile is kept, and waitUntilReady starts it itself (a run stepping a fixed clock).
TEST(DeferredAudio, AHeldSystemOpensNothingUntilStartedAndKeepsWhatIsAskedMeanwhile) {
  for (const bool startWithWait : {false, true}) {
    int opened = 0;
    SilentAudio* backend = nullptr;
    DeferredAudio audio{kAssetAudio, nullptr,
                        [&](const AudioLogger&, std::string&) {
                          ++opened;
                          auto silent = std::make_unique<SilentAudio>(kAssetAudio, nullptr);
                          backend = silent.get();
                          return std::unique_ptr<AudioSystem>(std::move(silent));
                        },
                        /*startNow=*/false};
    ClipPtr click = audio.loadClip("click");
    audio.playOneShot(click);
    for (int frame = 0; frame < 3; ++frame) audio.update(1.0 / 60.0);
    audio.waitForWorker();  // returns at once: there is no worker yet
    EXPECT_EQ(opened, 0) << "held until started";
    EXPECT_FALSE(audio.ready());
    if (!startWithWait) {
      audio.start();
      audio.start();  // a second start does nothing
      audio.waitForWorker();
      audio.update(1.0 / 60.0);
    } else {
      audio.waitUntilReady();
    }
    EXPECT_EQ(opened, 1) << (startWithWait ? "waitUntilReady starts it" : "start() starts it once");
    ASSERT_TRUE(audio.ready());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->oneShotsPlayed(), std::vector<std::string>{"click"}) << "the one-shot asked for while held";
  }
}

TEST(DeferredAudio, SoundAskedForBeforeTheBackendIsReadyIsPlayedOnceItIs) {
  GatedAudio g;
  ClipPtr click = g.audio.loadClip("click");
  ClipPtr music = g.audio.loadClip("menuMusic");
  ASSERT_NE(click, nullptr);
  ASSERT_NE(music, nullptr);
  EXPECT_GT(music->lengthSeconds, 1.0) << "lengths are known before the backend is";
  EXPECT_EQ(g.audio.loadClip("click"), click) << "a name loads one clip";
  EXPECT_EQ(g.audio.loadClip("nosuchclip"), nullptr);
  ASSERT_EQ(g.log.size(), 1u);
  EXPECT_NE(g.log[0].find("unknown clip 'nosuchclip'"), std::string::npos);

  g.audio.playOneShot(click, 0.5f, -0.25f);
  auto loop = g.audio.createSource();
  loop->setClip(music);
  loop->setLoop(true);
  loop->setVolume(0.3f);
  loop->setPitch(1.5f);
  loop->play();
  auto once = g.audio.createSource();
  once->setClip(click);
  once->play();
  auto stopped = g.audio.createSource();
  stopped->setClip(click);
  stopped->play();
  stopped->stop();
  g.audio.setMasterVolume(0.4f);
  EXPECT_TRUE(loop->isPlaying()) << "a source told to play counts as playing while it waits";
  EXPECT_FALSE(stopped->isPlaying());

  // Frames go on while the worker is held: nothing waits for it.
  for (int i = 0; i < 3; ++i) g.audio.update(0.02);
  EXPECT_FALSE(g.audio.ready());
  EXPECT_FALSE(g.audio.hasDevice());

  g.gate.set_value();
  g.audio.waitUntilReady();
  ASSERT_TRUE(g.audio.ready());
  ASSERT_NE(g.backend, nullptr);
  EXPECT_EQ(g.backend->oneShotsPlayed(), std::vector<std::string>{"click"});
  EXPECT_FLOAT_EQ(g.backend->oneShotMixes()[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(g.backend->oneShotMixes()[0].pan, -0.25f);
  EXPECT_FLOAT_EQ(g.backend->masterVolume(), 0.4f);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(once->isPlaying());
  EXPECT_FALSE(stopped->isPlaying()) << "a play stopped before the backend came is not started";
  EXPECT_EQ(loop->clip(), music);
  EXPECT_FLOAT_EQ(loop->volume(), 0.3f);
  EXPECT_FLOAT_EQ(loop->pitch(), 1.5f);

  // From here the backend keeps the time: the one-off ends, the loop goes on.
  g.audio.update(click->lengthSeconds + 0.1);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
  g.audio.playOneShot(click);
  EXPECT_EQ(g.backend->oneShotsPlayed().size(), 2u);
}

TEST(DeferredAudio, PauseAndOneShotsBeyondTheQueueAreHeldAsAMixerWould) {
  GatedAudio g;
  ClipPtr click = g.audio.loadClip("click");
  g.audio.setPaused(true);
  for (std::size_t i = 0; i < DeferredAudio::kMaxQueuedOneShots + 5; ++i) g.audio.playOneShot(click);
  g.gate.set_value();
  g.audio.waitUntilReady();
  EXPECT_TRUE(g.backend->paused());
  EXPECT_EQ(g.backend->oneShotsPlayed().size(), DeferredAudio::kMaxQueuedOneShots);
}

TEST(DeferredAudio, ABackendThatCannotBeMadeLeavesTheGameSilentWithOneLine) {
  std::vector<std::string> log;
  DeferredAudio audio(
      kAssetAudio, [&](const std::string& l) { log.push_back(l); },
      [](const AudioLogger&, std::string& error) -> std::unique_ptr<AudioSystem> {
        error = "no sound mixer: cannot load libss_audio_mixer.so: file too short";
        return nullptr;
      });
  ClipPtr click = audio.loadClip("click");
  auto source = audio.createSource();
  source->setClip(click);
  source->play();
  audio.playOneShot(click);
  audio.waitUntilReady();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "audio: no sound mixer: cannot load libss_audio_mixer.so: file too short; the game goes on without sound");
  EXPECT_FALSE(audio.hasDevice());
  // Silent, but the time is kept: the clip ends after its length.
  EXPECT_TRUE(source->isPlaying());
  audio.update(click->lengthSeconds + 0.1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.size(), 1u);
}

TEST(DeferredAudio, TheMixerModuleLoadsOnAWorkerAndPlaysWhatWasAskedBefore) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> log;
  DeferredAudio audio(
      kAssetAudio, [&](const std::string& l) { log.push_back(l); },
      [](const AudioLogger& logger, std::string& error) { return openMixerModule(kAssetAudio, logger, 8, error); });
  auto engine = audio.createSource();
  engine->setClip(audio.loadClip("bike_engine"));
  engine->setLoop(true);
  engine->play();
  audio.waitUntilReady();
  ASSERT_TRUE(audio.hasDevice()) << (log.empty() ? "" : log.front());
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 1) << "the loop asked for before the mixer was up plays on a channel";
  audio.playOneShot(audio.loadClip("click"));
  EXPECT_EQ(Mix_Playing(-1), 2);
  engine->stop();
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_TRUE(log.empty()) << log.front();
}

}  // namespace
}  // namespace ss::audio
