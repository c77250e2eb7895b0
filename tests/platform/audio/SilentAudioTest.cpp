// The silent backend keeps time: sources end after their clip's length, loops go on.
#include <gtest/gtest.h>

#include "platform/audio/SilentAudio.h"
#include "platform/audio/SilentAudioSource.h"
#include "tests/platform/audio/AudioTestFiles.h"

namespace ss::audio {
namespace {

// Drives the silent backend by hand: time passes only through audio.update(seconds), so the tests
// need no real waiting and can step just short of a clip's end and then past it. The fixture
// writes one half-second clip and loads it; the tests set it on sources, start them, advance the
// system and ask isPlaying. Where the exact place in a loop matters, the source is cast to
// SilentAudioSource to read position().
class SilentAudioTime : public ::testing::Test {
 protected:
  SilentAudioTime() {
    testing::writeWav(folder.path() / "half.wav", 11025);  // 0.5 s at 22050 Hz
    clip = audio.loadClip("half");
  }
  // The order of these members matters: audio is built from folder.path(), and on the way out it
  // is destroyed before the folder.
  testing::TempFolder folder;
  SilentAudio audio{folder.path(), nullptr};
  ClipPtr clip;
};

TEST_F(SilentAudioTime, IsPlayingFollowsTheClipLength) {
  ASSERT_NE(clip, nullptr);
  EXPECT_DOUBLE_EQ(clip->lengthSeconds, 0.5);
  auto source = audio.createSource();
  source->setClip(clip);
  EXPECT_FALSE(source->isPlaying());
  source->play();
  EXPECT_TRUE(source->isPlaying());
  for (int frame = 0; frame < 24; ++frame) {  // 24 frames of 1/50 s = 0.48 s
    audio.update(0.02);
  }
  EXPECT_TRUE(source->isPlaying());
  // The 25th frame brings the total to 0.5 s, and reaching the length already counts as the end.
  audio.update(0.02);
  EXPECT_FALSE(source->isPlaying()) << "0.5 s passed";
}

TEST_F(SilentAudioTime, PlayRestartsFromTheBeginning) {
  auto source = audio.createSource();
  source->setClip(clip);
  source->play();
  audio.update(0.4);
  source->play();
  // Without the restart the source would stand at 0.8 s and have ended; restarted, it is at 0.4 s,
  // and the next 0.1 s finishes it.
  audio.update(0.4);
  EXPECT_TRUE(source->isPlaying()) << "the second play started the clip over";
  audio.update(0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudioTime, LoopPlaysOnUntilStopped) {
  auto source = audio.createSource();
  source->setClip(clip);
  source->setLoop(true);
  source->play();
  audio.update(1.3);
  EXPECT_TRUE(source->isPlaying());
  auto* silent = dynamic_cast<SilentAudioSource*>(source.get());
  ASSERT_NE(silent, nullptr);
  // The position wraps at the clip's length: 1.3 s less two rounds of 0.5 s leaves 0.3 s.
  EXPECT_NEAR(silent->position(), 0.3, 1e-9);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  audio.update(0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudioTime, LoopIsTakenWhenPlayStarts) {
  auto source = audio.createSource();
  source->setClip(clip);
  source->setLoop(true);
  source->play();
  source->setLoop(false);  // applies to the next play
  audio.update(0.7);
  EXPECT_TRUE(source->isPlaying());
  source->play();
  // The same 0.7 s that the looping play outlasted now ends the source, as this play began with
  // the loop off.
  audio.update(0.7);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudioTime, PauseHoldsTimeAndChangingTheClipStops) {
  auto source = audio.createSource();
  source->setClip(clip);
  source->play();
  audio.setPaused(true);
  // Five seconds would be ten lengths of the clip, yet none of it counts while paused.
  audio.update(5.0);
  EXPECT_TRUE(source->isPlaying());
  audio.setPaused(false);
  audio.update(0.6);
  EXPECT_FALSE(source->isPlaying());

  source->play();
  // Setting a clip stops the source even when it is the clip it already has.
  source->setClip(clip);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudioTime, VolumesAreClampedAndOneShotsRecorded) {
  auto source = audio.createSource();
  source->setVolume(2.0f);
  EXPECT_EQ(source->volume(), 1.0f);
  source->setVolume(-1.0f);
  EXPECT_EQ(source->volume(), 0.0f);
  audio.setMasterVolume(0.25f);
  EXPECT_EQ(audio.masterVolume(), 0.25f);
  audio.playOneShot(clip, 0.5f);
  audio.playOneShot(clip);
  EXPECT_EQ(audio.oneShotsPlayed(), (std::vector<std::string>{"half", "half"}));
}

TEST_F(SilentAudioTime, ALoopsPitchSetsItsPaceAndAOneShotKeepsItsOwn) {
  auto source = audio.createSource();
  auto* silent = dynamic_cast<SilentAudioSource*>(source.get());
  ASSERT_NE(silent, nullptr);
  source->setClip(clip);
  source->setLoop(true);
  source->setPitch(1.5f);
  source->play();
  audio.update(0.2);
  EXPECT_NEAR(silent->position(), 0.3, 1e-9) << "half as fast again";
  source->setPitch(0.5f);  // changed while it plays: it goes on from where it is
  // Goes on from 0.3 s at half pace: 0.3 + 0.2 * 0.5 = 0.4 s.
  audio.update(0.2);
  EXPECT_NEAR(silent->position(), 0.4, 1e-9);

  source->setLoop(false);
  source->play();  // played once, at the clip's own pace whatever the pitch
  audio.update(0.45);
  EXPECT_TRUE(source->isPlaying());
  // Now 0.55 s have passed, beyond the 0.5 s length. Had the pitch of 0.5 applied, only 0.275 s
  // would have been played and the source would still be going.
  audio.update(0.1);
  EXPECT_FALSE(source->isPlaying());

  const struct {
    float asked, kept;
  } cases[] = {{1.0f, 1.0f}, {1.25f, 1.25f}, {0.1f, kMinPitch}, {9.0f, kMaxPitch}, {NAN, 1.0f}};
  // Pitches out of range go to the nearer limit, and NaN becomes 1, the ordinary pace.
  for (const auto& c : cases) {
    source->setPitch(c.asked);
    EXPECT_EQ(source->pitch(), c.kept) << c.asked;
  }
}

TEST(SilentAudioLifetime, SourcesMayOutliveTheSystem) {
  testing::TempFolder folder;
  testing::writeWav(folder.path() / "a.wav", 2205);
  std::shared_ptr<AudioSource> source;
  {
    SilentAudio audio(folder.path(), nullptr);
    source = audio.createSource();
    source->setClip(audio.loadClip("a"));
    source->play();
  }
  // The system is gone but the shared pointer still holds the source, so stop() has to work
  // without it.
  source->stop();
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace ss::audio
