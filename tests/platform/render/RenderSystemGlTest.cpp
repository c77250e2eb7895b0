// The render system drawing real scenes with the GL renderer (run under xvfb-run).

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Window.h"
#include "tests/platform/render/RenderSystemTestSupport.h"
#include "tests/support/TestWorld.h"

namespace ss {
namespace {

using render::testing::dominantChannel;
using render::testing::luminance;
using render::testing::near;
using render::testing::project;
using render::testing::Rgb;
using render::testing::sample;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

/// A solid rectangle of the overlay, at a fixed pixel place, for checking overlay order and scale.
class RectangleOverlay : public OverlayProvider {
 public:
  RectangleOverlay(render::PixelRect rect, glm::vec4 color, int order) : rect_(rect), color_(color), order_(order) {}
  void appendOverlay(World&, glm::ivec2, std::vector<render::OverlayCommand>& out) override {
    render::OverlayQuad quad;
    quad.rect = rect_;
    quad.color = color_;
    out.push_back(quad);
  }
  int overlayOrder() const override { return order_; }

 private:
  render::PixelRect rect_;
  glm::vec4 color_;
  int order_;
};

/// A world over the render fixtures with a GL render system in a small window.
class RenderSystemGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    world_ = std::make_unique<testing::TestWorld>(std::filesystem::path(STEELSHIFT_FIXTURE_DIR) / "render");
    registerRenderTypes(world_->world().registry());
    render::WindowSettings settings;
    settings.title = "render system test";
    settings.width = kWidth;
    settings.height = kHeight;
    settings.resizable = false;
    settings.vsync = false;
    auto window = std::make_unique<render::Window>(settings);
    render::GlRendererSettings rendererSettings;
    rendererSettings.shadowMapSize = 1024;
    auto renderer = std::make_unique<render::GlRenderer>(*window, rendererSettings);
    render_ = world_->world().addSystem(
        std::make_unique<RenderSystem>(world_->world(), std::move(window), std::move(renderer)));
  }

  /// Runs one frame that saves a screenshot at `scale` and reads it back from the file.
  render::ImageRgba screenshot(int scale) {
    const auto path = world_->dataDir() / ("shot" + std::to_string(shots_++) + ".png");
    render_->requestScreenshot(path.string(), scale);
    world_->step(1.0f / 60.0f);
    EXPECT_TRUE(render_->screenshotDone());
    EXPECT_EQ(render_->screenshotError(), "");
    return render::loadImageFile(path.string());
  }

  std::unique_ptr<testing::TestWorld> world_;
  RenderSystem* render_ = nullptr;
  int shots_ = 0;
};

TEST_F(RenderSystemGlTest, FixtureSceneShowsItsBoxesGroundSkyAndShadowAtOneAndTwoTimesThePixels) {
  world_->loadScene("fixture");
  RectangleOverlay lower({10, 10, 40, 30}, {1, 0, 1, 1}, 0);
  RectangleOverlay upper({30, 10, 40, 30}, {1, 1, 0, 1}, 100);
  render_->addOverlayProvider(&upper);  // added first, drawn last: order decides, not addition
  render_->addOverlayProvider(&lower);

  for (int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const render::ImageRgba image = screenshot(scale);
    ASSERT_EQ(image.width, kWidth * scale);
    ASSERT_EQ(image.height, kHeight * scale);
    ASSERT_EQ(render_->lastFrame().cameras.size(), 1u);
    const render::Camera& camera = render_->lastFrame().cameras.front();
    const glm::ivec2 size{image.width, image.height};

    const glm::vec3 boxTops[3] = {{-2.5f, 1.5f, 0.2f}, {0.0f, 1.5f, 0.2f}, {2.5f, 1.5f, 0.2f}};
    const glm::vec3 boxFronts[3] = {{-2.5f, 0.75f, 0.75f}, {0.0f, 0.75f, 0.75f}, {2.5f, 0.75f, 0.75f}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(dominantChannel(sample(image, project(camera, boxTops[i], size))), i) << "top of box " << i;
      EXPECT_EQ(dominantChannel(sample(image, project(camera, boxFronts[i], size))), i) << "front of box " << i;
    }

    // Open ground is lit grey; ground beside the blue box, away from the sun (which shines
    // toward +X), lies in its shadow and is clearly darker.
    const Rgb openGround = sample(image, project(camera, {-1.2f, 0.0f, 3.0f}, size));
    EXPECT_TRUE(near(openGround, {openGround.r, openGround.r, openGround.r}, 0.05f)) << openGround;
    EXPECT_GT(luminance(openGround), 0.5f) << openGround;
    const Rgb shadowed = sample(image, project(camera, {3.8f, 0.0f, 0.0f}, size));
    EXPECT_LT(luminance(shadowed), luminance(openGround) - 0.2f) << shadowed << " vs " << openGround;

    // The top rows show the sky between its horizon and top colours: blue above red.
    const Rgb sky = sample(image, {static_cast<float>(size.x) * 0.8f, 3.0f * static_cast<float>(scale)});
    EXPECT_GT(sky.b, sky.r + 0.1f) << sky;

    // Overlay in screen pixels, scaled with the picture; the higher order draws on top.
    const float s = static_cast<float>(scale);
    EXPECT_TRUE(near(sample(image, glm::vec2(18, 25) * s), {1, 0, 1}, 0.05f));
    EXPECT_TRUE(near(sample(image, glm::vec2(40, 25) * s), {1, 1, 0}, 0.05f));
  }
}

TEST_F(RenderSystemGlTest, ThreeHundredBuildingsOfOneColourCostAHandfulOfDrawCalls) {
  World& world = world_->world();
  // Shadows reach past the farthest building, so every one is drawn into the sun's map too.
  world.setSceneSettings(nlohmann::json::parse(R"({"render": {"sun": {"shadowDistance": 250}}})"));
  for (int i = 0; i < 300; ++i) {
    GameObject* building = world.createObject("Building" + std::to_string(i));
    const float height = 4.0f + static_cast<float>((i * 37) % 23);
    building->transform().setLocalPosition(
        {static_cast<float>(i % 20) * 9.0f - 90.0f, height * 0.5f, static_cast<float>(i / 20) * 9.0f - 80.0f});
    building->transform().setLocalScale({6.0f, height, 6.0f});
    building->addComponent<MeshRenderer>()->color = {0.5f, 0.5f, 0.6f, 1.0f};
  }
  GameObject* ground = world.createObject("Ground");
  ground->transform().setLocalScale({300.0f, 1.0f, 300.0f});
  auto* groundMesh = ground->addComponent<MeshRenderer>();
  groundMesh->mesh = "plane";
  groundMesh->color = {0.3f, 0.3f, 0.32f, 1.0f};
  world.createObject("Sun")->addComponent<Light>();
  GameObject* eye = world.createObject("Camera");
  eye->transform().setLocalPosition({0, 35, 70});
  eye->transform().lookAt({0, 0, 0});
  eye->addComponent<Camera>();

  world_->step(1.0f / 60.0f);

  EXPECT_EQ(render_->lastFrame().items.size(), 301u);
  EXPECT_EQ(render_->resources().materialCount(), 2u);
  EXPECT_EQ(render_->resources().meshCount(), 2u);
  const render::FrameStats stats = render_->lastFrameStats();
  // Shadow pass and colour pass, each one instanced call per (mesh, material), plus the sky.
  EXPECT_LE(stats.drawCalls, 8u);
  EXPECT_GE(stats.triangles, 300u * 12u);
}

TEST_F(RenderSystemGlTest, AScreenshotToAnUnwritablePlaceIsReportedAndTheFrameStillDraws) {
  world_->loadScene("fixture");
  render_->requestScreenshot("/nonexistent-folder/shot.png", 1);
  world_->step(1.0f / 60.0f);
  EXPECT_TRUE(render_->screenshotDone());
  EXPECT_NE(render_->screenshotError(), "");
  EXPECT_GT(render_->lastFrameStats().drawCalls, 0u);
}

}  // namespace
}  // namespace ss
