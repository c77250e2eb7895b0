#include "platform/render/GlRenderer.h"
#include "platform/render/Image.h"
#include "platform/render/MeshGenerators.h"
#include "platform/render/ObjLoader.h"
#include "platform/render/Window.h"
#include "tests/platform/render/RenderSystemTestSupport.h"
#include "tests/support/TempDir.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace ss::render {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

using testing::Rgb;

/// Mean colour (0..1) of the 5x5 block centred on (x, y), clamped to the picture.
Rgb sample(const ImageRgba& image, float fx, float fy) { return testing::sample(image, glm::vec2(fx, fy)); }

using testing::dominantChannel;
using testing::near;

/// Pixel (from the top-left) where a world point lands through `camera` on a size.x by size.y picture.
glm::vec2 project(const Camera& camera, const glm::vec3& world, glm::ivec2 size = {kWidth, kHeight}) {
  const glm::vec4 clip = camera.projectionMatrix(static_cast<float>(size.x) / static_cast<float>(size.y)) *
                         camera.view * glm::vec4(world, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(size.x), (0.5f - ndc.y * 0.5f) * static_cast<float>(size.y)};
}

/// A window and a GL renderer, for tests run with a display (xvfb-run provides one).
class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    WindowSettings settings;
    settings.title = "render test";
    settings.width = kWidth;
    settings.height = kHeight;
    settings.resizable = false;
    settings.vsync = false;
    window_ = std::make_unique<Window>(settings);
    GlRendererSettings rendererSettings;
    rendererSettings.shadowMapSize = 1024;
    renderer_ = std::make_unique<GlRenderer>(*window_, rendererSettings);
    temp_ = std::make_unique<ss::testing::TempDir>("ss_render_gl");
    dir_ = temp_->path();
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    temp_.reset();
  }

  ImageRgba capture(const Frame& frame, int scale = 1) {
    const std::string path = (dir_ / ("frame" + std::to_string(captures_++) + ".png")).string();
    renderer_->renderAndCapture(frame, path, scale);
    return loadImageFile(path);  // read back through SDL2_image, like any other picture
  }

  MaterialId colour(const glm::vec3& c) {
    Material m;
    m.baseColor = glm::vec4(c, 1.0f);
    return renderer_->createMaterial(m);
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<ss::testing::TempDir> temp_;
  std::filesystem::path dir_;
  int captures_ = 0;
};

/// Ground, red/green/blue boxes, a sun with shadows, a perspective camera, and an overlay with
/// a text line, an image at horizontal fill 0.5, a radial fill and a labelled button.
struct FixtureScene {
  Frame frame;
  Camera camera;
  glm::vec3 boxCentres[3] = {{-2.5f, 0.75f, 0.0f}, {0.0f, 0.75f, 0.0f}, {2.5f, 0.75f, 0.0f}};
  PixelRect textBox{};
  PixelRect fillImage{200, 10, 100, 40};
  PixelRect radialImage{250, 170, 60, 60};
  PixelRect button{20, 185, 120, 40};
};

FixtureScene buildFixture(Renderer& renderer) {
  FixtureScene scene;
  Frame& frame = scene.frame;
  scene.camera.fovDegrees = 50.0f;
  scene.camera.view = glm::lookAt(glm::vec3(0, 4, 9), glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0));
  frame.cameras.push_back(scene.camera);
  frame.environment.sun.direction = {0.6f, -1.0f, -0.5f};
  frame.environment.sun.color = glm::vec3(0.9f);
  frame.environment.sun.shadowDistance = 15.0f;
  frame.environment.ambient = glm::vec3(0.3f);

  Material ground;
  ground.baseColor = {0.7f, 0.7f, 0.7f, 1.0f};
  frame.items.push_back({renderer.createMesh(makePlane(40, 40)), renderer.createMaterial(ground), glm::mat4(1.0f)});
  const MeshId box = renderer.createMesh(makeBox(glm::vec3(1.5f)));
  const glm::vec3 colours[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    Material m;
    m.baseColor = glm::vec4(colours[i], 1.0f);
    frame.items.push_back({box, renderer.createMaterial(m), glm::translate(glm::mat4(1.0f), scene.boxCentres[i])});
  }

  OverlayText text;
  text.text = "SCORE 100";
  text.style = FontStyle::Bold;
  text.pixelSize = 24;
  text.color = {1, 1, 0, 1};
  text.position = {10, 10};
  const glm::ivec2 textSize = renderer.measureText(text.text, text.style, text.pixelSize);
  scene.textBox = {10, 10, static_cast<float>(textSize.x), static_cast<float>(textSize.y)};
  frame.overlay.push_back(OverlayQuad{{5, 5, textSize.x + 10.0f, textSize.y + 10.0f}, {0, 0, 0, 1}});
  frame.overlay.push_back(text);

  ImageRgba magenta{4, 4, {}};
  for (int i = 0; i < 16; ++i) magenta.pixels.insert(magenta.pixels.end(), {255, 0, 255, 255});
  const TextureId picture = renderer.createTexture(magenta);
  frame.overlay.push_back(OverlayQuad{{190, 5, 120, 50}, {0, 0, 0, 1}});
  OverlayQuad fill{scene.fillImage, {1, 1, 1, 1}, picture};
  fill.fillMode = FillMode::Horizontal;
  fill.fill = 0.5f;
  frame.overlay.push_back(fill);

  frame.overlay.push_back(OverlayQuad{{245, 165, 70, 70}, {0, 0, 0, 1}});
  OverlayQuad radial{scene.radialImage, {0, 1, 0, 1}};
  radial.fillMode = FillMode::Radial360;
  radial.fill = 0.25f;
  frame.overlay.push_back(radial);

  frame.overlay.push_back(OverlayQuad{scene.button, {0.1f, 0.4f, 0.9f, 1.0f}});
  OverlayText label;
  label.text = "PLAY";
  label.pixelSize = 20;
  label.align = TextAlign::Center;
  label.position = {scene.button.x + scene.button.width / 2, scene.button.y + 8};
  frame.overlay.push_back(label);
  return scene;
}

void expectFixtureColours(const FixtureScene& scene, const ImageRgba& image, float scale) {
  const glm::ivec2 size{image.width, image.height};
  // Front faces of the boxes, in the middle of each face.
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 p = project(scene.camera, scene.boxCentres[i] + glm::vec3(0, 0, 0.75f), size);
    const Rgb c = sample(image, p.x, p.y);
    EXPECT_EQ(dominantChannel(c), i) << "box " << i << " at " << p.x << "," << p.y << " is " << c;
  }
  // Lit grey ground in front of the boxes, sky gradient above the horizon.
  const glm::vec2 groundPixel = project(scene.camera, {-1.25f, 0, 3}, size);
  const Rgb ground = sample(image, groundPixel.x, groundPixel.y);
  EXPECT_EQ(dominantChannel(ground), -1) << ground;
  EXPECT_GT(ground.luminance(), 0.45f) << ground;
  const Rgb sky = sample(image, 172 * scale, 8 * scale);
  EXPECT_GT(sky.b, sky.r) << sky;

  // Yellow text on its black panel.
  int yellow = 0;
  for (int y = static_cast<int>(scene.textBox.y * scale);
       y < static_cast<int>((scene.textBox.y + scene.textBox.height) * scale); ++y) {
    for (int x = static_cast<int>(scene.textBox.x * scale);
         x < static_cast<int>((scene.textBox.x + scene.textBox.width) * scale); ++x) {
      const std::uint8_t* p = image.at(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] < 80) ++yellow;
    }
  }
  EXPECT_GT(yellow, static_cast<int>(30 * scale * scale));

  // Horizontal fill 0.5: left half shows the picture, right half the black panel behind it.
  const PixelRect& f = scene.fillImage;
  EXPECT_TRUE(near(sample(image, (f.x + f.width * 0.25f) * scale, (f.y + f.height * 0.5f) * scale), {1, 0, 1}, 0.05f));
  EXPECT_TRUE(near(sample(image, (f.x + f.width * 0.45f) * scale, (f.y + f.height * 0.5f) * scale), {1, 0, 1}, 0.05f));
  EXPECT_TRUE(near(sample(image, (f.x + f.width * 0.55f) * scale, (f.y + f.height * 0.5f) * scale), {0, 0, 0}, 0.05f));
  EXPECT_TRUE(near(sample(image, (f.x + f.width * 0.9f) * scale, (f.y + f.height * 0.5f) * scale), {0, 0, 0}, 0.05f));

  // Radial fill 0.25 clockwise from 12 o'clock: only the top-right quarter.
  const PixelRect& r = scene.radialImage;
  auto radialAt = [&](float u, float v) {
    return sample(image, (r.x + r.width * u) * scale, (r.y + r.height * v) * scale);
  };
  EXPECT_TRUE(near(radialAt(0.75f, 0.25f), {0, 1, 0}, 0.05f)) << radialAt(0.75f, 0.25f);
  EXPECT_TRUE(near(radialAt(0.25f, 0.25f), {0, 0, 0}, 0.05f)) << radialAt(0.25f, 0.25f);
  EXPECT_TRUE(near(radialAt(0.75f, 0.75f), {0, 0, 0}, 0.05f)) << radialAt(0.75f, 0.75f);

  // The button keeps its colour away from its label.
  const PixelRect& b = scene.button;
  EXPECT_TRUE(near(sample(image, (b.x + 6) * scale, (b.y + b.height * 0.5f) * scale), {0.1f, 0.4f, 0.9f}, 0.04f));
}

TEST_F(GlRendererTest, FixtureSceneRendersExpectedColours) {
  const FixtureScene scene = buildFixture(*renderer_);
  const ImageRgba image = capture(scene.frame);
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  expectFixtureColours(scene, image, 1.0f);
}

TEST_F(GlRendererTest, CaptureAtTwiceTheSizeRendersTheSameFrameLarger) {
  const FixtureScene scene = buildFixture(*renderer_);
  const ImageRgba image = capture(scene.frame, 2);
  ASSERT_EQ(image.width, 2 * kWidth);
  ASSERT_EQ(image.height, 2 * kHeight);
  expectFixtureColours(scene, image, 2.0f);
  EXPECT_THROW(renderer_->renderAndCapture(scene.frame, (dir_ / "x.png").string(), 3), std::invalid_argument);
}

TEST_F(GlRendererTest, ShadowBesideABoxIsDarkerThanLitGround) {
  FixtureScene scene = buildFixture(*renderer_);
  scene.frame.overlay.clear();
  // The sun travels toward +X and -Z, so the green box shades the ground right of and behind it.
  const glm::vec2 shadowPixel = project(scene.camera, {1.15f, 0, -0.4f});
  const glm::vec2 litPixel = project(scene.camera, {-1.25f, 0, 3});
  const ImageRgba shadowed = capture(scene.frame);
  const Rgb inShadow = sample(shadowed, shadowPixel.x, shadowPixel.y);
  const Rgb lit = sample(shadowed, litPixel.x, litPixel.y);
  EXPECT_LT(inShadow.luminance(), 0.7f * lit.luminance()) << "shadow " << inShadow << " lit " << lit;

  // The darkening comes from the shadow map: with shadows off the same spot is as bright as lit ground.
  scene.frame.environment.sun.castShadows = false;
  const Rgb unshadowed = sample(capture(scene.frame), shadowPixel.x, shadowPixel.y);
  EXPECT_NEAR(unshadowed.luminance(), lit.luminance(), 0.05f);
}

// The sun's map gets its storage after the first screen, or at once when that screen casts
// shadows: the first frame with shadows (above, on a fresh renderer) already has them. The
// mesh programs build after the first screen too, or before the first frame with meshes.
TEST_F(GlRendererTest, TheSunsMapAndTheMeshProgramsAreReadyByTheSecondFrameOrTheFirstThatNeedsThem) {
  EXPECT_FALSE(renderer_->meshProgramsBuilt()) << "making the renderer does not wait for the mesh programs";
  FixtureScene scene = buildFixture(*renderer_);
  scene.frame.environment.sun.castShadows = false;
  const ImageRgba first = capture(scene.frame);
  EXPECT_FALSE(renderer_->shadowMapSized()) << "a first screen without shadows does not wait for the map";
  EXPECT_TRUE(renderer_->meshProgramsBuilt()) << "a first screen with meshes builds their programs before drawing";
  const ImageRgba second = capture(scene.frame);
  EXPECT_TRUE(renderer_->shadowMapSized()) << "the second frame sizes it, before a level can need it";
  const glm::vec2 box = project(scene.camera, scene.boxCentres[1]);
  EXPECT_TRUE(near(sample(first, box.x, box.y), sample(second, box.x, box.y), 0.02f))
      << "the first frame draws its meshes as every later one";

  auto fresh = std::make_unique<GlRenderer>(*window_, GlRendererSettings{.shadowMapSize = 1024});
  FixtureScene shadowed = buildFixture(*fresh);
  Frame menu = shadowed.frame;  // the same sun and camera over no meshes, as a menu draws
  menu.items.clear();
  fresh->render(menu);
  EXPECT_FALSE(fresh->shadowMapSized()) << "a first screen with no meshes casts nothing and does not wait for the map";
  EXPECT_FALSE(fresh->meshProgramsBuilt()) << "a first screen with no meshes does not wait for their programs";
  fresh->render(menu);
  EXPECT_TRUE(fresh->meshProgramsBuilt()) << "the second frame builds them, before a level can draw";
  EXPECT_TRUE(fresh->shadowMapSized());
}

TEST_F(GlRendererTest, ThreeHundredBoxesOfOneMaterialAreDrawnInAFewCalls) {
  Frame frame;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 60, 80), glm::vec3(0), glm::vec3(0, 1, 0));
  frame.cameras.push_back(camera);
  frame.environment.sun.shadowDistance = 120.0f;  // every box inside the shadow map's box
  const MeshId box = renderer_->createMesh(makeBox());
  const MaterialId concrete = colour({0.6f, 0.6f, 0.6f});
  for (int i = 0; i < 300; ++i) {
    const glm::vec3 at(static_cast<float>(i % 20) * 4.0f - 40.0f, 2.0f, static_cast<float>(i / 20) * 4.0f - 30.0f);
    frame.items.push_back({box, concrete, glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(2, 4, 2))});
  }
  renderer_->render(frame);
  const FrameStats stats = renderer_->lastFrameStats();
  // Sky, one shadow batch per cascade, one colour batch. Every box casts into the far cascade
  // (the whole view); only the nearer ones also into the near cascade.
  EXPECT_LE(stats.drawCalls, 4u);
  EXPECT_GT(stats.triangles, 300u * 12u * 2u + 1u);
  EXPECT_LT(stats.triangles, 300u * 12u * 3u + 1u);

  frame.environment.sun.castShadows = false;
  renderer_->render(frame);
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u);
  EXPECT_EQ(renderer_->lastFrameStats().triangles, 300u * 12u + 1u);
}

TEST_F(GlRendererTest, MaterialsThatDifferOnlyInColourShareABatchAndKeepTheirColours) {
  Frame frame;
  frame.environment.sun.castShadows = false;
  frame.environment.ambient = glm::vec3(1.0f);
  frame.environment.sun.color = glm::vec3(0.0f);
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
  frame.cameras.push_back(camera);
  const MeshId box = renderer_->createMesh(makeBox());
  const glm::vec3 colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const glm::vec3 places[] = {{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}};
  for (int i = 0; i < 3; ++i)
    frame.items.push_back(
        {box, colour(colours[i]), glm::scale(glm::translate(glm::mat4(1.0f), places[i]), glm::vec3(2))});
  Material glowing;
  glowing.baseColor = {1, 0, 0, 1};
  glowing.emissive = {0.5f, 0, 0};
  frame.items.push_back({box, renderer_->createMaterial(glowing), glm::translate(glm::mat4(1.0f), glm::vec3(0, 3, 0))});

  const ImageRgba image = capture(frame);
  // Sky, one batch for the three plain boxes, one for the emissive one.
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3u);
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 p = project(camera, places[i]);
    const Rgb c = sample(image, p.x, p.y);
    EXPECT_EQ(dominantChannel(c), i) << "box " << i << " is " << c;
  }
}

TEST_F(GlRendererTest, SmallMeshesOfOneLookDrawInOneCallAndLookAsTheyWouldEachOnTheirOwn) {
  // A box, a cylinder and a sphere of one look but their colours, turned and stretched, lit
  // from the side and shadowed onto a ground plane: one merged draw per pass, whatever the mesh.
  Frame frame;
  frame.environment.sun.direction = {0.7f, -1.0f, -0.3f};
  frame.environment.sun.shadowDistance = 20.0f;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 4, 10), glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0));
  frame.cameras.push_back(camera);
  const MeshId meshes[] = {renderer_->createMesh(makeBox()), renderer_->createMesh(makeCylinder()),
                           renderer_->createMesh(makeSphere())};
  const glm::vec3 colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.9f, 0.9f, 0.3f}};
  const glm::vec3 places[] = {{-3, 1, 0}, {0, 1, 0}, {3, 1, 0}, {-1.5f, 0.6f, 3}};
  // The fourth is the box again, mirrored: its normals must turn the same on both paths.
  for (int i = 0; i < 4; ++i) {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), places[i]);
    model = glm::rotate(model, 0.6f + static_cast<float>(i), glm::normalize(glm::vec3(1, 2, 0.5f)));
    model = glm::scale(model, i < 3 ? glm::vec3(1.2f, 2.0f, 0.8f) : glm::vec3(-0.8f, 0.6f, 0.5f));
    frame.items.push_back({meshes[i % 3], colour(colours[i]), model});
  }
  frame.items.push_back({renderer_->createMesh(makePlane(30, 30)), colour({0.8f, 0.8f, 0.8f}), glm::mat4(1.0f)});
  const ImageRgba merged = capture(frame);
  // Sky, then one call for the shadow casters of each cascade and one for the view.
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 4u);

  // The same scene with every mesh too large to merge (unused vertices appended): drawn
  // instanced, one call per mesh and pass, and the picture is the same.
  Frame alone = frame;
  for (DrawItem& item : alone.items) {
    MeshData data;
    if (item.mesh == meshes[0]) data = makeBox();
    if (item.mesh == meshes[1]) data = makeCylinder();
    if (item.mesh == meshes[2]) data = makeSphere();
    if (data.vertices.empty()) data = makePlane(30, 30);
    data.vertices.resize(4096, data.vertices.front());
    item.mesh = renderer_->createMesh(data);
  }
  const ImageRgba instanced = capture(alone);
  // Five meshes (the box twice): the sky, the view's five, the far cascade's five, and the near
  // cascade's for those within its box.
  EXPECT_GT(renderer_->lastFrameStats().drawCalls, 1u + 5u + 5u);
  EXPECT_LE(renderer_->lastFrameStats().drawCalls, 1u + 5u + 5u + 5u);
  ASSERT_EQ(merged.pixels.size(), instanced.pixels.size());
  int differing = 0;
  for (std::size_t i = 0; i < merged.pixels.size(); ++i)
    differing += std::abs(static_cast<int>(merged.pixels[i]) - static_cast<int>(instanced.pixels[i])) > 8;
  EXPECT_LT(differing, static_cast<int>(merged.pixels.size() / 500)) << "channels that differ";
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 p = project(camera, places[i]);
    EXPECT_EQ(dominantChannel(sample(merged, p.x, p.y)), i) << "shape " << i << " keeps its colour";
  }
}

TEST_F(GlRendererTest, WhatNoPassCanSeeIsNotDrawn) {
  // A camera at the origin looking down -Z with linear fog full at 100 m; one box of 2 m
  // (12 triangles) at each place.
  Frame frame;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 2, 0), glm::vec3(0, 2, -1), glm::vec3(0, 1, 0));
  camera.farClip = 1000.0f;
  frame.cameras.push_back(camera);
  frame.environment.fog.mode = FogMode::Linear;
  frame.environment.fog.start = 20.0f;
  frame.environment.fog.end = 100.0f;
  frame.environment.sun.shadowDistance = 30.0f;
  const MeshId box = renderer_->createMesh(makeBox());
  const MaterialId concrete = colour({0.6f, 0.6f, 0.6f});
  auto at = [&](glm::vec3 p) { frame.items.push_back({box, concrete, glm::translate(glm::mat4(1.0f), p)}); };
  struct Case {
    const char* what;
    glm::vec3 position;
    std::uint64_t cameraTriangles;  // drawn by the camera pass
  };
  const Case cases[] = {
      {"in front, near", {0, 1, -10}, 12},
      {"in front, in the fog but not yet full", {0, 1, -90}, 12},
      {"straddling the fog's end", {0, 1, -100.5f}, 12},
      {"beyond full fog", {0, 1, -130}, 0},
      {"behind the camera", {0, 1, 20}, 0},
      {"far to the side", {200, 1, -10}, 0},
      {"off centre to the left, still in view", {-4.0f, 1, -10}, 12},
  };
  frame.environment.sun.castShadows = false;
  for (const Case& c : cases) {
    frame.items.clear();
    at(c.position);
    renderer_->render(frame);
    EXPECT_EQ(renderer_->lastFrameStats().triangles, c.cameraTriangles + 1u) << c.what;  // + the sky
  }
  // Shadow casters: only those inside the light's box around the view go into the map.
  frame.environment.sun.castShadows = true;
  frame.items.clear();
  at({0, 1, -10});  // seen and inside both cascades' boxes (the near one reaches 9 m and a bit)
  at({0, 1, -90});  // seen, but outside the 30 m shadow box
  renderer_->render(frame);
  EXPECT_EQ(renderer_->lastFrameStats().triangles, 2u * 12u + 2u * 12u + 1u);
}

TEST_F(GlRendererTest, TheSunsMapCoversWhatTheCameraSeesOutToTheShadowDistance) {
  // A street-level camera looking down -Z, shadows out to 30 m, the sun high and from behind
  // the camera's right. A 2 m box (12 triangles) at each place: the shadow pass draws it
  // only where its shadow can fall inside the view's first 30 m, into the far cascade (the
  // whole view), and near the camera into the near cascade too.
  Frame frame;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 2, 0), glm::vec3(0, 2, -1), glm::vec3(0, 1, 0));
  frame.cameras.push_back(camera);
  frame.environment.sun.direction = {-0.3f, -1.0f, -0.4f};
  frame.environment.sun.shadowDistance = 30.0f;
  const MeshId box = renderer_->createMesh(makeBox(glm::vec3(2.0f)));
  const MaterialId concrete = colour({0.6f, 0.6f, 0.6f});
  struct Case {
    const char* what;
    glm::vec3 position;
    std::uint64_t casterTriangles;
    std::uint64_t cameraTriangles;
  };
  const Case cases[] = {
      {"ahead, near: in both cascades", {0, 1, -8}, 24, 12},
      {"ahead, just within the shadow distance", {0, 1, -27}, 12, 12},
      {"to the left of the view, within the distance", {-10, 1, -18}, 12, 12},
      {"far ahead, past the shadow distance", {0, 1, -150}, 0, 12},
      {"behind the camera", {0, 1, 12}, 0, 0},
      {"behind the camera and to the left", {-20, 1, 15}, 0, 0},
  };
  for (const Case& c : cases) {
    frame.items = {{box, concrete, glm::translate(glm::mat4(1.0f), c.position)}};
    renderer_->render(frame);
    EXPECT_EQ(renderer_->lastFrameStats().triangles, c.casterTriangles + c.cameraTriangles + 1u) << c.what;
  }

  // Where the player looks the shadows still fall: a tall box 20 m ahead darkens the ground
  // beside it, and a map seen from above (orthographic) draws the same ground unshadowed.
  frame.items = {{renderer_->createMesh(makePlane(200, 200)), colour({0.8f, 0.8f, 0.8f}), glm::mat4(1.0f)},
                 {box, concrete, glm::scale(glm::translate(glm::mat4(1.0f), {0, 3, -20}), glm::vec3(1, 3, 3))}};
  frame.environment.sun.direction = {1.0f, -1.0f, 0.0f};  // the shadow runs 6 m to the right
  const glm::vec2 shade = project(camera, {4, 0, -20});
  const glm::vec2 open = project(camera, {-4, 0, -20});
  const ImageRgba view = capture(frame);
  EXPECT_LT(sample(view, shade.x, shade.y).luminance(), 0.7f * sample(view, open.x, open.y).luminance());
  Camera map;
  map.projection = Projection::Orthographic;
  map.orthographicSize = 20.0f;
  map.view = glm::lookAt(glm::vec3(0, 50, -20), glm::vec3(0, 0, -20), glm::vec3(0, 0, -1));
  frame.cameras = {map};
  const ImageRgba above = capture(frame);
  const glm::vec2 mapShade = project(map, {4, 0, -20});
  const glm::vec2 mapOpen = project(map, {-4, 0, -20});
  EXPECT_NEAR(sample(above, mapShade.x, mapShade.y).luminance(), sample(above, mapOpen.x, mapOpen.y).luminance(),
              0.02f);
}

TEST_F(GlRendererTest, AShadowRunningAwayFromTheCameraStaysDarkAcrossBothShadowCascades) {
  // A wall 6 m tall along the left of the street from 3 m to 29 m ahead (looked at from 9 to 25 m), the sun from the
  // left: its shadow lies 6 m wide on the ground to its right all the way, first in the near
  // cascade, then in the far one. Every pixel along the shadow's middle is dark (no lit seam
  // where the cascades meet), as dark near as far, and the ground past the shadow is lit.
  Frame frame;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 2, 0), glm::vec3(0, 2, -1), glm::vec3(0, 1, 0));
  frame.cameras.push_back(camera);
  frame.environment.sun.direction = {1.0f, -1.0f, 0.0f};
  frame.environment.sun.shadowDistance = 30.0f;
  frame.items = {{renderer_->createMesh(makePlane(200, 200)), colour({0.8f, 0.8f, 0.8f}), glm::mat4(1.0f)},
                 {renderer_->createMesh(makeBox()), colour({0.6f, 0.6f, 0.6f}),
                  glm::scale(glm::translate(glm::mat4(1.0f), {-3, 3, -16}), glm::vec3(1, 6, 26))}};
  const ImageRgba view = capture(frame);
  float darkest = 1.0f, brightestShadow = 0.0f, dimmestLit = 1.0f;
  for (float z = -9.0f; z > -25.0f; z -= 0.02f) {
    const glm::vec2 shade = project(camera, {0.5f, 0, z});
    const glm::vec2 open = project(camera, {6, 0, z});
    const float inShadow = sample(view, shade.x, shade.y).luminance();
    darkest = std::min(darkest, inShadow);
    brightestShadow = std::max(brightestShadow, inShadow);
    dimmestLit = std::min(dimmestLit, sample(view, open.x, open.y).luminance());
  }
  EXPECT_LT(brightestShadow, 0.7f * dimmestLit) << "the shadow's lightest pixel against lit ground";
  EXPECT_LT(brightestShadow - darkest, 0.05f) << "one shade of shadow from near to far";
}

TEST_F(GlRendererTest, ACoarserMeshTakesOverWhereTheDetailItLeavesOutWouldBeUnderTwoPixels) {
  // A sphere whose coarser mesh is a box, leaving out 5 cm of detail. The 240 pixel tall view
  // (60 degrees) shows a metre as 208 pixels one metre away: 5 cm are two pixels at about 5 m.
  Frame frame;
  frame.environment.sun.castShadows = false;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  frame.cameras.push_back(camera);
  const MeshData sphereData = makeSphere();
  const MeshId sphere = renderer_->createMesh(sphereData);
  const MeshId box = renderer_->createMesh(makeBox());
  renderer_->setCoarserMesh(sphere, box, 0.05f);
  const MaterialId grey = colour({0.6f, 0.6f, 0.6f});
  const std::uint64_t fine = sphereData.triangleCount();
  struct Case {
    const char* what;
    float distance;
    float scale;
    std::uint64_t triangles;
  };
  const Case cases[] = {
      {"near", 3.0f, 1.0f, fine},
      {"far", 20.0f, 1.0f, 12},
      {"far but four times the size: its detail too", 20.0f, 4.0f, fine},
      {"very far and four times the size", 80.0f, 4.0f, 12},
  };
  for (const Case& c : cases) {
    frame.items = {
        {sphere, grey, glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -c.distance}), glm::vec3(c.scale))}};
    renderer_->render(frame);
    EXPECT_EQ(renderer_->lastFrameStats().triangles, c.triangles + 1u) << c.what;  // + the sky
  }
  // A map seen from above shows a metre the same everywhere: 24 pixels over 10 m, 120 over 2 m.
  frame.items = {{sphere, grey, glm::translate(glm::mat4(1.0f), {0, 0, -20})}};
  frame.cameras[0].projection = Projection::Orthographic;
  frame.cameras[0].orthographicSize = 5.0f;
  renderer_->render(frame);
  EXPECT_EQ(renderer_->lastFrameStats().triangles, 12u + 1u);
  frame.cameras[0].orthographicSize = 1.0f;
  renderer_->render(frame);
  EXPECT_EQ(renderer_->lastFrameStats().triangles, fine + 1u);
  // Without its coarser mesh (freed) the sphere draws as itself at any distance.
  frame.cameras[0] = camera;
  renderer_->destroyMesh(box);
  renderer_->render(frame);
  EXPECT_EQ(renderer_->lastFrameStats().triangles, fine + 1u);
}

TEST_F(GlRendererTest, ABuildingCastsWithItsShadowModelWithoutShadowingItsOwnSunlitFaces) {
  // The shipped office tower, 15 by 30 by 15 m, the sun on its -x and +z faces: its shadow
  // falls on the ground to the +x side. Cast with its shadow model (the glass core a little
  // further in) the sun pass draws a dozen faces instead of hundreds, the ground is as dark,
  // and the lit facade as bright, as when the full model casts.
  const std::filesystem::path models = std::filesystem::path(STEELSHIFT_ASSET_DIR) / "models";
  const MeshData fullData = loadObjMesh((models / "building_office_high.obj").string());
  const MeshId full = renderer_->createMesh(fullData);
  const MeshId proxy = renderer_->createMesh(loadObjMesh((models / "building_office_high_shadow.obj").string()));
  Frame frame;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(22, 8, 34), glm::vec3(4, 8, 0), glm::vec3(0, 1, 0));
  frame.cameras.push_back(camera);
  frame.environment.sun.direction = glm::normalize(glm::vec3(1.0f, -1.0f, -0.6f));
  frame.environment.sun.shadowDistance = 80.0f;
  DrawItem ground{renderer_->createMesh(makePlane(200, 200)), colour({0.8f, 0.8f, 0.8f}), glm::mat4(1.0f)};
  ground.castShadows = false;
  const DrawItem tower{full, colour({0.7f, 0.7f, 0.7f}),
                       glm::scale(glm::translate(glm::mat4(1.0f), {0, 15, 0}), glm::vec3(15, 30, 15))};
  frame.items = {ground, tower};
  struct Look {
    std::uint64_t triangles;
    float facade, shade;
  };
  auto look = [&](MeshId caster) {
    renderer_->setShadowMesh(full, caster);
    const ImageRgba view = capture(frame);
    Look out{renderer_->lastFrameStats().triangles, 0.0f, 0.0f};
    // The +z face's glass between its ledges, 5 to 20 m up, sampled across its width.
    int n = 0;
    for (float y = 5.0f; y <= 20.0f; y += 1.0f)
      for (float x = -5.0f; x <= 5.0f; x += 1.0f, ++n) {
        const glm::vec2 p = project(camera, {x, y, 7.3f});
        out.facade += sample(view, p.x, p.y).luminance();
      }
    out.facade /= static_cast<float>(n);
    const glm::vec2 shade = project(camera, {11, 0, 1});
    out.shade = sample(view, shade.x, shade.y).luminance();
    return out;
  };
  const Look own = look({});
  const Look cheap = look(proxy);
  const glm::vec2 open = project(camera, {11, 0, 20});
  const float lit = sample(capture(frame), open.x, open.y).luminance();
  EXPECT_LT(cheap.triangles + 100, own.triangles) << "the sun pass draws the shadow model";
  EXPECT_LT(own.shade, 0.7f * lit);
  EXPECT_NEAR(cheap.shade, own.shade, 0.02f) << "the ground in the tower's shadow";
  EXPECT_GE(cheap.facade, own.facade - 0.02f) << "the sunlit facade is not darkened by its own caster";
  // Without its shadow model (freed) the tower casts as itself.
  renderer_->setShadowMesh(full, proxy);
  renderer_->destroyMesh(proxy);
  renderer_->render(frame);
  EXPECT_EQ(renderer_->lastFrameStats().triangles, own.triangles);
}

TEST_F(GlRendererTest, CamerasDrawInDepthOrderIntoTheirViewportsAndHonourLayerMasks) {
  Frame frame;
  frame.environment.sun.castShadows = false;
  frame.environment.ambient = glm::vec3(1.0f);
  frame.environment.sun.color = glm::vec3(0.0f);
  Material unlitRed;
  unlitRed.baseColor = {1, 0, 0, 1};
  unlitRed.unlit = true;
  const MeshId box = renderer_->createMesh(makeBox(glm::vec3(3.0f)));
  DrawItem item{box, renderer_->createMaterial(unlitRed), glm::mat4(1.0f)};
  item.layer = 4;
  frame.items.push_back(item);

  Camera background;
  background.view = glm::lookAt(glm::vec3(0, 0, 6), glm::vec3(0), glm::vec3(0, 1, 0));
  background.clear = ClearMode::Color;
  background.clearColor = {0, 0, 1, 1};
  background.depth = 0;
  Camera inset = background;
  inset.depth = 5;
  inset.viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // right half
  inset.clearColor = {0, 1, 0, 1};
  inset.layerMask = ~(1u << 4);  // does not see the box
  // Listed out of order: depth decides.
  frame.cameras = {inset, background};

  const ImageRgba image = capture(frame);
  EXPECT_TRUE(near(sample(image, 120, 120), {1, 0, 0}, 0.02f)) << "left half: box through the background camera";
  EXPECT_TRUE(near(sample(image, 5, 5), {0, 0, 1}, 0.02f));
  EXPECT_TRUE(near(sample(image, 240, 120), {0, 1, 0}, 0.02f)) << "right half: inset camera, box masked out";

  frame.cameras[0].layerMask = 0xFFFFFFFFu;
  frame.cameras[0].clear = ClearMode::DepthOnly;
  const ImageRgba both = capture(frame);
  EXPECT_TRUE(near(sample(both, 240, 120), {1, 0, 0}, 0.02f)) << "inset now draws the box";
  EXPECT_TRUE(near(sample(both, 315, 5), {0, 0, 1}, 0.02f)) << "depth-only clear keeps the colour below";
}

TEST_F(GlRendererTest, TransparentItemsBlendOverOpaqueOnesAndSkipBadHandles) {
  Frame frame;
  frame.environment.sun.castShadows = false;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 0, 6), glm::vec3(0), glm::vec3(0, 1, 0));
  camera.clear = ClearMode::Color;
  frame.cameras.push_back(camera);
  Material red;
  red.baseColor = {1, 0, 0, 1};
  red.unlit = true;
  Material glass;
  glass.baseColor = {0, 0, 1, 0.5f};
  glass.unlit = true;
  glass.transparent = true;
  const MeshId box = renderer_->createMesh(makeBox());
  // The glass is listed first but is nearer: it must still be drawn after the opaque box.
  frame.items.push_back({box, renderer_->createMaterial(glass), glm::translate(glm::mat4(1.0f), {0, 0, 2})});
  frame.items.push_back({box, renderer_->createMaterial(red), glm::mat4(1.0f)});
  frame.items.push_back({MeshId{999}, MaterialId{998}, glm::mat4(1.0f)});
  frame.overlay.push_back(OverlayQuad{{0, 0, 10, 10}, {1, 1, 1, 1}, TextureId{777}});
  const Rgb centre = sample(capture(frame), 160, 120);
  EXPECT_TRUE(near(centre, {0.5f, 0, 0.5f}, 0.05f)) << centre;
}

TEST_F(GlRendererTest, ParticlesAndSpritesAreDrawnAsCameraFacingQuads) {
  Frame frame;
  frame.environment.sun.castShadows = false;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
  camera.clear = ClearMode::Color;
  frame.cameras.push_back(camera);
  ParticleBatch sparks;
  sparks.particles.push_back({{-1.0f, 0, 0}, 1.0f, {1, 0.5f, 0, 1}, 0.3f});
  frame.particles.push_back(sparks);
  Sprite sprite;
  sprite.position = {1.0f, 0, 0};
  sprite.size = {0.8f, 0.8f};
  sprite.color = {0, 1, 1, 1};
  frame.sprites.push_back(sprite);
  const ImageRgba image = capture(frame);
  const glm::vec2 spark = project(camera, {-1, 0, 0});
  const glm::vec2 edge = project(camera, {-1.45f, 0.45f, 0});
  const glm::vec2 spriteCentre = project(camera, {1, 0, 0});
  EXPECT_TRUE(near(sample(image, spark.x, spark.y), {1, 0.5f, 0}, 0.1f)) << sample(image, spark.x, spark.y);
  EXPECT_LT(sample(image, edge.x, edge.y).luminance(), 0.1f) << "the soft dot fades out toward its corners";
  EXPECT_TRUE(near(sample(image, spriteCentre.x, spriteCentre.y), {0, 1, 1}, 0.02f));
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u);
}

TEST_F(GlRendererTest, ParticleSystemsOfOneKindDrawInOneCallEach) {
  // Six effects alive at once, of two kinds (additive sparks, alpha-blended smoke), listed
  // interleaved: one call per kind, and every effect is on screen.
  Frame frame;
  frame.environment.sun.castShadows = false;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 0, 8), glm::vec3(0), glm::vec3(0, 1, 0));
  camera.clear = ClearMode::Color;
  frame.cameras.push_back(camera);
  std::vector<glm::vec3> places;
  for (int i = 0; i < 6; ++i) {
    ParticleBatch effect;
    effect.blend = i % 2 == 0 ? ParticleBlend::Additive : ParticleBlend::Alpha;
    const glm::vec3 at(static_cast<float>(i) * 1.2f - 3.0f, 0, 0);
    effect.particles.push_back({at, 0.8f, i % 2 == 0 ? glm::vec4(1, 0.6f, 0, 1) : glm::vec4(0, 0.8f, 0.8f, 1), 0.0f});
    frame.particles.push_back(effect);
    places.push_back(at);
  }
  const ImageRgba image = capture(frame);
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u);
  for (int i = 0; i < 6; ++i) {
    const glm::vec2 p = project(camera, places[static_cast<std::size_t>(i)]);
    const Rgb c = sample(image, p.x, p.y);
    if (i % 2 == 0)
      EXPECT_TRUE(near(c, {1, 0.6f, 0}, 0.15f)) << "spark " << i << " is " << c;
    else
      EXPECT_TRUE(near(c, {0, 0.8f, 0.8f}, 0.1f)) << "smoke " << i << " is " << c;
  }
}

TEST_F(GlRendererTest, ParticleSystemsOfOneBlendingDrawInOneCallAndSmokeLiesUnderTheGlow) {
  Frame frame;
  frame.environment.sun.castShadows = false;
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
  camera.clear = ClearMode::Color;
  frame.cameras.push_back(camera);
  // Twelve systems, as a fight leaves them (sparks, fire, smoke of several wrecks),
  // listed with the glow before the smoke it must be drawn over.
  for (int i = 0; i < 6; ++i) {
    ParticleBatch glow;
    glow.particles.push_back({{-1.5f + 0.6f * static_cast<float>(i), 0, 0}, 0.5f, {0, 0, 1, 1}, 0.0f});
    frame.particles.push_back(glow);
    ParticleBatch smoke;
    smoke.blend = ParticleBlend::Alpha;
    smoke.particles.push_back({{-1.5f + 0.6f * static_cast<float>(i), 0, 0}, 0.5f, {1, 0, 0, 1}, 0.0f});
    frame.particles.push_back(smoke);
  }
  const ImageRgba image = capture(frame);
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u) << "one call for the smoke, one for the glow";
  const glm::vec2 first = project(camera, {-1.5f, 0, 0});
  // Smoke drawn last would cover the blue glow with red; the glow added over it keeps both.
  const Rgb c = sample(image, first.x, first.y);
  EXPECT_GT(c.b, 0.6f) << "the glow adds to the smoke under it: " << c;
  EXPECT_NEAR(c.r, c.b, 0.05f) << c;
}

TEST_F(GlRendererTest, TextTexturesAreCachedPerStringSizeAndColourAndFreedWhenUnused) {
  Frame frame;
  OverlayText text;
  text.text = "Hello";
  frame.overlay.push_back(text);
  renderer_->render(frame);
  renderer_->render(frame);
  EXPECT_EQ(renderer_->cachedTextCount(), 1u);
  text.color = {1, 0, 0, 1};
  frame.overlay.push_back(text);
  text.pixelSize = 30;
  frame.overlay.push_back(text);
  renderer_->render(frame);
  EXPECT_EQ(renderer_->cachedTextCount(), 3u);
  frame.overlay.clear();
  for (int i = 0; i < 301; ++i) renderer_->render(frame);
  EXPECT_EQ(renderer_->cachedTextCount(), 0u);
}

TEST_F(GlRendererTest, CaptureToAnUnwritablePathIsAClearError) {
  Frame frame;
  EXPECT_THROW(renderer_->renderAndCapture(frame, (dir_ / "no" / "such" / "dir.png").string(), 1), LoadError);
}

}  // namespace
}  // namespace ss::render
