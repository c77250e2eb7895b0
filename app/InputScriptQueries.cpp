/*
 * Answers questions about the running world without changing it: whether a UI object is shown and
 * can be pressed, where to click, which enemies are alive and whether the player's aim rests on
 * one. The UI checks build on each other, from isShown() through screenCentreOf() to
 * whyNotInteractive(). For aiming, the live lists feed nearestTo(), while bodyCentre() gives a
 * point on an object and crosshairOn() tests the hit.
 */
#include "app/InputScriptQueries.h"

#include "game/level/CarDestruction.h"
#include "game/level/HealthManager.h"
#include "game/player/RobotPlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/services/HouseAdOverlay.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"

namespace app {

bool isShown(const ss::World& world, const std::string& path) {
  const ss::GameObject* o = world.findByPath(path);
  return o && o->activeInHierarchy();
}

std::optional<glm::vec2> screenCentreOf(const ss::World& world, const std::string& path) {
  if (!isShown(world, path)) return std::nullopt;
  const auto* rect = world.findByPath(path)->getComponent<ss::RectTransform>();
  // screenRect holds x, y, width and height, so (100, 40, 200, 60) gives the centre (200, 70). An
  // object with no area has no centre and therefore counts as not shown.
  if (!rect || rect->screenRect.z <= 0.0f || rect->screenRect.w <= 0.0f) return std::nullopt;
  return glm::vec2(rect->screenRect.x + rect->screenRect.z * 0.5f, rect->screenRect.y + rect->screenRect.w * 0.5f);
}

// Returns the first reason found, or an empty string when the object can be pressed;
// isInteractive() relies on that. A centre proves the object exists, so the later lookup needs no
// null check.
std::string whyNotInteractive(ss::World& world, const std::string& path) {
  const auto centre = screenCentreOf(world, path);
  if (!centre) return "not shown";
  ss::GameObject* object = world.findByPath(path);
  if (const auto* button = object->getComponent<ss::Button>(); button && !button->interactable)
    return "not interactable";
  const ss::UiSystem* ui = ss::UiSystem::of(world);
  if (!ui) return "no UI";
  if (ui->inputHeld()) return "an ad card holds the input";
  const ss::GameObject* top = ui->controlAt(*centre);
  // Only the object itself counts: a different control at its centre, even one of its own
  // children, is reported as covering it.
  if (top == object) return "";
  if (!top) return "a backdrop covers it";
  std::string name = top->name();
  // Walks up the parents, putting each name in front, to give a path such as
  // "Canvas/Panel/Button".
  for (const ss::Transform* t = top->transform().parent(); t; t = t->parent())
    name = t->gameObject().name() + "/" + name;
  return "covered by \"" + name + "\"";
}

bool isInteractive(ss::World& world, const std::string& path) { return whyNotInteractive(world, path).empty(); }

bool adCardUp(const ss::World& world) {
  const auto* ads = world.service<ss::HouseAdMediation>();
  return ads && ads->blocksInput();
}

std::optional<glm::vec2> adCloseButton(ss::World& world) {
  const auto* ads = world.service<ss::HouseAdMediation>();
  // Only an interstitial that is already closable yields a point, so adCardUp() can be true while
  // this returns nothing.
  if (!ads || ads->state().card != ss::HouseAdMediation::Card::Interstitial || !ads->state().closable)
    return std::nullopt;
  const ss::UiSystem* ui = ss::UiSystem::of(world);
  const glm::vec4 r = ss::HouseAdOverlay::closeButtonRect(ui ? ui->screenSize() : glm::ivec2(1280, 720));
  return glm::vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
}

std::vector<ss::GameObject*> liveEnemyRobots(const ss::World& world) {
  std::vector<ss::GameObject*> out;
  for (ss::GameObject* o : world.findAllWithTag("EnemyRobot")) {
    const auto* health = o->getComponent<HealthManager>();
    // Both tests must pass; a tagged object without a HealthManager is left out.
    if (health && !health->characterDead && health->currentHealth > 0.0f) out.push_back(o);
  }
  return out;
}

std::vector<ss::GameObject*> liveEnemyCars(const ss::World& world) {
  std::vector<ss::GameObject*> out;
  for (ss::GameObject* o : world.findAllWithTag("EnemyCar")) {
    const auto* car = o->getComponent<CarDestruction>();
    if (car && !car->isDestroyed) out.push_back(o);
  }
  return out;
}

ss::GameObject* nearestTo(const std::vector<ss::GameObject*>& candidates, const glm::vec3& point) {
  ss::GameObject* nearest = nullptr;
  float best = 0.0f;
  for (ss::GameObject* o : candidates) {
    const float d = glm::distance(o->transform().position(), point);
    // The first candidate is taken whatever its distance. On a tie the earlier one stays, and an
    // empty list gives null.
    if (!nearest || d < best) {
      nearest = o;
      best = d;
    }
  }
  return nearest;
}

glm::vec3 bodyCentre(const ss::GameObject& object) {
  const ss::Transform& t = object.transform();
  for (const ss::Collider* c : object.getComponents<ss::Collider>())
    if (!c->isTrigger) return t.position() + t.rotation() * c->center;
  return t.position();
}

bool crosshairOn(const ss::World& world, const ss::GameObject& target) {
  const ss::GameObject* form = world.findWithTag("Player");
  const auto* gun = form ? form->getComponent<RobotPlay>() : nullptr;
  if (!gun) return false;
  // The aim may rest on a child part, so the target is sought among the hit object and its
  // ancestors. With no aimObject the loop never runs and the answer is false.
  for (const ss::Transform* t = gun->aimObject ? &gun->aimObject->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &target) return true;
  return false;
}

}  // namespace app
