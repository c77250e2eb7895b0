// Loading clips by resource name: the game's own clips, unknown names, bad files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/SilentAudio.h"
#include "tests/platform/audio/AudioTestFiles.h"

namespace ss::audio {
namespace {

// Checks loadClip through SilentAudio, so no sound device is needed. The first two tests read the
// game's own asset folder: one compares names and lengths with a table, the other checks that a
// repeated name is answered with an equal clip pointer. The last test fills a temporary folder
// with good and bad files and expects null plus a single log line for each bad name. The log
// callback writes into a local vector, which is declared before the audio system that refers to
// it.
struct GameClip {
  const char* name;
  double seconds;
};

TEST(ClipLoading, EveryGameClipLoadsWithItsLength) {
  // Lengths as written by tools/make_sounds.py.
  const GameClip clips[] = {
      {"explosion", 1.2}, {"shoot", 0.16},      {"levelcomplete", 1.02}, {"gameover", 1.45},
      {"click", 0.04},    {"bike_engine", 1.0}, {"transform", 0.7},      {"hit", 0.22},
  };
  std::vector<std::string> log;
  SilentAudio audio(std::string(STEELSHIFT_ASSET_DIR) + "/audio", [&](const std::string& l) { log.push_back(l); });
  for (const GameClip& c : clips) {
    ClipPtr clip = audio.loadClip(c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->name, c.name);
    EXPECT_NEAR(clip->lengthSeconds, c.seconds, 0.001) << c.name;
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST(ClipLoading, SameNameGivesTheSameClip) {
  SilentAudio audio(std::string(STEELSHIFT_ASSET_DIR) + "/audio", nullptr);
  EXPECT_EQ(audio.loadClip("hit"), audio.loadClip("hit"));
}

struct BadName {
  const char* name;
  const char* expectedInLine;
};

TEST(ClipLoading, BadNamesAndFilesGiveNullAndOneClearLine) {
  testing::TempFolder folder;
  testing::writeGarbage(folder.path() / "broken.wav", 3000);
  testing::writeWav(folder.path() / "fine.wav", 100);
  std::filesystem::create_directories(folder.path() / "sub");
  testing::writeWav(folder.path() / "sub" / "nested.wav", 100);
  // The temporary stream closes at the end of this statement, so the text is on disk before a clip
  // is looked up.
  std::ofstream(folder.path() / "music.ogg") << "not really ogg";

  const BadName cases[] = {
      {"nosuchclip", "unknown clip 'nosuchclip'"}, {"broken", "cannot load clip 'broken'"},
      {"music", "cannot load clip 'music'"},       {"", "invalid clip name ''"},
      {"../fine", "invalid clip name '../fine'"},  {"/etc/passwd", "invalid clip name '/etc/passwd'"},
  };
  for (const BadName& c : cases) {
    // A fresh log and system for each case make the count below belong to this name alone.
    std::vector<std::string> log;
    SilentAudio audio(folder.path(), [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(audio.loadClip(c.name), nullptr) << c.name;
    // This has to be an ASSERT, because log[0] is read next and an empty log has no such element.
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_NE(log[0].find(c.expectedInLine), std::string::npos) << log[0];
    // A null clip is harmless everywhere.
    audio.playOneShot(nullptr);
    auto source = audio.createSource();
    source->setClip(nullptr);
    source->play();
    EXPECT_FALSE(source->isPlaying());
  }

  SilentAudio audio(folder.path(), nullptr);
  EXPECT_NE(audio.loadClip("fine"), nullptr);
  // A slash inside a name is accepted; the table above shows that a leading slash or a ".." is
  // not.
  EXPECT_NE(audio.loadClip("sub/nested"), nullptr) << "names may have sub-folders";
}

}  // namespace
}  // namespace ss::audio
