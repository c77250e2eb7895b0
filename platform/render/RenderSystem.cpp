/*
 * Turns the components of the running scene into one frame description per render call and has the
 * renderer draw it. Enable and disable callbacks keep a set per component type, and gathering
 * walks those sets, asks the resource cache for handles and fills the shared frame, with overlays
 * last. The order in a frame matters: gather, then free what the previous scene left behind, then
 * render or capture, then swap the window. Particle simulations are the main state that lives on
 * between frames, held per component and rebuilt when their settings change.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/SceneEnvironment.h"

namespace ss {
namespace {

// Compares field by field and exactly, so even a tiny change of one value counts as different and
// restarts the simulation. A setting that is not compared here would change without the running
// simulation noticing.
bool sameSettings(const render::ParticleSystemSettings& a, const render::ParticleSystemSettings& b) {
  return a.emissionRate == b.emissionRate && a.lifetime == b.lifetime && a.startSpeed == b.startSpeed &&
         a.direction == b.direction && a.coneAngleDegrees == b.coneAngleDegrees && a.startSize == b.startSize &&
         a.endSize == b.endSize && a.startColor == b.startColor && a.endColor == b.endColor && a.gravity == b.gravity &&
         a.angularSpeed == b.angularSpeed && a.maxParticles == b.maxParticles;
}

/// World to camera space for an object: its world pose without scale, inverted.
glm::mat4 viewOf(const Transform& t) {
  // Scale is left out because it would stretch everything the camera sees when the camera or a
  // parent is scaled.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(pose);
}

/// A model file, as opposed to one of the built-in shapes.
bool isModelFile(const std::string& mesh) { return mesh.size() > 4 && mesh.compare(mesh.size() - 4, 4, ".obj") == 0; }

}  // namespace

// Overrides only ambient, sky and fog in the frame's copy of the environment. The sun and the
// scene's own settings stay untouched, so the scene's look returns once the component is disabled.
void RenderSystem::applyAtmosphere(const Atmosphere& air, render::Environment& env, World& world) {
  env.ambient = air.ambient;
  env.sky.top = air.skyTop;
  env.sky.horizon = air.skyHorizon;
  env.fog.color = air.fogColor;
  env.fog.start = air.fogStart;
  env.fog.end = air.fogEnd;
  env.fog.density = air.fogDensity;
  if (air.fogMode == "linear") {
    env.fog.mode = render::FogMode::Linear;
  } else if (air.fogMode == "exponential") {
    env.fog.mode = render::FogMode::Exponential;
  } else if (air.fogMode == "none" || air.fogMode.empty()) {
    env.fog.mode = render::FogMode::None;
  } else {
    // This runs every frame, hence the warning that is logged once per text.
    warnOnce(world, "Atmosphere on '" + air.gameObject().name() + "': unknown fogMode '" + air.fogMode +
                        "' (use none, linear or exponential); no fog");
    env.fog.mode = render::FogMode::None;
  }
}

// The error callback keeps a reference to the world, so the world must outlive this system.
RenderSystem::RenderSystem(World& world, std::unique_ptr<render::Window> window,
                           std::unique_ptr<render::Renderer> renderer)
    : window_(std::move(window)), renderer_(std::move(renderer)), world_(world) {
  // Checked before the cache is built, because the cache is handed a reference to the renderer.
  if (!renderer_) throw std::invalid_argument("RenderSystem needs a renderer");
  resources_ = std::make_unique<render::RenderResources>(*renderer_, world.assetDir(),
                                                         [&world](const std::string& p) { world.log().error(p); });
}

RenderSystem::~RenderSystem() {
  // Renderer resources go before the renderer, the renderer before its window.
  resources_.reset();
  renderer_.reset();
  window_.reset();
}

RenderSystem* RenderSystem::of(World& world) { return world.system<RenderSystem>(); }

// Null and already listed providers are ignored. Only the pointer is kept, so a provider has to be
// removed before it is destroyed.
void RenderSystem::addOverlayProvider(OverlayProvider* provider) {
  if (provider && std::find(providers_.begin(), providers_.end(), provider) == providers_.end())
    providers_.push_back(provider);
}

void RenderSystem::removeOverlayProvider(OverlayProvider* provider) {
  providers_.erase(std::remove(providers_.begin(), providers_.end(), provider), providers_.end());
}

// Tagged objects are tried first, skipping those without an enabled camera or already marked for
// destruction. Only when none qualifies does the search fall back to a camera found anywhere in
// the world.
Camera* RenderSystem::mainCamera(World& world) {
  for (GameObject* tagged : world.findAllWithTag("MainCamera"))
    if (Camera* c = tagged->getComponent<Camera>(); c && c->enabled() && !tagged->destroyRequested()) return c;
  return world.findObjectOfType<Camera>();
}

// A bad scale also drops a request still waiting, so screenshotDone() is true at once and
// screenshotError() tells why. A good one clears the error of an earlier attempt.
void RenderSystem::requestScreenshot(std::string pngPath, int scale) {
  if (scale != 1 && scale != 2) {
    screenshotError_ = "screenshot scale must be 1 or 2, got " + std::to_string(scale);
    world_.log().error(screenshotError_);
    pendingScreenshot_.reset();
    return;
  }
  screenshotError_.clear();
  pendingScreenshot_ = ScreenshotRequest{std::move(pngPath), scale};
}

// Freeing waits for the next gather: until then none of the new scene's resources have been asked
// for, and those it shares with the old scene would be thrown away and loaded again.
void RenderSystem::onSceneLoaded(World& world) {
  readEnvironment(world);
  releaseAfterGather_ = true;
}

// The chain stops at the first set whose add returns true, so a component lands in one set at
// most. A new kind of drawn component needs its set both here and in onComponentDisabled.
void RenderSystem::onComponentEnabled(World&, Component& c) {
  meshes_.add(c) || cameras_.add(c) || lights_.add(c) || atmospheres_.add(c) || particleComponents_.add(c) ||
      sprites_.add(c);
}

void RenderSystem::onComponentDisabled(World&, Component& c) {
  meshes_.remove(c) || cameras_.remove(c) || lights_.remove(c) || atmospheres_.remove(c) ||
      particleComponents_.remove(c) || sprites_.remove(c);
}

// Drops the simulations while the object's components can still be listed. Components destroyed on
// their own are caught in gather instead.
void RenderSystem::onObjectDestroyed(World&, GameObject& object) {
  for (const auto& c : object.components())
    if (auto* p = dynamic_cast<const ParticleSystemComponent*>(c.get())) particles_.erase(p);
}

// A scene without a "render" section is read from a null json value, so the reader still supplies
// an environment. Problems are logged as warnings and do not stop the load.
void RenderSystem::readEnvironment(World& world) {
  std::vector<std::string> problems;
  const nlohmann::json& settings = world.sceneSettings();
  static const nlohmann::json none;
  const auto it = settings.find("render");
  sceneEnvironment_ = render::readSceneEnvironment(it == settings.end() ? none : *it, problems);
  for (const std::string& p : problems) world.log().warning(p);
  environmentRead_ = true;
}

// The whole text is the key, so the same mistake on another object, or another wrong value, is
// still reported.
void RenderSystem::warnOnce(World& world, const std::string& text) {
  if (warned_.emplace(text, true).second) world.log().warning(text);
}

// Gathering comes first because releaseUnused() judges by what the current frame has asked for;
// running it earlier would free meshes and textures about to be drawn.
void RenderSystem::onRender(World& world) {
  gather(world);
  if (releaseAfterGather_) {
    // Everything the new scene shows has just been asked for; what the old one alone used goes.
    resources_->releaseUnused();
    releaseAfterGather_ = false;
  }
  if (pendingScreenshot_) {
    const ScreenshotRequest shot = *pendingScreenshot_;
    // Cleared before the attempt, so a failed capture is not tried again on the next frame and
    // screenshotDone() becomes true either way.
    pendingScreenshot_.reset();
    if (!window_) {
      screenshotError_ = "cannot save screenshot '" + shot.path + "': rendering without a window (headless)";
      world.log().error(screenshotError_);
      renderer_->render(frame_);
    } else {
      try {
        renderer_->renderAndCapture(frame_, shot.path, shot.scale);
        world.log().info("screenshot saved: " + shot.path);
      } catch (const std::exception& e) {
        // The failure is kept for screenshotError() and logged, and the loop goes on to present as
        // usual.
        screenshotError_ = e.what();
        world.log().error(std::string("cannot save screenshot: ") + e.what());
      }
    }
  } else {
    renderer_->render(frame_);
  }
  present();
}

void RenderSystem::present() {
  if (window_) window_->swap();
}

// Rebuilds the frame from nothing each time. The environment starts as a copy of the scene's
// settings, so the light and atmosphere of an earlier frame leave no trace.
void RenderSystem::gather(World& world) {
  if (!environmentRead_) readEnvironment(world);
  // Must precede every resource request below, since those count as used in the frame begun here.
  resources_->beginFrame();
  frame_.cameras.clear();
  frame_.items.clear();
  frame_.sprites.clear();
  frame_.particles.clear();
  frame_.overlay.clear();
  frame_.environment = sceneEnvironment_;

  // Particle systems of components destroyed on their own (not with their object).
  std::erase_if(particles_, [](const auto& entry) { return !entry.second->component; });

  const float dt = world.time().deltaTime;
  // One sun per frame: the first light in scene order.
  if (Light* light = lights_.first()) {
    render::DirectionalLight& sun = frame_.environment.sun;
    sun.direction = light->transform().forward();
    sun.color = light->color * light->intensity;
    sun.castShadows = light->shadows;
  }
  if (const Atmosphere* air = atmospheres_.first()) applyAtmosphere(*air, frame_.environment, world);
  cameras_.forEach([&](Camera& camera) { gatherCamera(camera, camera.gameObject()); });
  particleComponents_.forEach(
      [&](ParticleSystemComponent& particles) { gatherParticles(particles, particles.gameObject(), dt); });
  // When switched off, no mesh or texture is requested for these items either, so nothing is
  // loaded for them.
  if (gatherDrawItems_) {
    meshes_.forEach([&](MeshRenderer& mesh) { gatherMesh(mesh, mesh.gameObject()); });
    sprites_.forEach([&](SpriteRenderer& sprite) { gatherSprite(sprite, sprite.gameObject()); });
  }
  gatherOverlay(world);
}

void RenderSystem::gatherMesh(const MeshRenderer& mesh, const GameObject& object) {
  if (greyBox_ && isModelFile(mesh.mesh)) {
    gatherGreyBox(mesh, object);
    return;
  }
  const render::MeshId meshId = resources_->mesh(mesh.mesh);
  if (!meshId.valid()) return;
  render::Material material;
  material.baseColor = mesh.color;
  material.texture = resources_->texture(mesh.texture);
  material.emissive = mesh.emissive;
  material.unlit = mesh.unlit;
  material.transparent = mesh.transparent;
  render::DrawItem item;
  item.mesh = meshId;
  item.material = resources_->material(material);
  item.model = object.transform().localToWorld();
  item.layer = object.layer();
  item.castShadows = mesh.castShadows;
  frame_.items.push_back(item);
}

// The model is still loaded, since its bounds give the box its size.
void RenderSystem::gatherGreyBox(const MeshRenderer& mesh, const GameObject& object) {
  if (!resources_->mesh(mesh.mesh).valid()) return;
  const render::RenderResources::Bounds bounds = resources_->meshBounds(mesh.mesh);
  const render::MeshId box = resources_->mesh("box");
  if (!box.valid()) return;
  // Flat and the same for every model, so they all draw in one batch, as the boxes did.
  render::Material material;
  material.baseColor = {0.62f, 0.63f, 0.65f, mesh.color.a};
  material.transparent = mesh.transparent;
  // A flat model (a sign, a decal) still shows as a thin slab.
  const glm::vec3 size = glm::max(bounds.high - bounds.low, glm::vec3(0.02f));
  render::DrawItem item;
  item.mesh = box;
  item.material = resources_->material(material);
  // Read from right to left: the unit box is scaled to the bounds, moved to their centre, which is
  // (1, 0.5, 0) in that example, and then placed by the object's transform.
  item.model = glm::scale(glm::translate(object.transform().localToWorld(), (bounds.low + bounds.high) * 0.5f), size);
  item.layer = object.layer();
  item.castShadows = mesh.castShadows;
  frame_.items.push_back(item);
}

void RenderSystem::gatherCamera(const Camera& camera, const GameObject& object) {
  render::Camera view;
  view.projection = camera.orthographic ? render::Projection::Orthographic : render::Projection::Perspective;
  view.fovDegrees = camera.fieldOfView;
  view.orthographicSize = camera.orthographicSize;
  view.nearClip = camera.nearClip;
  view.farClip = camera.farClip;
  view.view = viewOf(object.transform());
  view.depth = camera.depth;
  view.viewport = {camera.viewport.x, camera.viewport.y, camera.viewport.z, camera.viewport.w};
  view.layerMask = camera.cullingMask;
  view.clearColor = camera.backgroundColor;
  if (camera.clearFlags == "sky" || camera.clearFlags.empty()) {
    view.clear = render::ClearMode::Sky;
  } else if (camera.clearFlags == "color" || camera.clearFlags == "solid") {
    view.clear = render::ClearMode::Color;
  } else if (camera.clearFlags == "depth") {
    view.clear = render::ClearMode::DepthOnly;
  } else {
    warnOnce(world_, "Camera on '" + object.name() + "': unknown clearFlags '" + camera.clearFlags +
                         "' (use sky, color or depth); drawing the sky");
    view.clear = render::ClearMode::Sky;
  }
  frame_.cameras.push_back(view);
}

// Runs one step of the component's simulation and adds its live particles to the frame.
void RenderSystem::gatherParticles(ParticleSystemComponent& component, const GameObject& object, float dt) {
  const render::ParticleSystemSettings settings = component.settings();
  auto& slot = particles_[&component];
  // The map is keyed by address, so the reference is tested too: an entry whose component is gone
  // must not be continued.
  if (!slot || !slot->component || !sameSettings(slot->simulation.settings(), settings)) {
    // New, or its fields changed: a fresh simulation (a changed system starts over).
    const bool wasPlaying = slot && slot->component && slot->wasPlaying;
    // Carrying wasPlaying over keeps a settings change on a playing system from firing its burst
    // again.
    slot = std::make_unique<ParticleState>(ParticleState{&component, render::ParticleSystem(settings), wasPlaying});
  }
  ParticleState& state = *slot;
  const Transform& t = object.transform();
  state.simulation.setEmitterPose(t.position(), t.rotation());
  const bool playing = component.playing;
  // The burst fires only on the step from stopped to playing, after the emitter has been moved to
  // this frame's pose.
  if (playing && !state.wasPlaying && component.burst > 0)
    state.simulation.burst(static_cast<std::size_t>(component.burst));
  state.wasPlaying = playing;
  state.simulation.setEmitting(playing);
  state.simulation.update(dt);
  // Tests live particles rather than playing, so a stopped system is drawn until its last particle
  // dies.
  if (state.simulation.liveCount() == 0) return;
  render::ParticleBatch batch;
  batch.blend = component.additive ? render::ParticleBlend::Additive : render::ParticleBlend::Alpha;
  batch.particles = state.simulation.particles();
  batch.layer = object.layer();
  frame_.particles.push_back(std::move(batch));
}

void RenderSystem::gatherSprite(const SpriteRenderer& sprite, const GameObject& object) {
  const Transform& t = object.transform();
  const glm::vec3 scale = t.lossyScale();
  render::Sprite s;
  s.texture = resources_->texture(sprite.sprite);
  s.color = sprite.color;
  s.position = t.position();
  // Only the x and y scale count: a size of (2, 1) under a scale of (3, 3, 5) gives (6, 3).
  s.size = sprite.size * glm::vec2(scale.x, scale.y);
  s.faceCamera = sprite.faceCamera;
  s.orientation = t.rotation();
  s.layer = object.layer();
  frame_.sprites.push_back(s);
}

void RenderSystem::gatherOverlay(World& world) {
  if (providers_.empty()) return;
  // Works on a sorted copy, because a provider may add or remove others while it is called. One
  // added during the pass is first asked in the next frame.
  std::vector<OverlayProvider*> ordered = providers_;
  std::stable_sort(ordered.begin(), ordered.end(), [](const OverlayProvider* a, const OverlayProvider* b) {
    return a->overlayOrder() < b->overlayOrder();
  });
  const glm::ivec2 size = screenSize();
  for (OverlayProvider* p : ordered) {
    // A provider removed by an earlier one this frame is not called.
    if (std::find(providers_.begin(), providers_.end(), p) == providers_.end()) continue;
    p->appendOverlay(world, size, frame_.overlay);
  }
}

}  // namespace ss
