/*
 * Watches the fight in Update and paints what it saw in appendOverlay. Update runs the marker
 * timers down, tests the gun's aim and compares the robots' and the player's health with the
 * values kept from the last frame; a drop starts a timer. The draw methods are const and only read
 * that state, adding quads whose fade comes from the time left. OnEnable registers the component
 * with the render system, and OnDisable takes it out again.
 */
#include "game/level/FightHud.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "game/cameras/CameraShake.h"
#include "game/cameras/ScreenProjection.h"
#include "game/level/CarDestruction.h"
#include "game/level/HealthManager.h"
#include "game/player/RobotPlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneComponents.h"

namespace {

using ss::render::OverlayCommand;
using ss::render::OverlayQuad;

constexpr float kReferenceHeight = 720.0f;
constexpr float kPlayerHitShake = 0.45f;
/// A hit noted this long before the health drop was seen still gives its direction.
constexpr double kHitDirectionWindowSeconds = 0.1;

void quad(std::vector<OverlayCommand>& out, glm::vec2 centre, glm::vec2 size, const glm::vec4& colour) {
  // An OverlayQuad is placed by its top-left corner, so half the size is taken off the centre.
  OverlayQuad q;
  q.rect = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
  q.color = colour;
  out.emplace_back(q);
}

void rectangle(std::vector<OverlayCommand>& out, float x, float y, float w, float h, const glm::vec4& colour) {
  OverlayQuad q;
  q.rect = {x, y, w, h};
  q.color = colour;
  out.emplace_back(q);
}

/// A stroke from `a` to `b` drawn as a row of small squares (the overlay has no lines).
void stroke(std::vector<OverlayCommand>& out, glm::vec2 a, glm::vec2 b, float width, const glm::vec4& colour) {
  const float length = glm::distance(a, b);
  // Squares sit at most 0.6 of their width apart, so they overlap into a solid line: length 30 and
  // width 3 give 17 steps. The minimum of 2 keeps the division below valid when both ends
  // coincide.
  const int dots = std::max(2, static_cast<int>(std::ceil(length / (width * 0.6f))));
  for (int i = 0; i <= dots; ++i)
    quad(out, glm::mix(a, b, static_cast<float>(i) / static_cast<float>(dots)), glm::vec2(width), colour);
}

/// A chevron pointing along `direction` (unit, screen space) with its tip at `tip`.
void chevron(std::vector<OverlayCommand>& out, glm::vec2 tip, glm::vec2 direction, float size, float width,
             const glm::vec4& colour) {
  // The direction turned by a quarter; each arm runs back from the tip by `size` and out to its
  // own side by 0.8 of it.
  const glm::vec2 side(-direction.y, direction.x);
  stroke(out, tip, tip - direction * size + side * size * 0.8f, width, colour);
  stroke(out, tip, tip - direction * size - side * size * 0.8f, width, colour);
}

/// The object, or the nearest of its parents, that carries a tag the crosshair reacts to.
bool isLiveEnemy(ss::GameObject* object) {
  // A ray may hit a child collider, so the walk climbs toward the root. The first tagged object
  // decides alone: a destroyed car ends the search with false.
  for (ss::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    ss::GameObject& o = t->gameObject();
    if (o.compareTag("EnemyRobot")) {
      auto* health = o.getComponent<HealthManager>();
      // An enemy without a HealthManager counts as live here, whereas liveEnemyHealth gives null
      // for it and so leaves it without bar or arrow.
      return !health || !health->characterDead;
    }
    if (o.compareTag("EnemyCar")) {
      auto* car = o.getComponent<CarDestruction>();
      return !car || !car->isDestroyed;
    }
  }
  return false;
}

HealthManager* liveEnemyHealth(ss::GameObject* enemy) {
  auto* health = enemy ? enemy->getComponent<HealthManager>() : nullptr;
  // Zero health already rules a robot out, even if characterDead is not set yet.
  return health && !health->characterDead && health->currentHealth > 0.0f ? health : nullptr;
}

}  // namespace

void FightHud::bind(ss::TypeRegistry& r) {
  using F = FightHud;
  r.add<F>("FightHud")
      .field("hud", &F::hud)
      .field("crosshairColor", &F::crosshairColor)
      .field("onEnemyColor", &F::onEnemyColor)
      .field("hitMarkerSeconds", &F::hitMarkerSeconds)
      .field("damageSeconds", &F::damageSeconds)
      .field("healthBarHeight", &F::healthBarHeight)
      .field("healthBarRange", &F::healthBarRange)
      .field("headHeight", &F::headHeight)
      .field("miniMap", &F::miniMap);
}

void FightHud::OnEnable() {
  // With no render system joined_ stays false, and OnDisable then has nothing to remove.
  if (ss::RenderSystem* render = ss::RenderSystem::of(world())) {
    render->addOverlayProvider(this);
    joined_ = true;
  }
}

void FightHud::OnDisable() {
  if (!joined_) return;
  if (ss::RenderSystem* render = ss::RenderSystem::of(world())) render->removeOverlayProvider(this);
  joined_ = false;
}

void FightHud::Update() {
  const float dt = world().time().deltaTime;
  // The timers run down before the follow methods can restart them, so a hit seen in this frame
  // starts with its full time.
  hitMarkerLeft = std::max(0.0f, hitMarkerLeft - dt);
  damageLeft = std::max(0.0f, damageLeft - dt);
  ss::GameObject* form = world().findWithTag("Player");
  const RobotPlay* gun = form ? form->getComponent<RobotPlay>() : nullptr;
  onEnemy = gun && isLiveEnemy(gun->aimObject.get());
  followEnemies(dt);
  followPlayer(dt);
}

void FightHud::followEnemies(float) {
  std::unordered_map<const HealthManager*, float> seen;
  // Rebuilt from nothing every frame, so the set holds only robots found this frame and a robot
  // that steps into view loses its entry at once.
  behindWalls_.clear();
  // The bars show only with the HUD: no rays cast for them under a dialog or a panel.
  ss::GameObject* cameraObject = hud && hud->activeInHierarchy() ? world().findWithTag("MainCamera") : nullptr;
  for (ss::GameObject* enemy : world().findAllWithTag("EnemyRobot")) {
    auto* health = enemy->getComponent<HealthManager>();
    if (!health) continue;
    if (cameraObject && liveEnemyHealth(enemy)) {
      const glm::vec3 eye = cameraObject->transform().position();
      const glm::vec3 head = enemy->transform().position() + glm::vec3(0.0f, headHeight, 0.0f);
      // The distance test comes first and spares the rays for robots too far away to get a bar.
      if (glm::distance(eye, head) <= healthBarRange && sceneryBetween(eye, head)) behindWalls_.insert(enemy);
    }
    const auto before = enemyHealth_.find(health);
    // A robot seen for the first time has no earlier value and cannot trigger the marker. A drop
    // from 100 to 80 by the player's round shows the normal marker, one from 20 to 0 the kill
    // marker; a robot already at zero triggers nothing more.
    if (before != enemyHealth_.end() && health->currentHealth < before->second && health->lastHitByPlayer &&
        before->second > 0.0f) {
      hitMarkerLeft = hitMarkerSeconds;
      hitMarkerKill = health->currentHealth <= 0.0f;
    }
    seen[health] = health->currentHealth;
  }
  // Replacing the whole map forgets robots that were not found this frame. The keys are only
  // compared, never followed, so an entry may outlive its component until then.
  enemyHealth_ = std::move(seen);
}

bool FightHud::sceneryBetween(const glm::vec3& eye, const glm::vec3& point) const {
  const glm::vec3 along = point - eye;
  float left = glm::length(along);
  // Keeps the division below away from zero when the eye is at the point.
  if (left < 1e-3f) return false;
  const glm::vec3 direction = along / left;
  glm::vec3 from = eye;
  // Whatever moves (the player's robot beside the camera, other robots, cars, rounds in
  // flight) does not hide the bar: look past it, a few bodies deep.
  constexpr int kMaxBodies = 6;
  constexpr float kStepPast = 0.05f;
  for (int i = 0; i < kMaxBodies; ++i) {
    const auto hit = ss::Raycast(world(), from, direction, left);
    if (!hit) return false;
    if (hit->isStatic) return true;
    // The next ray starts 5 cm beyond the hit so that it does not meet the same surface again.
    // With 20 m to go and a robot hit at 3 m, it starts at 3.05 m with 16.95 m left.
    const float advance = hit->distance + kStepPast;
    from += direction * advance;
    left -= advance;
    if (left <= 0.0f) return false;
  }
  // Six moving bodies in a row use up the tries, and the head then counts as visible.
  return false;
}

void FightHud::followPlayer(float) {
  ss::GameObject* form = world().findWithTag("Player");
  const HealthManager* health = form ? form->getComponent<HealthManager>() : nullptr;
  if (!health) return;  // mid-change: keep what was seen of the form that left
  // Health is compared only within one form: changing to a form with less health is not a hit, it
  // just becomes the new baseline below.
  if (health == playerForm_ && health->currentHealth < playerHealth_) {
    damageLeft = damageSeconds;
    const bool recent =
        health->lastHitTime >= 0.0 && world().time().time - health->lastHitTime <= kHitDirectionWindowSeconds;
    // A hit noted at 10.00 s and seen at 10.05 s keeps its direction. An older or negative time
    // leaves zero, for which drawDamage shows the red edge without the ring marker.
    damageFrom = recent ? health->lastHitFrom : glm::vec3(0.0f);
    CameraShake::Shake(world(), kPlayerHitShake);
  }
  playerForm_ = health;
  playerHealth_ = health->currentHealth;
}

std::optional<FightHud::ScreenPoint> FightHud::toScreen(const glm::vec3& worldPoint, glm::ivec2 screenSize) const {
  ss::GameObject* cameraObject = world().findWithTag("MainCamera");
  const ss::Camera* camera = cameraObject ? cameraObject->getComponent<ss::Camera>() : nullptr;
  if (!camera || screenSize.x <= 0 || screenSize.y <= 0) return std::nullopt;
  return cameras::projectToScreen(*camera, worldPoint, screenSize);
}

void FightHud::appendOverlay(ss::World&, glm::ivec2 screenSize, std::vector<OverlayCommand>& out) {
  // The provider stays registered while the HUD is hidden, so visibility is tested again on each
  // call.
  if (!isActiveAndEnabled() || !hud || !hud->activeInHierarchy()) return;
  ss::GameObject* cameraObject = world().findWithTag("MainCamera");
  const ss::Camera* camera = cameraObject ? cameraObject->getComponent<ss::Camera>() : nullptr;
  // drawEnemies and drawDamage use the main camera's object without a null test; this return is
  // what guarantees they have one.
  if (!camera || !camera->enabled()) return;
  // Sizes follow the height alone: a screen 1080 pixels high gives 1.5, whatever its width.
  const float scale = static_cast<float>(screenSize.y) / kReferenceHeight;
  const glm::vec2 centre(static_cast<float>(screenSize.x) * 0.5f, static_cast<float>(screenSize.y) * 0.5f);
  // Enemy marks and the red edge go into the list first and the crosshair and hit marker last, so
  // the order of these calls sets the order of the quads.
  drawEnemies(screenSize, scale, out);
  drawDamage(screenSize, centre, scale, out);
  drawCrosshair(centre, scale, out);
  drawHitMarker(centre, scale, out);
}

void FightHud::drawCrosshair(glm::vec2 centre, float scale, std::vector<OverlayCommand>& out) const {
  const glm::vec4 colour = onEnemy ? onEnemyColor : crosshairColor;
  const float gap = (onEnemy ? 5.0f : 8.0f) * scale;
  const float length = 10.0f * scale;
  const float width = std::max(2.0f, 2.0f * scale);
  const glm::vec4 shadow(0.0f, 0.0f, 0.0f, 0.45f * colour.a);
  const glm::vec2 arms[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // A dark rim first, so the marks read on bright sky and on dark asphalt alike.
  for (int pass = 0; pass < 2; ++pass) {
    const float grow = pass == 0 ? 2.0f * scale : 0.0f;
    const glm::vec4& c = pass == 0 ? shadow : colour;
    for (const glm::vec2& a : arms) {
      // At scale 1 and off an enemy, an arm is centred 13 pixels out and covers 8 to 18. The rim
      // pass adds 2 pixels to each dimension, one on each side.
      const glm::vec2 mid = centre + a * (gap + length * 0.5f);
      const glm::vec2 size =
          a.x != 0.0f ? glm::vec2(length + grow, width + grow) : glm::vec2(width + grow, length + grow);
      quad(out, mid, size, c);
    }
    quad(out, centre, glm::vec2(width + grow), c);
  }
}

void FightHud::drawHitMarker(glm::vec2 centre, float scale, std::vector<OverlayCommand>& out) const {
  if (hitMarkerLeft <= 0.0f || hitMarkerSeconds <= 0.0f) return;
  // With 0.15 s left of 0.3 the marker is half transparent.
  const float fade = std::clamp(hitMarkerLeft / hitMarkerSeconds, 0.0f, 1.0f);
  const glm::vec4 colour = hitMarkerKill ? glm::vec4(1.0f, 0.15f, 0.1f, fade) : glm::vec4(1.0f, 1.0f, 1.0f, fade);
  const float inner = (hitMarkerKill ? 12.0f : 10.0f) * scale;
  const float outer = (hitMarkerKill ? 26.0f : 20.0f) * scale;
  const float width = std::max(2.0f, 3.0f * scale);
  for (const glm::vec2 d : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)}) {
    // Unit length makes `inner` and `outer` true distances along the diagonal; (1, 1) itself would
    // stretch them by about 1.41.
    const glm::vec2 u = glm::normalize(d);
    stroke(out, centre + u * inner, centre + u * outer, width, colour);
  }
}

void FightHud::drawEnemies(glm::ivec2 screen, float scale, std::vector<OverlayCommand>& out) const {
  ss::GameObject* cameraObject = world().findWithTag("MainCamera");
  const glm::vec3 eye = cameraObject->transform().position();
  const glm::vec2 size(static_cast<float>(screen.x), static_cast<float>(screen.y));
  const glm::vec2 centre = size * 0.5f;
  const float margin = 34.0f * scale;
  // The corner view's rectangle on the screen (pixels, top-left origin), grown by the
  // arrow's size: an arrow there would be drawn over the map.
  std::optional<glm::vec4> corner;
  const ss::Camera* map = miniMap ? miniMap->getComponent<ss::Camera>() : nullptr;
  if (map && map->enabled() && miniMap->activeInHierarchy()) {
    const glm::vec4 v = map->viewport;
    const float grow = 20.0f * scale;
    // The viewport's y counts from the bottom, the overlay's from the top. With y 0.7 and height
    // 0.25 on a 720-pixel screen, the top edge lies at 0.05 x 720 = 36, or 16 after growing by 20.
    corner = glm::vec4(v.x * size.x - grow, (1.0f - v.y - v.w) * size.y - grow, v.z * size.x + 2.0f * grow,
                       v.w * size.y + 2.0f * grow);
  }
  for (ss::GameObject* enemy : world().findAllWithTag("EnemyRobot")) {
    const HealthManager* health = liveEnemyHealth(enemy);
    if (!health) continue;
    const glm::vec3 head = enemy->transform().position() + glm::vec3(0.0f, healthBarHeight, 0.0f);
    const std::optional<ScreenPoint> p = toScreen(head, screen);
    // A missing camera or an empty screen size holds for every robot alike, so the whole pass ends
    // rather than skipping one.
    if (!p) return;
    const bool onScreen =
        p->inFront && p->pixels.x >= 0.0f && p->pixels.x <= size.x && p->pixels.y >= 0.0f && p->pixels.y <= size.y;
    if (onScreen) {
      // A robot within the screen's bounds but too far off or behind a wall gets neither bar nor
      // arrow.
      if (glm::distance(head, eye) > healthBarRange || behindWall(*enemy)) continue;
      const float w = 64.0f * scale;
      const float h = std::max(3.0f, 7.0f * scale);
      const float border = std::max(1.0f, 1.5f * scale);
      // The floor of 1 avoids dividing by a zero maxHealth. A robot with 25 of 100 fills 16 of the
      // bar's 64 reference pixels.
      const float fill = std::clamp(health->currentHealth / std::max(health->maxHealth, 1.0f), 0.0f, 1.0f);
      const float x = p->pixels.x - w * 0.5f;
      const float y = p->pixels.y - h;
      rectangle(out, x - border, y - border, w + 2 * border, h + 2 * border, {0.0f, 0.0f, 0.0f, 0.7f});
      rectangle(out, x, y, w * fill, h, {0.95f, 0.2f, 0.15f, 1.0f});
      continue;
    }
    // Off screen: an arrow on the screen's edge, on the line from the centre toward it.
    glm::vec2 d = p->pixels - centre;
    // A point right at the centre has no direction to normalise; the arrow then points down, since
    // y grows downward.
    if (glm::length(d) < 1e-3f) d = {0.0f, 1.0f};
    d = glm::normalize(d);
    const glm::vec2 half = centre - glm::vec2(margin);
    // The nearer of the two edge crossings wins. On 1280 x 720, half is (606, 326); for d = (0.8,
    // 0.6) the crossings lie at 757.5 and 543.3, so the tip lands on the bottom edge at about
    // (1075, 686). The 1e9 stands for an edge that a nearly parallel line does not reach.
    const float reach = std::min(std::abs(d.x) > 1e-4f ? half.x / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-4f ? half.y / std::abs(d.y) : 1e9f);
    glm::vec2 tip = centre + d * reach;
    if (corner && tip.x > corner->x && tip.x < corner->x + corner->z && tip.y > corner->y &&
        tip.y < corner->y + corner->w) {
      // Slide along the edge it is on past the map: below it on a side edge (above it sit
      // the pause button and the cash), past its far side on the top or bottom edge.
      const bool onSide = std::abs(tip.x - centre.x) >= half.x - 1.0f;
      const float before = onSide ? corner->y : corner->x;
      const float after = onSide ? corner->y + corner->w : corner->x + corner->z;
      // Only the coordinate along the edge changes, so the arrow stays on its edge. If the map's
      // far end lies beyond the margin, the arrow goes to the near end instead.
      const float limit = onSide ? size.y - margin : size.x - margin;
      (onSide ? tip.y : tip.x) = after > limit ? before : after;
    }
    chevron(out, tip, d, 16.0f * scale, std::max(3.0f, 4.0f * scale), {1.0f, 0.25f, 0.15f, 0.9f});
  }
}

void FightHud::drawDamage(glm::ivec2 screen, glm::vec2 centre, float scale, std::vector<OverlayCommand>& out) const {
  if (damageLeft <= 0.0f || damageSeconds <= 0.0f) return;
  const float fade = std::clamp(damageLeft / damageSeconds, 0.0f, 1.0f);
  const float w = static_cast<float>(screen.x);
  const float h = static_cast<float>(screen.y);
  // Bands of growing width, each faint: where they overlap at the very edge the red is strongest.
  constexpr int kBands = 4;
  for (int band = 1; band <= kBands; ++band) {
    // At scale 1 the bands are 16, 32, 48 and 64 pixels wide, so the outermost 16 pixels are
    // covered by all four.
    const float t = static_cast<float>(band) * 16.0f * scale;
    const glm::vec4 red(0.85f, 0.0f, 0.0f, 0.16f * fade);
    rectangle(out, 0.0f, 0.0f, w, t, red);
    rectangle(out, 0.0f, h - t, w, t, red);
    // The side strips leave out the height of the top and bottom ones, so a band does not paint
    // its corners twice.
    rectangle(out, 0.0f, t, t, h - 2 * t, red);
    rectangle(out, w - t, t, t, h - 2 * t, red);
  }
  if (glm::length(damageFrom) < 1e-4f) return;
  ss::GameObject* cameraObject = world().findWithTag("MainCamera");
  const ss::Transform& camera = cameraObject->transform();
  glm::vec3 ahead = camera.forward();
  // Flattening both axes measures the direction on the ground plane, so the camera's pitch does
  // not swing the marker. Looking straight up or down leaves no heading, and the marker is
  // skipped.
  ahead.y = 0.0f;
  glm::vec3 right = camera.right();
  right.y = 0.0f;
  if (glm::length(ahead) < 1e-4f || glm::length(right) < 1e-4f) return;
  // On the ring, up is straight ahead of the camera and right is its right.
  const float angle =
      std::atan2(glm::dot(damageFrom, glm::normalize(right)), glm::dot(damageFrom, glm::normalize(ahead)));
  // Screen y grows downward, hence the minus: a hit from ahead has angle 0 and gives (0, -1), up;
  // one from the right has a quarter turn and gives (1, 0).
  const glm::vec2 d(std::sin(angle), -std::cos(angle));
  const float radius = 120.0f * scale;
  const glm::vec4 colour(1.0f, 0.1f, 0.05f, 0.9f * fade);
  for (int i = -4; i <= 4; ++i) {
    // Nine squares 0.07 radians apart form an arc of about 32 degrees centred on the hit's
    // direction.
    const float a = angle + static_cast<float>(i) * 0.07f;
    quad(out, centre + glm::vec2(std::sin(a), -std::cos(a)) * radius, glm::vec2(std::max(4.0f, 6.0f * scale)), colour);
  }
  // The tip lies 22 reference pixels outside the ring and points outward, toward the source of the
  // hit.
  chevron(out, centre + d * (radius + 22.0f * scale), d, 14.0f * scale, std::max(3.0f, 5.0f * scale), colour);
}
