// The splash player on a real H.264/AAC file made with the ffmpeg program at test
// time: stepped playback, headless decoding, audio, early close and broken files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"

namespace ss::video {
namespace {

namespace fs = std::filesystem;

// These two constants must agree with rate=25 and duration=2 in the ffmpeg command below, as the
// tests count frames and seconds from them.
constexpr double kFrameDt = 1.0 / 25.0;
constexpr int kFrames = 50;  // two seconds at 25 fps

// The video is made once for the whole suite and shared through the static members. Each test then
// opens it with a player or decoder of its own.
class VideoPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifdef STEELSHIFT_FFMPEG_PROGRAM
    // The random part of the folder name keeps test processes that run at the same time from
    // writing to, or removing, each other's files.
    std::random_device seed;
    folder_ = fs::temp_directory_path() / ("ss_video_" + std::to_string(seed()));
    fs::create_directories(folder_);
    video_ = folder_ / "splash.mp4";
    const std::string command = std::string("\"") + STEELSHIFT_FFMPEG_PROGRAM +
                                "\" -hide_banner -loglevel error -y"
                                " -f lavfi -i testsrc=size=160x120:rate=25:duration=2"
                                " -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2"
                                " -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest \"" +
                                video_.string() + "\"";
    // Both a zero exit status and an existing file are required. When the build names no ffmpeg
    // program this block is absent, made_ stays false and the tests are skipped.
    made_ = std::system(command.c_str()) == 0 && fs::exists(video_);
#endif
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // With the error_code form, a file that cannot be removed does not throw out of the teardown.
    fs::remove_all(folder_, ec);
  }
  void SetUp() override {
    if (!made_) {
      // A skip in SetUp keeps the test's body from running, so the bodies may rely on video_ being
      // there.
      GTEST_SKIP() << "the ffmpeg program is needed to make the test video";
    }
  }

  VideoPlayer::Logger recordTo(std::vector<std::string>& log) {
    // The logger refers to the caller's vector, which must outlive the player. That is why the
    // tests declare the log before the player.
    return [&log](const std::string& line) { log.push_back(line); };
  }

  static inline fs::path folder_;
  static inline fs::path video_;
  static inline bool made_ = false;
};

/// True when a shared library whose name holds `fragment` is mapped into this process.
bool libraryMapped(const std::string& fragment) {
  // This listing exists on Linux. Where it cannot be opened the loop does not run and the answer
  // is false.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

TEST_F(VideoPlayerTest, FfmpegIsLoadedOnlyWhenAVideoIsOpened) {
  // Each test runs in a process of its own, so nothing has opened a video before this.
  EXPECT_FALSE(VideoDecoder::moduleLoaded());
  // These checks have to stand before the first open, because afterwards the library is expected
  // to be mapped.
  EXPECT_FALSE(libraryMapped("libavcodec")) << "linked into the program, not loaded on demand";
  std::string error;
  // A file that cannot be opened gives a null decoder and a filled error text.
  auto missing = VideoDecoder::open((folder_ / "missing.mp4").string(), true, error);
  EXPECT_EQ(missing, nullptr);
  EXPECT_FALSE(error.empty());
  auto decoder = VideoDecoder::open(video_.string(), true, error);
  ASSERT_NE(decoder, nullptr) << error;
  EXPECT_TRUE(VideoDecoder::moduleLoaded());
  EXPECT_TRUE(libraryMapped("libavcodec"));
  EXPECT_EQ(decoder->width(), 160);
  EXPECT_EQ(decoder->height(), 120);
  EXPECT_NEAR(decoder->durationSeconds(), 2.0, 0.1);
  EXPECT_TRUE(decoder->hasAudio());
}

TEST_F(VideoPlayerTest, ExactStepsShowEveryFrameInOrderAndEndAtTwoSeconds) {
  std::vector<std::string> log;
  // With playAudio off the sound is still found and decoded, as hasAudio and the audio frame count
  // below show; it just goes to no device.
  VideoPlayer player({.headless = false, .playAudio = false}, recordTo(log));
  ASSERT_TRUE(player.open(video_.string())) << (log.empty() ? "" : log[0]);
  EXPECT_NEAR(player.durationSeconds(), 2.0, 0.05);
  EXPECT_EQ(player.width(), 160);
  EXPECT_EQ(player.height(), 120);
  EXPECT_TRUE(player.hasAudio());

  for (int step = 0; step < kFrames; ++step) {
    // Waiting for the decoder before each update takes thread timing out of the test, so the frame
    // that is due is already queued.
    player.waitForDecoder();
    // The first step is 0, so the clock stands at step * 0.04 s on each pass and meets frame 0 at
    // 0 s and frame 49 at 1.96 s.
    const VideoFrame* frame = player.update(step == 0 ? 0.0 : kFrameDt);
    ASSERT_NE(frame, nullptr) << "step " << step;
    EXPECT_EQ(frame->index, static_cast<std::uint64_t>(step));
    EXPECT_NEAR(frame->timeSeconds, step * kFrameDt, 1e-3);
    ASSERT_EQ(frame->width, 160);
    ASSERT_EQ(frame->height, 120);
    // Rows are tightly packed with four bytes per pixel, which the flat index i * 4 below relies
    // on.
    ASSERT_EQ(frame->strideBytes, 160 * 4);
    EXPECT_FALSE(player.isFinished()) << "step " << step;
    if (step == 0) {
      // The test pattern is colourful: not a black picture, alpha opaque.
      int lit = 0;
      for (int i = 0; i < 160 * 120; ++i) {
        EXPECT_EQ(frame->rgba[i * 4 + 3], 255);
        // A pixel counts as lit when red, green and blue add up to more than 60. More than half of
        // the 19200 pixels must be.
        lit += frame->rgba[i * 4] + frame->rgba[i * 4 + 1] + frame->rgba[i * 4 + 2] > 60 ? 1 : 0;
      }
      EXPECT_GT(lit, 160 * 120 / 2);
    }
  }
  player.waitForDecoder();
  // This step moves the clock from 1.96 to 2.0 s, where the last frame's 0.04 s are over, so there
  // is no picture left to return.
  EXPECT_EQ(player.update(kFrameDt), nullptr);
  EXPECT_TRUE(player.isFinished()) << "the last frame's time has passed at 2 s";
  EXPECT_EQ(player.framesDecoded(), static_cast<std::uint64_t>(kFrames));
  EXPECT_EQ(player.framesShown(), static_cast<std::uint64_t>(kFrames));
  EXPECT_NEAR(player.positionSeconds(), 2.0, 1e-9);
  // Two seconds of stereo sound at 44100 Hz, give or take the codec's padding.
  EXPECT_NEAR(static_cast<double>(player.audioFramesDecoded()), 88200.0, 3000.0);
  // googletest evaluates the streamed message only on failure, so front() is not called on an
  // empty log.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(VideoPlayerTest, LongFramesDropPicturesButEndOnTime) {
  // A step of 0.1 s spans two and a half frames, so pictures have to be skipped, and the queue of
  // 2 holds less than one step.
  VideoPlayer player({.playAudio = false, .frameQueueCapacity = 2}, nullptr);
  ASSERT_TRUE(player.open(video_.string()));
  int updates = 0;
  std::uint64_t lastIndex = 0;
  // The limit of 100 updates turns a player that never finishes into a failed test rather than an
  // endless loop.
  while (!player.isFinished() && updates < 100) {
    player.waitForDecoder();
    if (const VideoFrame* frame = player.update(0.1)) {
      // An equal index is allowed, so an update may return the same picture again, but never an
      // earlier one.
      EXPECT_GE(frame->index, lastIndex);
      // The picture may lag the clock by one step, never more (no slow motion).
      EXPECT_GE(frame->timeSeconds, player.positionSeconds() - 0.1 - kFrameDt - 1e-6) << "update " << updates;
      lastIndex = frame->index;
    }
    ++updates;
  }
  // 2 s in steps of 0.1 s; a queue shorter than one step may cost one more update.
  EXPECT_GE(updates, 20);
  EXPECT_LE(updates, 21);
  EXPECT_GE(lastIndex, static_cast<std::uint64_t>(kFrames - 3)) << "pictures up to the end were shown";
  EXPECT_EQ(player.framesDecoded(), static_cast<std::uint64_t>(kFrames));
  // All 50 frames were decoded but fewer were shown: frames are dropped after decoding, not
  // before.
  EXPECT_LT(player.framesShown(), static_cast<std::uint64_t>(kFrames));
}

TEST_F(VideoPlayerTest, HeadlessDecodesToTheEndWithoutShowing) {
  VideoPlayer player({.headless = true}, nullptr);
  ASSERT_TRUE(player.open(video_.string()));
  EXPECT_FALSE(player.hasAudioDevice());
  player.waitForDecoder();
  // A single step of 1/60 s finishes a two-second video, so in headless mode the end comes with
  // the decoding and not with the clock.
  EXPECT_EQ(player.update(1.0 / 60.0), nullptr);
  EXPECT_TRUE(player.isFinished());
  EXPECT_EQ(player.framesDecoded(), static_cast<std::uint64_t>(kFrames));
  EXPECT_EQ(player.framesShown(), 0u);
}

TEST_F(VideoPlayerTest, SoundGoesToADeviceWhenThereIsOne) {
  // SDL's dummy driver accepts sound without any hardware, so the test also works on a machine
  // without a sound card. It must be set before the player opens the device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> log;
  VideoPlayer player({}, recordTo(log));
  ASSERT_TRUE(player.open(video_.string()));
  EXPECT_TRUE(player.hasAudioDevice());
  // 200 steps of 0.04 s make 8 s, four times the video's length, so the loop ends even if the
  // player does not finish.
  for (int step = 0; step < 200 && !player.isFinished(); ++step) {
    player.waitForDecoder();
    player.update(kFrameDt);
  }
  EXPECT_TRUE(player.isFinished());
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(VideoPlayerTest, WithoutAnAudioDeviceItSaysSoAndPlaysSilently) {
  // SDL cannot start a driver of this name, so opening the device fails on any machine.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::vector<std::string> log;
  VideoPlayer player({}, recordTo(log));
  ASSERT_TRUE(player.open(video_.string()));
  EXPECT_FALSE(player.hasAudioDevice());
  // The missing device costs exactly one log line. open has still succeeded, and the video runs to
  // its end with every frame decoded.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("no audio device"), std::string::npos) << log[0];
  for (int step = 0; step < 200 && !player.isFinished(); ++step) {
    player.waitForDecoder();
    player.update(kFrameDt);
  }
  EXPECT_TRUE(player.isFinished());
  EXPECT_EQ(player.framesDecoded(), static_cast<std::uint64_t>(kFrames));
}

TEST_F(VideoPlayerTest, ClosingOrDestroyingWhileTheDecoderWaitsDoesNotHang) {
  // With room for one frame, the decoder fills the queue at once and has to wait with most of the
  // video still ahead.
  VideoPlayer player({.playAudio = false, .frameQueueCapacity = 1}, nullptr);
  ASSERT_TRUE(player.open(video_.string()));
  player.waitForDecoder();  // the decoder now waits for room in the queue
  player.update(0.0);
  // close has to wake a decoder that waits for room, or joining its thread would block here for
  // good.
  player.close();
  EXPECT_TRUE(player.isFinished());
  EXPECT_EQ(player.update(kFrameDt), nullptr);

  // Reopening plays again; destroying mid-way joins the blocked decoder.
  auto second =
      std::make_unique<VideoPlayer>(VideoPlayerSettings{.playAudio = false, .frameQueueCapacity = 1}, nullptr);
  ASSERT_TRUE(second->open(video_.string()));
  second->waitForDecoder();
  EXPECT_FALSE(second->isFinished());
  // Destroying without close must stop the waiting decoder as well. A fault here would show as a
  // test that does not return.
  second.reset();
}

struct BrokenFile {
  const char* name;
  // A plain function pointer suffices because the lambdas capture nothing; the paths they need
  // come in as arguments.
  void (*make)(const fs::path& file, const fs::path& goodVideo);
};

TEST_F(VideoPlayerTest, MissingOrDamagedFilesEndAtOnceWithAnErrorLine) {
  const BrokenFile cases[] = {
      {"missing.mp4", [](const fs::path&, const fs::path&) {}},
      {"empty.mp4", [](const fs::path& f, const fs::path&) { std::ofstream{f}; }},
      {"random.mp4",
       [](const fs::path& f, const fs::path&) {
         // The fixed seed writes the same 64 KiB of noise on every run, so a failure can be
         // repeated.
         std::mt19937 random(99);
         std::ofstream out(f, std::ios::binary);
         for (int i = 0; i < 64 * 1024; ++i) {
           out.put(static_cast<char>(random() & 0xff));
         }
       }},
      {"truncated.mp4",
       [](const fs::path& f, const fs::path& good) {
         fs::copy_file(good, f, fs::copy_options::overwrite_existing);
         // ffmpeg by default writes an MP4's index at the end of the file, so the first half lacks
         // it and cannot be opened.
         fs::resize_file(f, fs::file_size(good) / 2);
       }},
  };
  for (const BrokenFile& c : cases) {
    const fs::path file = folder_ / c.name;
    c.make(file, video_);
    std::vector<std::string> log;
    VideoPlayer player({}, recordTo(log));
    EXPECT_FALSE(player.open(file.string())) << c.name;
    EXPECT_EQ(player.update(kFrameDt), nullptr) << c.name;
    // A failed open leaves the player finished, so a caller that loops until isFinished moves on
    // without handling the error separately.
    EXPECT_TRUE(player.isFinished()) << c.name;
    EXPECT_EQ(player.framesDecoded(), 0u);
    EXPECT_EQ(player.durationSeconds(), 0.0);
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_NE(log[0].find("video: cannot play '" + file.string() + "'"), std::string::npos) << log[0];
  }
}

// This is a plain TEST outside the fixture because it needs no video, so it runs even without the
// ffmpeg program.
TEST(VideoPlayerUnopened, IsFinishedAndHarmless) {
  VideoPlayer player({}, nullptr);
  EXPECT_TRUE(player.isFinished());
  EXPECT_EQ(player.update(0.1), nullptr);
  // With no decoder started there is nothing to wait for, so this call must return and close must
  // do no harm.
  player.waitForDecoder();
  player.close();
}

}  // namespace
}  // namespace ss::video
