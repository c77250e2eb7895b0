// The splash video component through the World, on a real 2-second H.264/AAC file
// made with the ffmpeg program at test time: headless decoding to the end, the next
// scene by name or build index, broken files, and the letterboxed overlay when shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "platform/video/VideoDisplay.h"
#include "platform/video/VideoScreen.h"
#include "platform/video/VideoTypes.h"
#include "tests/support/TestWorld.h"

namespace ss {
namespace {

namespace fs = std::filesystem;

// The test video has 25 pictures a second, so one step of this size moves playback on by about one
// picture, and the 2-second video takes about 50 steps.
constexpr float kFrameDt = 1.0f / 25.0f;

// A renderer that only keeps track of the textures it holds.
class TextureCountingRenderer final : public render::Renderer {
 public:
  render::MeshId createMesh(const render::MeshData&) override { return {}; }
  void destroyMesh(render::MeshId) override {}
  // Ids count up from 1 and are never handed out twice, so an id left in live is a texture that
  // was created and not destroyed. created only grows, which lets a test tell "many pictures
  // uploaded" from "many pictures kept".
  render::TextureId createTexture(const render::ImageRgba& image) override {
    lastImageSize = {image.width, image.height};
    ++created;
    live.insert(nextId);
    return {nextId++};
  }
  render::TextureId loadTexture(const std::string&) override { return {}; }
  glm::ivec2 textureSize(render::TextureId) const override { return lastImageSize; }
  void destroyTexture(render::TextureId texture) override { live.erase(texture.value); }
  render::MaterialId createMaterial(const render::Material&) override { return {}; }
  void updateMaterial(render::MaterialId, const render::Material&) override {}
  glm::ivec2 measureText(const std::string&, render::FontStyle, int) override { return {}; }
  void render(const render::Frame&) override {}
  void renderAndCapture(const render::Frame&, const std::string&, int) override {}
  render::FrameStats lastFrameStats() const override { return {}; }
  glm::ivec2 screenSize() const override { return {800, 400}; }

  std::set<std::uint32_t> live;
  int created = 0;
  glm::ivec2 lastImageSize{0};
  std::uint32_t nextId = 1;
};

// Stands in for the window: it hands out the counting renderer and remembers which overlay
// providers are registered. The pointers are only stored and counted here, never called, so a test
// calls appendOverlay itself.
class RecordingVideoDisplay final : public VideoDisplay {
 public:
  render::Renderer* renderer() override { return &renderer_; }
  void addOverlayProvider(OverlayProvider* provider) override { providers.insert(provider); }
  void removeOverlayProvider(OverlayProvider* provider) override { providers.erase(provider); }
  TextureCountingRenderer renderer_;
  std::set<OverlayProvider*> providers;
};

class VideoScreenTest : public ::testing::Test {
 protected:
  // Runs once before the first test, so the encoding is paid for once and the tests share the
  // files. The random folder suffix keeps two runs on the same machine apart.
  static void SetUpTestSuite() {
    std::random_device seed;
    assets_ = fs::temp_directory_path() / ("ss_video_screen_" + std::to_string(seed()));
    fs::create_directories(assets_ / "video");
    fs::copy(fs::path(STEELSHIFT_FIXTURE_DIR) / "video" / "scenes", assets_ / "scenes");
    // The stream is not closed by hand: its destructor flushes the 4096 bytes when this function
    // returns, which is before a test opens the file.
    std::ofstream damaged(assets_ / "video" / "damaged.mp4", std::ios::binary);
    // A fixed seed gives the same bytes on every run, so a failure with the damaged file can be
    // repeated.
    std::mt19937 random(99);
    for (int i = 0; i < 4096; ++i) damaged.put(static_cast<char>(random() & 0xff));
#ifdef STEELSHIFT_FFMPEG_PROGRAM
    const fs::path video = assets_ / "video" / "splash.mp4";
    const std::string command = std::string("\"") + STEELSHIFT_FFMPEG_PROGRAM +
                                "\" -hide_banner -loglevel error -y"
                                " -f lavfi -i testsrc=size=160x120:rate=25:duration=2"
                                " -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2"
                                " -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest \"" +
                                video.string() + "\"";
    // Both conditions are needed: a zero exit status from the command and a file on disk. When the
    // program is not configured at all, the flag keeps its initial false.
    videoMade_ = std::system(command.c_str()) == 0 && fs::exists(video);
#endif
  }
  static void TearDownTestSuite() {
    // The error_code overload does not throw on a failed delete, so leftover files cannot fail the
    // suite.
    std::error_code ec;
    fs::remove_all(assets_, ec);
  }

  // Each test gets a world of its own. The video types are registered and the build list is read
  // before a test loads a scene that depends on them.
  VideoScreenTest() : t_(assets_) {
    registerVideoTypes(t_.world().registry());
    t_.world().scenes().loadBuildList();
  }

  void requireVideo() {
    if (!videoMade_) GTEST_SKIP() << "the ffmpeg program is needed to make the test video";
  }
  // Looked up afresh on each call because a scene change can remove the component, and a stored
  // pointer would then dangle. Null means there is no splash object or it has no video component,
  // and playToTheEnd uses that as a sign that the scene has changed.
  VideoScreen* screen() {
    GameObject* splash = t_.find("Splash");
    return splash ? splash->getComponent<VideoScreen>() : nullptr;
  }
  // Steps frames of the video's frame time until the splash ends (bounded), letting the
  // decoder catch up before each one so the run does not depend on machine speed.
  int playToTheEnd(int maxFrames = 200) {
    int frames = 0;
    // Ends when the splash is gone, when it reports that it has finished, or after maxFrames. The
    // default of 200 steps is 8 seconds, four times the video's length, so a stuck video ends in a
    // failed check and not in an endless loop.
    while (screen() && !screen()->finished() && frames < maxFrames) {
      screen()->waitForDecoder();
      t_.step(kFrameDt);
      ++frames;
    }
    return frames;
  }
  std::size_t errorLines() {
    std::size_t n = 0;
    for (const LogLine& line : t_.log().lines()) n += line.level == LogLevel::Error ? 1 : 0;
    return n;
  }

  static inline fs::path assets_;
  static inline bool videoMade_ = false;
  testing::TestWorld t_;
};

TEST_F(VideoScreenTest, HeadlessDecodesToTheEndThenLoadsTheNextSceneByNameOrIndex) {
  requireVideo();
  for (const char* scene : {"splash", "splash_by_index"}) {
    SCOPED_TRACE(scene);
    t_.loadScene(scene);
    ASSERT_NE(screen(), nullptr);
    // No VideoDisplay has been given to this world, so the screen has to run headless. The state
    // is read after one step, when a 50-picture video cannot be over yet.
    t_.step(kFrameDt);
    EXPECT_TRUE(screen()->headless());
    EXPECT_FALSE(screen()->finished());
    playToTheEnd();
    EXPECT_EQ(t_.world().scenes().activeSceneName(), "menu");
    EXPECT_NE(t_.find("MenuRoot"), nullptr);
    EXPECT_EQ(errorLines(), 0u);
  }
}

TEST_F(VideoScreenTest, PausedGameStillPlaysTheSplashAndKeepsItsTimeScale) {
  requireVideo();
  // With a time scale of 0 the scaled game time stands still, so the splash can reach its end only
  // if playback follows unscaled time.
  t_.world().setTimeScale(0.0f);
  t_.loadScene("splash");
  playToTheEnd();
  // playToTheEnd may return as soon as finished() is true, with the splash still loaded. This step
  // leaves room for the scene change.
  t_.step(kFrameDt);
  EXPECT_EQ(t_.world().scenes().activeSceneName(), "menu");
  EXPECT_FLOAT_EQ(t_.world().time().timeScale, 0.0f);
}

TEST_F(VideoScreenTest, MissingOrDamagedFileWritesTheErrorLineAndMovesOnAtOnce) {
  struct Case {
    const char* scene;
    const char* file;
  };
  for (const Case& c : {Case{"splash_missing", "not_there.mp4"}, Case{"splash_damaged", "damaged.mp4"}}) {
    SCOPED_TRACE(c.scene);
    // errorLines counts the whole log, so without this the second case would also count the first
    // one's line.
    t_.log().clear();
    t_.loadScene(c.scene);
    t_.step(kFrameDt);  // the first frame opens the file, fails and asks for the next scene
    EXPECT_EQ(t_.world().scenes().activeSceneName(), "menu");
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_TRUE(t_.log().containsFragment(c.file));
  }
}

TEST_F(VideoScreenTest, ShownVideoIsLetterboxedOverBlackAndReleasesItsTexturesAtTheEnd) {
  requireVideo();
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // the sound track needs a device; the dummy one takes it
  // The world takes ownership on the next line; the raw pointer stays usable for the checks
  // because the world outlives the test body. The display goes in before the scene loads, so it is
  // there when the splash needs it.
  auto* display = new RecordingVideoDisplay;
  t_.world().ownService<VideoDisplay>(std::unique_ptr<VideoDisplay>(display));
  t_.loadScene("splash");
  for (int i = 0; i < 10; ++i) {
    screen()->waitForDecoder();
    t_.step(kFrameDt);
  }
  // Valid only while the splash scene is loaded, so it is not touched after playToTheEnd below.
  VideoScreen* playing = screen();
  ASSERT_FALSE(playing->headless());
  ASSERT_EQ(display->providers.count(playing), 1u);
  EXPECT_EQ(playing->overlayOrder(), 200);
  EXPECT_EQ(display->renderer_.lastImageSize, glm::ivec2(160, 120));
  EXPECT_EQ(display->renderer_.live.size(), 1u);  // each new picture replaces the last

  std::vector<render::OverlayCommand> overlay;
  playing->appendOverlay(t_.world(), {800, 400}, overlay);
  ASSERT_EQ(overlay.size(), 2u);
  const auto& background = std::get<render::OverlayQuad>(overlay[0]);
  EXPECT_EQ(background.color, glm::vec4(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(background.rect.width, 800.0f);
  EXPECT_FLOAT_EQ(background.rect.height, 400.0f);
  const auto& picture = std::get<render::OverlayQuad>(overlay[1]);
  EXPECT_TRUE(picture.texture.valid());
  // The scale is the smaller of 800/160 = 5 and 400/120 = 3.33. That gives a height of 400, a
  // width of 160 * 3.33 = 533.3 and a left edge of (800 - 533.3) / 2 = 133.3. The tolerance of one
  // pixel allows for rounding.
  EXPECT_NEAR(picture.rect.height, 400.0f, 1.0f);  // 4:3 in 2:1: bars at the sides
  EXPECT_NEAR(picture.rect.width, 533.0f, 1.0f);
  EXPECT_NEAR(picture.rect.x, 133.0f, 1.0f);

  const int frames = playToTheEnd();
  // About 40 of the 50 pictures remain, and the bound of 35 leaves some slack.
  EXPECT_GE(frames, 35);  // 2 s of video at 25 fps, 10 frames already played
  EXPECT_TRUE(display->providers.empty());
  EXPECT_TRUE(display->renderer_.live.empty());
  EXPECT_GT(display->renderer_.created, 40);
  t_.step(kFrameDt);
  EXPECT_EQ(t_.world().scenes().activeSceneName(), "menu");
}

}  // namespace
}  // namespace ss
