#pragma once
// The render system: every frame it gathers what the scene shows (MeshRenderer, Camera,
// Light, ParticleSystemComponent and SpriteRenderer on active objects, enabled ones only),
// the environment of the scene's "render" settings and the overlay of every
// OverlayProvider into one render::Frame, and hands it to the renderer.
//
// Spaces: draw items, sprites and particles are in world space (metres); the overlay is in
// drawable pixels, origin top-left. Particles advance by the frame's scaled deltaTime, so a
// paused game freezes them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/core/ComponentSet.h"
#include "platform/core/Object.h"
#include "platform/render/Frame.h"
#include "platform/render/OverlayProvider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneComponents.h"
#include "platform/render/Window.h"

namespace ss {

class World;

class RenderSystem : public EngineSystem {
 public:
  /// Draws with `renderer`. `window` is the window the renderer draws into, swapped after each
  /// frame; null for a renderer without one (the NullRenderer). The window must be the one a
  /// GlRenderer was made with; it is freed after the renderer. Assets load from world.assetDir().
  RenderSystem(World& world, std::unique_ptr<render::Window> window, std::unique_ptr<render::Renderer> renderer);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  /// The render system among the world's systems, or null.
  static RenderSystem* of(World& world);

  /// The renderer, for resources of other systems (the UI's textures and text measures).
  render::Renderer& renderer() { return *renderer_; }
  /// The window, or null when rendering without one.
  render::Window* window() { return window_.get(); }
  /// Drawable size of the screen in pixels.
  glm::ivec2 screenSize() const { return renderer_->screenSize(); }

  /// Adds something drawn over the 3D view; providers are asked in ascending overlayOrder(),
  /// equal orders in the order added. Adding one twice has no effect. Not owned.
  void addOverlayProvider(OverlayProvider* provider);
  /// Removes a provider; unknown ones are ignored. Safe to call from inside appendOverlay.
  void removeOverlayProvider(OverlayProvider* provider);

  /// The enabled Camera on the active object tagged "MainCamera", else the first enabled
  /// Camera on an active object; null when there is none.
  Camera* mainCamera(World& world);

  /// Saves the next rendered frame as a PNG at `scale` (1 or 2) times the screen's pixels.
  /// A new request replaces one not yet carried out.
  void requestScreenshot(std::string pngPath, int scale);
  /// True once the last requested screenshot has been handled (written, or failed: see
  /// screenshotError()). True when none was ever requested.
  bool screenshotDone() const { return !pendingScreenshot_.has_value(); }
  /// Why the last screenshot was not written; empty when it was (or none was asked).
  const std::string& screenshotError() const { return screenshotError_; }

  /// The frame handed to the renderer last (for tools and tests).
  const render::Frame& lastFrame() const { return frame_; }
  /// Draw calls and triangles of the last rendered frame.
  render::FrameStats lastFrameStats() const { return renderer_->lastFrameStats(); }
  /// The resource cache (meshes, textures and materials made from components).
  const render::RenderResources& resources() const { return *resources_; }
  /// Particle systems currently simulated (one per ParticleSystemComponent seen).
  std::size_t particleSystemCount() const { return particles_.size(); }

  /// With false the frame carries no meshes and sprites (cameras, particles and overlays
  /// still run): for a program that draws nothing, like the headless one. True by default.
  void setGatherDrawItems(bool gather) { gatherDrawItems_ = gather; }

  /// With true every model (a mesh read from an .obj file) is drawn as the plain box around
  /// it, flat grey: the look of the scenes before they had models, for side-by-side pictures
  /// and timings. The built-in shapes (box, cylinder, ...) stay as they are. Off by default;
  /// it can be switched between any two frames.
  void setGreyBox(bool on) { greyBox_ = on; }
  bool greyBox() const { return greyBox_; }

  void onRender(World& world) override;
  void onComponentEnabled(World& world, Component& component) override;
  void onComponentDisabled(World& world, Component& component) override;
  void onObjectDestroyed(World& world, GameObject& object) override;
  void onSceneLoaded(World& world) override;

 private:
  struct ParticleState {
    Ref<ParticleSystemComponent> component;
    render::ParticleSystem simulation;
    bool wasPlaying = false;
  };
  struct ScreenshotRequest {
    std::string path;
    int scale = 1;
  };

  void gather(World& world);
  void gatherMesh(const MeshRenderer& mesh, const GameObject& object);
  void gatherGreyBox(const MeshRenderer& mesh, const GameObject& object);
  void gatherCamera(const Camera& camera, const GameObject& object);
  void gatherParticles(ParticleSystemComponent& particles, const GameObject& object, float dt);
  void gatherSprite(const SpriteRenderer& sprite, const GameObject& object);
  void gatherOverlay(World& world);
  void readEnvironment(World& world);
  void applyAtmosphere(const Atmosphere& air, render::Environment& env, World& world);
  void present();
  void warnOnce(World& world, const std::string& text);

  // Declared before the renderer so that the renderer (which draws into it) goes first.
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<render::RenderResources> resources_;
  World& world_;
  render::Frame frame_;
  render::Environment sceneEnvironment_{};
  bool environmentRead_ = false;
  bool releaseAfterGather_ = false;
  std::vector<OverlayProvider*> providers_;
  std::unordered_map<const ParticleSystemComponent*, std::unique_ptr<ParticleState>> particles_;
  std::optional<ScreenshotRequest> pendingScreenshot_;
  std::string screenshotError_;
  std::unordered_map<std::string, bool> warned_;
  bool gatherDrawItems_ = true;
  bool greyBox_ = false;
  // What the scene shows, told by the World as components come and go.
  ComponentSet<MeshRenderer> meshes_;
  ComponentSet<Camera> cameras_;
  ComponentSet<Light> lights_;
  ComponentSet<Atmosphere> atmospheres_;
  ComponentSet<ParticleSystemComponent> particleComponents_;
  ComponentSet<SpriteRenderer> sprites_;
};

}  // namespace ss
