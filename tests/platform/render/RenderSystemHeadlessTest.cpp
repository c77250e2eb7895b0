// The render system with the null renderer: what it gathers from a scene, its caches,
// particles, cameras and overlay, all without a display.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/Image.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace ss {
namespace {

// One step of this length at an emission rate of 60 per second yields one particle (60 * 1/60 =
// 1), which the particle counts below rely on.
constexpr float kFrame = 1.0f / 60.0f;

/// A world over a temporary asset folder (scenes, a model, a picture) with a headless render system.
class RenderSystemHeadlessTest : public ::testing::Test {
 protected:
  // Fills the asset folder first, then builds the world over it and registers the render types,
  // because the scenes loaded later name their components by type string. The render system goes
  // in last, with a null renderer that reports an 800x600 screen.
  void SetUp() override {
    const auto& dir = assets_.path();
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "models");
    std::filesystem::create_directories(dir / "textures");
    std::filesystem::copy_file(std::filesystem::path(STEELSHIFT_FIXTURE_DIR) / "render/models/wedge.obj",
                               dir / "models/wedge.obj");
    // Two by two pixels of four channels make the 16 bytes; all at 255, the picture is opaque
    // white.
    render::ImageRgba dot{2, 2, std::vector<std::uint8_t>(16, 255)};
    render::saveImagePng(dot, (dir / "textures/dot.png").string());
    world_ = std::make_unique<testing::TestWorld>(dir);
    world_->log().setEcho(false);
    registerRenderTypes(world_->world().registry());
    auto renderer = std::make_unique<render::NullRenderer>(glm::ivec2(800, 600));
    // The raw pointer has to be taken before the move below, which leaves `renderer` empty. It
    // lets tests count frames and resize the screen after the render system has taken ownership.
    null_ = renderer.get();
    // The null window is what makes a screenshot fail in
    // AScreenshotWithoutAWindowIsReportedNotHung.
    render_ = world_->world().addSystem(std::make_unique<RenderSystem>(world_->world(), nullptr, std::move(renderer)));
  }

  // Loads a scene from JSON built in the test, without a scene file. A second call replaces the
  // earlier scene, as the material test shows when its item count falls from 53 to 1.
  void load(const nlohmann::json& scene) { world_->world().scenes().loadFromJson(scene, "test", "test.json"); }
  World& world() { return world_->world(); }
  // Returns a reference to the system's last frame, whose contents change with the next step.
  // Values to be compared across steps are therefore copied out first, like `before` and
  // `rampMesh` below.
  const render::Frame& frame() const { return render_->lastFrame(); }

  // Declared before the world so that it is destroyed after it: members go in reverse order, and
  // the folder outlives the world that reads from it.
  testing::TempDir assets_;
  std::unique_ptr<testing::TestWorld> world_;
  // This pointer and `render_` own nothing. Both point at objects handed over in SetUp and are
  // valid while `world_` lives.
  render::NullRenderer* null_ = nullptr;
  RenderSystem* render_ = nullptr;
};

// Builds the JSON of one scene object. In the calls, the outermost braces of `components` make the
// array, the next pair makes one component and the inner ones its key and value. Keys of `extra`
// are copied last, so they land beside "name" and "components" and would overwrite a key of the
// same name.
nlohmann::json object(const std::string& name, nlohmann::json components,
                      nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json o = {{"name", name}, {"components", std::move(components)}};
  for (auto& [k, v] : extra.items()) o[k] = v;
  return o;
}

// Uses one object per component type, each with values away from the defaults where it matters, so
// that a field which is not carried into the frame shows up as a mismatch. A single step gathers
// everything.
TEST_F(RenderSystemHeadlessTest, SceneWithEveryComponentTypeIsGatheredInWorldSpace) {
  load({{"settings", {{"render", {{"ambient", {0.1, 0.2, 0.3}}, {"fog", {{"mode", "linear"}, {"end", 90}}}}}}},
        {"objects",
         {object("Crate", {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"texture", "textures/dot.png"}}},
                 {{"position", {1, 2, 3}}, {"scale", 2}, {"layer", 4}}),
          object("Ramp", {{{"type", "MeshRenderer"}, {"mesh", "models/wedge.obj"}, {"castShadows", false}}}),
          object("Sun", {{{"type", "Light"}, {"color", {1, 0.5, 0.5}}, {"intensity", 2}, {"shadows", false}}},
                 {{"rotation", {-90, 0, 0}}}),
          object("Eye", {{{"type", "Camera"}, {"orthographic", true}, {"clearFlags", "color"}, {"depth", 3}}},
                 {{"position", {0, 5, 10}}}),
          object("Fire",
                 {{{"type", "ParticleSystem"},
                   {"burst", 5},
                   {"emissionRate", 0},
                   {"gravity", {0, 0, 0}},
                   {"startSpeed", 0},
                   {"lifetime", 10}}},
                 {{"position", {7, 1, -2}}}),
          object("Marker", {{{"type", "SpriteRenderer"}, {"sprite", "textures/dot.png"}, {"size", {2, 1}}}},
                 {{"position", {0, 3, 0}}, {"scale", 3}})}}});
  world_->step(kFrame);

  EXPECT_EQ(null_->framesRendered(), 1u);
  // Crate and Ramp alone become draw items, in scene order; particles and sprites have lists of
  // their own in the frame.
  ASSERT_EQ(frame().items.size(), 2u);
  const render::DrawItem& crate = frame().items[0];
  // glm matrices are column-major, so column 3 holds the translation. The crate is not rotated, so
  // element [0][0] is its plain x scale of 2.
  EXPECT_EQ(glm::vec3(crate.model[3]), glm::vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(crate.model[0][0], 2.0f);
  EXPECT_EQ(crate.layer, 4);
  EXPECT_FALSE(frame().items[1].castShadows);
  EXPECT_TRUE(frame().items[1].mesh.valid());

  ASSERT_EQ(frame().cameras.size(), 1u);
  const render::Camera& eye = frame().cameras[0];
  EXPECT_EQ(eye.projection, render::Projection::Orthographic);
  EXPECT_EQ(eye.clear, render::ClearMode::Color);
  EXPECT_EQ(eye.depth, 3);
  EXPECT_NEAR(glm::distance(eye.worldPosition(), glm::vec3(0, 5, 10)), 0.0f, 1e-4f);

  const render::Environment& env = frame().environment;
  EXPECT_NEAR(env.sun.direction.y, -1.0f, 1e-4f);  // pitched straight down: forward is -Y
  // Intensity is multiplied into the colour: (1, 0.5, 0.5) * 2 = (2, 1, 1).
  EXPECT_EQ(env.sun.color, glm::vec3(2, 1, 1));
  EXPECT_FALSE(env.sun.castShadows);
  EXPECT_EQ(env.ambient, glm::vec3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(env.fog.mode, render::FogMode::Linear);
  EXPECT_FLOAT_EQ(env.fog.end, 90.0f);

  ASSERT_EQ(frame().particles.size(), 1u);
  // With an emission rate of 0 the burst is the sole source of particles. Zero speed and zero
  // gravity keep all five at the emitter, so their positions must equal the object's world
  // position (7, 1, -2).
  ASSERT_EQ(frame().particles[0].particles.size(), 5u);  // the burst of a system playing on awake
  for (const render::Particle& p : frame().particles[0].particles)
    EXPECT_NEAR(glm::distance(p.position, glm::vec3(7, 1, -2)), 0.0f, 1e-4f);

  ASSERT_EQ(frame().sprites.size(), 1u);
  EXPECT_EQ(frame().sprites[0].position, glm::vec3(0, 3, 0));
  // The object's scale of 3 multiplies the sprite's own size: (2, 1) * 3 = (6, 3).
  EXPECT_EQ(frame().sprites[0].size, glm::vec2(6, 3));
  EXPECT_TRUE(frame().sprites[0].texture.valid());
  EXPECT_EQ(render_->resources().textureCount(), 1u);  // the crate and the sprite share the picture
}

// Covers the ways a mesh can be left out: its object is inactive, its parent is inactive, its
// component is disabled, or its object is destroyed.
TEST_F(RenderSystemHeadlessTest, OnlyEnabledComponentsOfActiveObjectsAreDrawn) {
  load({{"objects",
         {object("Shown", {{{"type", "MeshRenderer"}}}),
          object("Hidden", {{{"type", "MeshRenderer"}}}, {{"active", false}}),
          object("Parent", nlohmann::json::array(),
                 {{"active", false}, {"children", {object("Child", {{{"type", "MeshRenderer"}}})}}}),
          object("Off", {{{"type", "MeshRenderer"}}})}}});
  world().findByPath("Off")->getComponent<MeshRenderer>()->setEnabled(false);
  world_->step(kFrame);
  // Shown is the one item here. Hidden and Child are held back by an inactive object, Off by its
  // disabled component.
  EXPECT_EQ(frame().items.size(), 1u);

  world().findByPath("Parent")->setActive(true);
  // The count stays at 1 but for another object: Shown leaves and Child, active itself all along,
  // appears once its parent is.
  world().destroy(world().findByPath("Shown"));
  world_->step(kFrame);
  EXPECT_EQ(frame().items.size(), 1u) << "the child of a shown parent draws; a destroyed object does not";
}

// Materials are told apart by their values and meshes by their name, so the counts follow the
// distinct looks in a scene and not the number of objects.
TEST_F(RenderSystemHeadlessTest, MaterialsAreSharedByValueAndFreedWithTheSceneThatUsedThem) {
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < 50; ++i) objects.push_back(object("Grey" + std::to_string(i), {{{"type", "MeshRenderer"}}}));
  objects.push_back(object("Red", {{{"type", "MeshRenderer"}, {"color", {1, 0, 0, 1}}}}));
  objects.push_back(object("Glow", {{{"type", "MeshRenderer"}, {"emissive", {1, 1, 0}}}}));
  objects.push_back(object("Ball", {{{"type", "MeshRenderer"}, {"mesh", "sphere"}}}));
  load({{"objects", objects}});
  world_->step(kFrame);
  // Grey, red and glowing make three materials, and the ball adds none because it has the grey
  // values. The meshes are two: the box used when none is named, and the sphere.
  EXPECT_EQ(render_->resources().materialCount(), 3u);
  EXPECT_EQ(render_->resources().meshCount(), 2u);
  const auto& items = frame().items;
  // Indices follow the order of `objects`: 0 to 49 are grey, 50 is red, 51 glows and 52 is the
  // ball.
  EXPECT_EQ(items[0].material, items[49].material);
  EXPECT_EQ(items[0].material, items[52].material) << "same values, other mesh: same material";
  EXPECT_NE(items[0].material, items[50].material);
  EXPECT_NE(items[0].material, items[51].material);

  // The raw handle values are saved now, since the next load releases these materials and the
  // frame that lists them is replaced.
  const std::set<std::uint32_t> oldMaterials{items[0].material.value, items[50].material.value,
                                             items[51].material.value};

  // The next scene keeps only what it shows; a new material reuses a freed one's handle.
  load({{"objects", {object("Blue", {{{"type", "MeshRenderer"}, {"mesh", "cone"}, {"color", {0, 0, 1, 1}}}})}}});
  world_->step(kFrame);
  EXPECT_EQ(render_->resources().meshCount(), 1u);
  EXPECT_EQ(render_->resources().materialCount(), 1u);
  ASSERT_EQ(frame().items.size(), 1u);
  // Set-aside handles are handed out again to the materials of later scenes.
  load({{"objects", {object("Gold", {{{"type", "MeshRenderer"}, {"color", {1, 0.8f, 0, 1}}}})}}});
  world_->step(kFrame);
  EXPECT_EQ(render_->resources().materialCount(), 1u);
  // Checks membership in the old set, because which of the released handles is picked first is not
  // part of the contract.
  EXPECT_EQ(oldMaterials.count(frame().items.at(0).material.value), 1u);
}

// Two objects name the same unknown mesh and three frames are run, so a report made per object or
// per frame would push the counts above 1.
TEST_F(RenderSystemHeadlessTest, BadMeshesAndPicturesAreReportedOnceAndSkipped) {
  load({{"objects",
         {object("A", {{{"type", "MeshRenderer"}, {"mesh", "teapot"}}}),
          object("B", {{{"type", "MeshRenderer"}, {"mesh", "teapot"}}}),
          object("C", {{{"type", "MeshRenderer"}, {"mesh", "models/missing.obj"}}}),
          object("D", {{{"type", "MeshRenderer"}, {"texture", "textures/missing.png"}}}),
          object("E", {{{"type", "Camera"}, {"clearFlags", "rainbow"}}})}}});
  world_->step(kFrame, 3);
  EXPECT_EQ(frame().items.size(), 1u) << "only the box with a missing picture draws, untextured";
  // A default-constructed id stands for no mesh; the box must have a real one although its picture
  // failed to load.
  EXPECT_FALSE(frame().items[0].mesh == render::MeshId{});
  // An unknown clearFlags value falls back to the sky and the camera is still gathered.
  EXPECT_EQ(frame().cameras.at(0).clear, render::ClearMode::Sky);
  int teapot = 0, missingObj = 0, missingPng = 0, clear = 0;
  for (const LogLine& line : world_->log().lines()) {
    // Each comparison adds 0 or 1, so these are counts of log lines that contain the text, however
    // often a line repeats it.
    teapot += line.text.find("'teapot'") != std::string::npos;
    missingObj += line.text.find("models/missing.obj") != std::string::npos;
    missingPng += line.text.find("textures/missing.png") != std::string::npos;
    clear += line.text.find("rainbow") != std::string::npos;
  }
  EXPECT_EQ(teapot, 1);
  EXPECT_EQ(missingObj, 1);
  EXPECT_EQ(missingPng, 1);
  EXPECT_EQ(clear, 1);
}

// Runs one system through start, pause, stop, restart and destruction. The lifetime of 5 seconds
// is far longer than the few unpaused frames stepped here, so no particle expires and each change
// in the count comes from the action just taken.
TEST_F(RenderSystemHeadlessTest, ParticlesBurstWhenPlayStartsFreezeWhenPausedAndGoWithTheirObject) {
  load({{"objects",
         {object("Sparks",
                 {{{"type", "ParticleSystem"},
                   {"playOnAwake", false},
                   {"burst", 8},
                   {"emissionRate", 60},
                   {"lifetime", 5},
                   {"startSpeed", 1},
                   {"gravity", {0, 0, 0}},
                   {"maxParticles", 100}}},
                 {{"position", {0, 2, 0}}})}}});
  GameObject* sparks = world().findByPath("Sparks");
  auto* system = sparks->getComponent<ParticleSystemComponent>();
  world_->step(kFrame);
  EXPECT_FALSE(system->isPlaying());
  // A system that has not started and has no live particles adds no entry to the frame at all,
  // hence an empty list and not an entry of size 0.
  EXPECT_TRUE(frame().particles.empty());

  sparks->sendMessage("Play");
  world_->step(kFrame);
  ASSERT_EQ(frame().particles.size(), 1u);
  EXPECT_EQ(frame().particles[0].particles.size(), 8u + 1u) << "the burst, plus one frame of 60 per second";

  // At time scale 0 the ten steps pass no world time, so nothing is emitted and nothing moves.
  world().setTimeScale(0.0f);
  const glm::vec3 before = frame().particles[0].particles[0].position;
  world_->step(kFrame, 10);
  EXPECT_EQ(frame().particles[0].particles.size(), 9u);
  EXPECT_EQ(frame().particles[0].particles[0].position, before);
  world().setTimeScale(1.0f);

  sparks->sendMessage("Stop");
  world_->step(kFrame);
  // Measured one step after Stop and not written as a number, so the checks below compare against
  // whatever was alive once the stop had taken effect.
  const std::size_t afterStop = frame().particles[0].particles.size();
  world_->step(kFrame, 5);
  EXPECT_EQ(frame().particles[0].particles.size(), afterStop) << "stopped: no new particles, live ones go on";

  sparks->sendMessage("Play");
  world_->step(kFrame);
  // Particles left from the first run stay and the new ones join them: 9 left over would give 9 +
  // 8 + 1 = 18, well below the limit of 100.
  EXPECT_EQ(frame().particles[0].particles.size(), afterStop + 8u + 1u) << "playing again bursts again";

  EXPECT_EQ(render_->particleSystemCount(), 1u);
  world().destroy(sparks);
  // The system's state is dropped during the step after its object is destroyed, and its particles
  // vanish with it.
  world_->step(kFrame);
  EXPECT_EQ(render_->particleSystemCount(), 0u);
  EXPECT_TRUE(frame().particles.empty());
}

// The tagged camera comes second in the scene, so its win in the first case shows that the tag
// outranks scene order.
TEST_F(RenderSystemHeadlessTest, MainCameraIsTheTaggedEnabledOneElseTheFirstEnabled) {
  load(
      {{"objects",
        {object("First", {{{"type", "Camera"}}}), object("Tagged", {{{"type", "Camera"}}}, {{"tag", "MainCamera"}})}}});
  GameObject* first = world().findByPath("First");
  GameObject* tagged = world().findByPath("Tagged");
  struct Case {
    const char* what;
    bool taggedActive, taggedEnabled, firstEnabled;
    GameObject* expected;
  };
  const Case cases[] = {
      {"tagged wins", true, true, true, tagged},
      {"tagged camera disabled", true, false, true, first},
      {"tagged object inactive", false, true, true, first},
      {"none enabled", true, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three switches are set in every round, so no case depends on what the one before it left
    // behind. No step is needed in between: mainCamera answers from the current state of the
    // components and not from the last frame.
    tagged->setActive(c.taggedActive);
    tagged->getComponent<Camera>()->setEnabled(c.taggedEnabled);
    first->getComponent<Camera>()->setEnabled(c.firstEnabled);
    Camera* main = render_->mainCamera(world());
    EXPECT_EQ(main ? &main->gameObject() : nullptr, c.expected);
  }
}

/// Appends one text naming itself, and can remove another provider while it runs.
class NamingOverlay : public OverlayProvider {
 public:
  NamingOverlay(std::string name, int order) : name_(std::move(name)), order_(order) {}
  void appendOverlay(World&, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) override {
    render::OverlayText text;
    text.text = name_;
    out.push_back(text);
    seenSize = screenSize;
    // Runs after this provider has added its own text, while the render system is still working
    // through its providers. It fires again on each later frame, when the target is already gone.
    if (removeOnCall) removeOnCall->second->removeOverlayProvider(removeOnCall->first);
  }
  int overlayOrder() const override { return order_; }
  glm::ivec2 seenSize{0};
  // The provider to remove, then the system to remove it from; empty means remove nothing.
  std::optional<std::pair<OverlayProvider*, RenderSystem*>> removeOnCall;

 private:
  std::string name_;
  int order_;
};

// Picks the texts out of a frame's overlay in drawing order. Commands of another kind give a null
// pointer from get_if and are skipped.
std::vector<std::string> overlayTexts(const render::Frame& frame) {
  std::vector<std::string> out;
  for (const auto& c : frame.overlay)
    if (const auto* t = std::get_if<render::OverlayText>(&c)) out.push_back(t->text);
  return out;
}

TEST_F(RenderSystemHeadlessTest, OverlayProvidersDrawInOrderAndCanBeRemovedMidFrame) {
  NamingOverlay ads("ads", 100), ui("ui", 0), map("map", 5), video("video", 200);
  render_->addOverlayProvider(&ads);
  render_->addOverlayProvider(&ui);
  render_->addOverlayProvider(&map);
  render_->addOverlayProvider(&ui);  // twice: still once
  world_->step(kFrame);
  // Added as 100, 0, 5 and drawn as 0, 5, 100: the order value decides, and the second add of `ui`
  // leaves no duplicate.
  EXPECT_EQ(overlayTexts(frame()), (std::vector<std::string>{"ui", "map", "ads"}));
  EXPECT_EQ(ui.seenSize, glm::ivec2(800, 600));

  render_->addOverlayProvider(&video);
  // `map` at order 5 removes `ads` at order 100 before its turn comes. `ads` must already be
  // missing from this same frame, and `video`, behind the removed entry, must still be called and
  // not skipped.
  map.removeOnCall = std::make_pair(&ads, render_);
  world_->step(kFrame);
  EXPECT_EQ(overlayTexts(frame()), (std::vector<std::string>{"ui", "map", "video"}));

  render_->removeOverlayProvider(&ui);
  // Removing a provider that is no longer registered has no effect.
  render_->removeOverlayProvider(&ui);
  // The new size reaches both screenSize() and the providers with the next step.
  null_->setScreenSize({1024, 768});
  world_->step(kFrame);
  EXPECT_EQ(overlayTexts(frame()), (std::vector<std::string>{"map", "video"}));
  EXPECT_EQ(render_->screenSize(), glm::ivec2(1024, 768));
  EXPECT_EQ(video.seenSize, glm::ivec2(1024, 768));
}

TEST_F(RenderSystemHeadlessTest, AScreenshotWithoutAWindowIsReportedNotHung) {
  // With no request made, nothing is pending and the answer is true, so code that waits for it
  // cannot get stuck.
  EXPECT_TRUE(render_->screenshotDone());
  // A scale of 3 is refused within the request itself: it is done, with an error that mentions the
  // scale, before any frame runs.
  render_->requestScreenshot((world_->dataDir() / "shot.png").string(), 3);
  EXPECT_TRUE(render_->screenshotDone());
  EXPECT_NE(render_->screenshotError().find("scale"), std::string::npos);

  render_->requestScreenshot((world_->dataDir() / "shot.png").string(), 1);
  // A request with an accepted scale stays pending until a frame is drawn. That frame then ends it
  // with an error and writes no file, as there is no window to read pixels from.
  EXPECT_FALSE(render_->screenshotDone());
  world_->step(kFrame);
  EXPECT_TRUE(render_->screenshotDone());
  EXPECT_NE(render_->screenshotError(), "");
  EXPECT_FALSE(std::filesystem::exists(world_->dataDir() / "shot.png"));
  EXPECT_EQ(RenderSystem::of(world()), render_);
}

}  // namespace
}  // namespace ss

namespace ss {
namespace {

TEST_F(RenderSystemHeadlessTest, GreyBoxDrawsEachModelAsTheFlatBoxAroundItAndLeavesShapesAlone) {
  // A second model of another size: a spike 2 m tall standing on a 0.5 m square.
  std::ofstream(assets_.path() / "models/spike.obj") << "v -0.25 0 -0.25\nv 0.25 0 -0.25\nv 0.25 0 0.25\n"
                                                        "v -0.25 0 0.25\nv 0 2 0\nf 1 2 5\nf 2 3 5\nf 3 4 5\n"
                                                        "f 4 1 5\nf 1 4 3\nf 1 3 2\n";
  // The temporary stream above closes at the end of its statement, so the spike model is complete
  // on disk before this scene asks for it.
  load({{"objects",
         {object("Crate", {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"color", {1, 0, 0, 1}}}}),
          object("Ramp", {{{"type", "MeshRenderer"}, {"mesh", "models/wedge.obj"}, {"texture", "textures/dot.png"}}},
                 {{"position", {3, 0, 0}}, {"scale", 2}, {"layer", 8}}),
          object("Spike", {{{"type", "MeshRenderer"}, {"mesh", "models/spike.obj"}, {"castShadows", false}}},
                 {{"position", {-4, 0, 0}}})}}});
  world_->step(kFrame);
  ASSERT_EQ(frame().items.size(), 3u);
  const render::MeshId rampMesh = frame().items[1].mesh;
  EXPECT_NE(rampMesh.value, frame().items[0].mesh.value);

  render_->setGreyBox(true);
  world_->step(kFrame);
  ASSERT_EQ(frame().items.size(), 3u);
  const render::DrawItem crate = frame().items[0], ramp = frame().items[1], spike = frame().items[2];
  EXPECT_EQ(ramp.mesh.value, crate.mesh.value) << "a model draws as the built-in box";
  EXPECT_EQ(spike.mesh.value, crate.mesh.value);
  // The ramp's texture is dropped as well, otherwise it could not share a material with the
  // untextured spike.
  EXPECT_EQ(ramp.material.value, spike.material.value) << "every grey box shares one flat material";
  EXPECT_NE(ramp.material.value, crate.material.value) << "the red box keeps its own colour";
  // The wedge spans x and z -0.5..0.5 and y 0..1; scaled by 2 at x = 3, its box does too.
  const glm::vec3 centre = ramp.model * glm::vec4(0, 0, 0, 1);
  // The built-in box reaches from -0.5 to 0.5 on each axis, so this is its upper corner. The
  // wedge's bounds are centred on (0, 0.5, 0) with half size 0.5; doubled and moved by 3 in x, the
  // centre is (3, 1, 0) and the corner (4, 2, 1).
  const glm::vec3 corner = ramp.model * glm::vec4(0.5f, 0.5f, 0.5f, 1);
  EXPECT_NEAR(glm::distance(centre, glm::vec3(3, 1, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(corner, glm::vec3(4, 2, 1)), 0.0f, 1e-4f);
  // The spike's bounds have their upper corner at (0.25, 2, 0.25), and moving that by -4 in x
  // gives (-3.75, 2, 0.25).
  const glm::vec3 spikeTop = spike.model * glm::vec4(0.5f, 0.5f, 0.5f, 1);
  EXPECT_NEAR(glm::distance(spikeTop, glm::vec3(-3.75f, 2, 0.25f)), 0.0f, 1e-4f) << "its box is its own size";
  EXPECT_EQ(ramp.layer, 8) << "layers and shadows stay the object's";
  EXPECT_FALSE(spike.castShadows);

  render_->setGreyBox(false);
  world_->step(kFrame);
  EXPECT_EQ(frame().items[1].mesh.value, rampMesh.value) << "switched back, the model draws again";
}

TEST_F(RenderSystemHeadlessTest, AnActiveAtmosphereReplacesTheScenesSkyFogAndAmbient) {
  // Derives every value from `shade`, so a single number in the frame tells which atmosphere
  // supplied it. A shade of 0.1 gives ambient 0.1, fog start 10 * 0.1 = 1 and fog end 100 * 0.1 =
  // 10.
  auto air = [](const char* name, float shade, const char* fog, bool active) {
    return object(name,
                  {{{"type", "Atmosphere"},
                    {"ambient", {shade, shade, shade}},
                    {"skyTop", {0, 0, shade}},
                    {"skyHorizon", {shade, 0, 0}},
                    {"fogMode", fog},
                    {"fogColor", {0, shade, 0}},
                    {"fogStart", 10 * shade},
                    {"fogEnd", 100 * shade}}},
                  {{"active", active}});
  };
  // The scene's own ambient of 0.5 differs from the three shades 0.1, 0.6 and 0.3, so falling back
  // to it can be recognised.
  load({{"settings", {{"render", {{"ambient", {0.5, 0.5, 0.5}}, {"fog", {{"mode", "none"}}}}}}},
        {"objects",
         {air("Night", 0.1f, "linear", false), air("Fog", 0.6f, "exponential", true),
          air("Odd", 0.3f, "thick", false)}}});
  world_->step(kFrame);
  const render::Environment& env = frame().environment;
  EXPECT_FLOAT_EQ(env.ambient.x, 0.6f);
  EXPECT_FLOAT_EQ(env.sky.top.z, 0.6f);
  EXPECT_FLOAT_EQ(env.sky.horizon.x, 0.6f);
  EXPECT_EQ(env.fog.mode, render::FogMode::Exponential);
  EXPECT_FLOAT_EQ(env.fog.color.y, 0.6f);

  // Fog stays active too; Night wins because it comes earlier in the scene.
  world().findByPath("Night")->setActive(true);
  world_->step(kFrame);
  EXPECT_FLOAT_EQ(frame().environment.ambient.x, 0.1f) << "the first active one in scene order";
  EXPECT_EQ(frame().environment.fog.mode, render::FogMode::Linear);
  EXPECT_FLOAT_EQ(frame().environment.fog.start, 1.0f);
  EXPECT_FLOAT_EQ(frame().environment.fog.end, 10.0f);

  world().findByPath("Night")->setActive(false);
  world().findByPath("Fog")->setActive(false);
  world_->step(kFrame);
  EXPECT_FLOAT_EQ(frame().environment.ambient.x, 0.5f) << "with none active, the scene's settings";
  EXPECT_EQ(frame().environment.fog.mode, render::FogMode::None);

  world().findByPath("Odd")->setActive(true);
  world_->step(kFrame);
  EXPECT_EQ(frame().environment.fog.mode, render::FogMode::None) << "an unknown fog mode draws no fog";
  // The unknown fog mode costs just the fog: the other values of that atmosphere still apply.
  EXPECT_FLOAT_EQ(frame().environment.ambient.x, 0.3f);
}

}  // namespace
}  // namespace ss
