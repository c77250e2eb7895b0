#pragma once
// What the fight tells the player on screen, drawn over the 3D view under the HUD's
// panels while the HUD is shown:
//  - a crosshair at the centre of the main camera's view, where the player's shots go
//    (the gun aims along the ray through that centre); it turns red and closes in while
//    the active form's gun is aimed at an enemy robot or a live enemy car;
//  - a hit marker round it for a moment when a round of the player's hits an enemy
//    robot (a larger red one for the hit that kills);
//  - a health bar over the head of every live enemy robot in front of the camera and
//    within `healthBarRange`, placed where the camera sees its head; none for a robot
//    whose head the camera cannot see for a building or other static scenery in between
//    (a ray from the camera to its head; moving bodies such as the player's own robot,
//    other robots and cars are looked through);
//  - an arrow at the screen's edge toward every live enemy robot the camera does not
//    show (off screen or behind it);
//  - a red edge round the screen when the player loses health, with a marker on a ring
//    round the crosshair toward where the round came from.
// Sizes are reference pixels of a 720-pixel-high screen. Everything is plain quads of
// one kind, so the whole of it is one draw.

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "game/cameras/ScreenProjection.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Overlay.h"
#include "platform/render/OverlayProvider.h"

class HealthManager;

class FightHud : public ss::Component, public ss::OverlayProvider {
 public:
  static void bind(ss::TypeRegistry& r);

  // --- scene data ---
  /// The in-play HUD; the fight's marks show only while it is shown.
  ss::Ref<ss::GameObject> hud;
  glm::vec4 crosshairColor{1.0f, 1.0f, 1.0f, 0.9f};
  glm::vec4 onEnemyColor{1.0f, 0.2f, 0.15f, 1.0f};
  /// Seconds a hit marker and the red edge of a hit on the player last.
  float hitMarkerSeconds = 0.3f;
  float damageSeconds = 0.7f;
  /// Height over an enemy robot's feet, metres, at which its bar floats; the farthest
  /// distance, metres, at which bars show.
  float healthBarHeight = 3.0f;
  float healthBarRange = 70.0f;
  /// Height over an enemy robot's feet, metres, of its head: the point the camera must see
  /// for the bar to show.
  float headHeight = 2.2f;
  /// Optional: the camera drawn into a corner of the screen (the mini-map). The arrows
  /// toward enemies off screen keep out of it, along the screen's edge.
  ss::Ref<ss::GameObject> miniMap;

  // --- run time (read by tests) ---
  /// The active form's gun is aimed at an enemy.
  bool onEnemy = false;
  /// Seconds left of the hit marker, and whether it marks a kill.
  float hitMarkerLeft = 0.0f;
  bool hitMarkerKill = false;
  /// Seconds left of the red edge, and the world direction the last hit came from (zero
  /// when not known: a ram, a wall).
  float damageLeft = 0.0f;
  glm::vec3 damageFrom{0.0f};
  /// The enemy robot's bar is hidden because static scenery stands between the main camera
  /// and its head (as seen this frame while the HUD shows; only robots within
  /// `healthBarRange` are looked at).
  bool behindWall(const ss::GameObject& enemy) const { return behindWalls_.count(&enemy) > 0; }

  void OnEnable() override;
  void OnDisable() override;
  /// Follows the aim, the enemies' health and the player's.
  void Update() override;

  void appendOverlay(ss::World& world, glm::ivec2 screenSize, std::vector<ss::render::OverlayCommand>& out) override;
  /// Under the UI (its panels and dialogs cover the marks), over the 3D view.
  int overlayOrder() const override { return -1; }

  /// A point on the main camera's screen: pixels from the top-left, and whether it lies
  /// in front of the camera.
  using ScreenPoint = cameras::ScreenPoint;
  /// Where the main camera shows `worldPoint` on a screen of `screenSize` pixels; empty
  /// without a main camera. Behind the camera the point keeps its side (left stays left),
  /// so its direction from the screen's centre still says which way to turn.
  std::optional<ScreenPoint> toScreen(const glm::vec3& worldPoint, glm::ivec2 screenSize) const;

 private:
  void followEnemies(float dt);
  void followPlayer(float dt);
  /// True when a ray from `eye` to `point` meets static scenery before it gets there.
  bool sceneryBetween(const glm::vec3& eye, const glm::vec3& point) const;
  void drawCrosshair(glm::vec2 centre, float scale, std::vector<ss::render::OverlayCommand>& out) const;
  void drawHitMarker(glm::vec2 centre, float scale, std::vector<ss::render::OverlayCommand>& out) const;
  void drawEnemies(glm::ivec2 screen, float scale, std::vector<ss::render::OverlayCommand>& out) const;
  void drawDamage(glm::ivec2 screen, glm::vec2 centre, float scale, std::vector<ss::render::OverlayCommand>& out) const;

  bool joined_ = false;
  std::unordered_map<const HealthManager*, float> enemyHealth_;
  std::unordered_set<const ss::GameObject*> behindWalls_;
  const HealthManager* playerForm_ = nullptr;
  float playerHealth_ = 0.0f;
};
