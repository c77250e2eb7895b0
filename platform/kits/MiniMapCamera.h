#pragma once
// The mini-map kit: a top-down camera drawn into a corner of the screen, with the
// MiniMapMarker dots of the scene drawn over it. Put it beside a Camera component whose
// viewport is the corner (normalised, origin bottom-left) and whose depth is above the
// main camera's; point the object straight down. While enabled it hands the render
// system its overlay: a frame around the viewport and one dot per marker on an active
// object, placed where the camera sees the marker's object.
//
// Spaces: markers are world space; the overlay is in drawable pixels, origin top-left;
// marker sizes are reference pixels of a 720-pixel-high screen, scaled with the screen.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/Overlay.h"
#include "platform/render/OverlayProvider.h"

namespace ss {

class MiniMapCamera : public Component, public OverlayProvider {
 public:
  /// Registers the type by name: fields for scene files, methods by name.
  static void bind(TypeRegistry& registry);

  // --- scene data ---
  /// Colour and width (reference pixels) of the frame around the map; width 0 draws none.
  glm::vec4 frameColor{0.05f, 0.05f, 0.08f, 0.9f};
  float frameWidth = 3.0f;
  /// When set, the map turns after every frame so that the heading of the active object with
  /// this tag points up (the camera keeps looking straight down); empty keeps it as placed.
  std::string headingTag;

  /// Joins the render system's overlay (when there is one).
  /// Starts keeping the list of the scene's markers (they tell the World as they come and go).
  void Awake() override;
  void OnEnable() override;
  /// Leaves it.
  void OnDisable() override;
  /// Turns the map with the heading of the object tagged headingTag.
  void LateUpdate() override;

  /// The map's rectangle on a screen of `screenSize` pixels (origin top-left).
  render::PixelRect viewportPixels(glm::ivec2 screenSize) const;
  /// Where the camera shows the world point `worldPoint`, in screen pixels (origin top-left);
  /// false when it lies outside the map.
  bool mapPoint(const glm::vec3& worldPoint, glm::ivec2 screenSize, glm::vec2& pixels) const;

  void appendOverlay(World& world, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) override;
  int overlayOrder() const override { return 5; }

 private:
  /// The camera's view and lens on a screen of a given size, worked out once for many points.
  struct Projection {
    glm::mat4 viewProjection{1.0f};
    render::PixelRect rect;
    bool map(const glm::vec3& worldPoint, glm::vec2& pixels) const;
  };
  /// None without a camera or with an empty map rectangle.
  std::optional<Projection> projection(glm::ivec2 screenSize) const;
  bool joined_ = false;
};

}  // namespace ss
