/*
 * Turns the camera with the tagged heading in LateUpdate and supplies the frame and marker dots as
 * overlay quads while registered with the render system. Markers come from a system in the World
 * that gathers them as they are enabled and drops them as they are disabled. For each overlay one
 * projection is built and applied to all markers, with the same viewport rectangle used for the
 * frame and for clipping.
 */
#include "platform/kits/MiniMapCamera.h"

#include <cmath>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/ComponentSet.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kits/MiniMapMarker.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneComponents.h"

namespace ss {

void MiniMapCamera::bind(TypeRegistry& r) {
  r.add<MiniMapCamera>("MiniMapCamera")
      .field("frameColor", &MiniMapCamera::frameColor)
      .field("frameWidth", &MiniMapCamera::frameWidth)
      .field("headingTag", &MiniMapCamera::headingTag);
}

namespace {
/// The enabled markers of the scene, told by the World, so the map need not walk the scene.
class MiniMapMarkers final : public EngineSystem {
 public:
  // The first call adds the system and later calls find it, so several maps in one world share a
  // single marker list.
  static MiniMapMarkers& of(World& world) {
    if (auto* existing = world.system<MiniMapMarkers>()) return *existing;
    return *world.addSystem(std::make_unique<MiniMapMarkers>());
  }
  void onComponentEnabled(World&, Component& c) override { markers.add(c); }
  void onComponentDisabled(World&, Component& c) override { markers.remove(c); }
  ComponentSet<MiniMapMarker> markers;
};
}  // namespace

void MiniMapCamera::Awake() { MiniMapMarkers::of(world()); }

void MiniMapCamera::OnEnable() {
  if (RenderSystem* render = RenderSystem::of(world())) {
    render->addOverlayProvider(this);
    // Set only after a successful registration, so OnDisable removes the provider only if it was
    // added.
    joined_ = true;
  }
}

void MiniMapCamera::OnDisable() {
  if (!joined_) return;
  if (RenderSystem* render = RenderSystem::of(world())) render->removeOverlayProvider(this);
  joined_ = false;
}

void MiniMapCamera::LateUpdate() {
  if (headingTag.empty()) return;
  const GameObject* heading = world().findWithTag(headingTag);
  if (!heading) return;  // none active (a change of form): the map stays as it was
  const glm::vec3 forward = heading->transform().forward();
  if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return;
  // A heading along +X gives -90 degrees, which makes +X the top of the map.
  const float yaw = std::atan2(-forward.x, -forward.z);
  // The right-hand factor acts first: it tips the camera from -Z to straight down with -Z at the
  // top, and the yaw then spins that picture about the vertical.
  transform().setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
}

render::PixelRect MiniMapCamera::viewportPixels(glm::ivec2 screenSize) const {
  const Camera* camera = gameObject().getComponent<Camera>();
  const glm::vec4 v = camera ? camera->viewport : glm::vec4(0, 0, 1, 1);
  const float w = static_cast<float>(screenSize.x);
  const float h = static_cast<float>(screenSize.y);
  // Flips the origin from bottom-left to top-left: on a 1280 by 720 screen the viewport (0.75,
  // 0.5, 0.25, 0.5) becomes x 960, y 0, width 320, height 360.
  return {v.x * w, h - (v.y + v.w) * h, v.z * w, v.w * h};
}

std::optional<MiniMapCamera::Projection> MiniMapCamera::projection(glm::ivec2 screenSize) const {
  const Camera* camera = gameObject().getComponent<Camera>();
  if (!camera) return std::nullopt;
  Projection p;
  p.rect = viewportPixels(screenSize);
  // Also keeps the aspect division below from dividing by zero.
  if (p.rect.width <= 0.0f || p.rect.height <= 0.0f) return std::nullopt;
  const float aspect = p.rect.width / p.rect.height;
  // orthographicSize is half the visible height: 20 with an aspect of 1.5 covers 60 by 40 metres.
  const glm::mat4 lens =
      camera->orthographic
          ? glm::ortho(-camera->orthographicSize * aspect, camera->orthographicSize * aspect, -camera->orthographicSize,
                       camera->orthographicSize, camera->nearClip, camera->farClip)
          : glm::perspective(glm::radians(camera->fieldOfView), aspect, camera->nearClip, camera->farClip);
  const Transform& t = transform();
  // Built from position and rotation alone, so a scale on the object does not distort the map.
  const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
  p.viewProjection = lens * view;
  return p;
}

bool MiniMapCamera::Projection::map(const glm::vec3& worldPoint, glm::vec2& pixels) const {
  const glm::vec4 clip = viewProjection * glm::vec4(worldPoint, 1.0f);
  // With a perspective lens, w is zero or negative for points level with or behind the camera;
  // dividing by it would fail or mirror them onto the map. An orthographic lens gives 1.
  if (clip.w <= 1e-6f) return false;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  // Depth is not tested, so on an orthographic map a marker's height never removes its dot.
  if (ndc.x < -1.0f || ndc.x > 1.0f || ndc.y < -1.0f || ndc.y > 1.0f) return false;
  // Y is flipped because ndc points up and pixels run down. With rect.x 960 and width 320, ndc.x
  // 0.5 lands at 1200.
  pixels = {rect.x + (ndc.x * 0.5f + 0.5f) * rect.width, rect.y + (0.5f - ndc.y * 0.5f) * rect.height};
  return true;
}

bool MiniMapCamera::mapPoint(const glm::vec3& worldPoint, glm::ivec2 screenSize, glm::vec2& pixels) const {
  const std::optional<Projection> p = projection(screenSize);
  return p && p->map(worldPoint, pixels);
}

void MiniMapCamera::appendOverlay(World& w, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) {
  if (!isActiveAndEnabled()) return;
  const Camera* camera = gameObject().getComponent<Camera>();
  if (!camera || !camera->enabled()) return;
  // A 1080-pixel-high screen gives 1.5, so a marker of size 10 is drawn 15 pixels wide.
  const float scale = static_cast<float>(screenSize.y) / 720.0f;
  const render::PixelRect rect = viewportPixels(screenSize);
  if (frameWidth > 0.0f) {
    const float f = frameWidth * scale;
    // The top and bottom strips take the corners and the side strips only the height between, so a
    // translucent frame colour is not blended twice at the corners.
    const render::PixelRect sides[] = {{rect.x - f, rect.y - f, rect.width + 2 * f, f},
                                       {rect.x - f, rect.y + rect.height, rect.width + 2 * f, f},
                                       {rect.x - f, rect.y, f, rect.height},
                                       {rect.x + rect.width, rect.y, f, rect.height}};
    for (const render::PixelRect& side : sides) {
      render::OverlayQuad quad;
      quad.rect = side;
      quad.color = frameColor;
      out.emplace_back(quad);
    }
  }
  // One projection for every marker of the frame.
  const std::optional<Projection> projected = projection(screenSize);
  if (!projected) return;
  MiniMapMarkers::of(w).markers.forEach([&](const MiniMapMarker& marker) {
    glm::vec2 centre;
    if (!projected->map(marker.transform().position(), centre)) return;
    const float size = marker.size * scale;
    render::OverlayQuad dot;
    dot.rect = {centre.x - size * 0.5f, centre.y - size * 0.5f, size, size};
    dot.color = marker.color;
    // The map test looks only at the centre, so a dot near the edge would spill over the frame
    // without this clip.
    dot.clip = rect;
    out.emplace_back(dot);
  });
}

}  // namespace ss
