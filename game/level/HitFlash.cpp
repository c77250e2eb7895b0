/*
 * Watches the HealthManager on its own object: each frame Update compares the health with last
 * frame's value, and a drop paints the meshes gathered by Start in the flash colour until a
 * countdown in game time runs out. Start records the colours that are put back, so meshes added
 * later do not flash.
 */
#include "game/level/HitFlash.h"

#include <algorithm>

#include "game/level/HealthManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace {

void collectMeshes(ss::GameObject& object, std::vector<ss::MeshRenderer*>& out) {
  for (ss::MeshRenderer* mesh : object.getComponents<ss::MeshRenderer>()) out.push_back(mesh);
  for (ss::Transform* child : object.transform().children()) collectMeshes(child->gameObject(), out);
}

}  // namespace

void HitFlash::bind(ss::TypeRegistry& r) {
  r.add<HitFlash>("HitFlash").field("flashColor", &HitFlash::flashColor).field("flashSeconds", &HitFlash::flashSeconds);
}

void HitFlash::Start() {
  std::vector<ss::MeshRenderer*> meshes;
  collectMeshes(gameObject(), meshes);
  meshes_.clear();
  for (ss::MeshRenderer* mesh : meshes) meshes_.push_back({ss::Ref<ss::MeshRenderer>(mesh), mesh->color});
}

void HitFlash::Update() {
  const auto* health = gameObject().getComponent<HealthManager>();
  if (!health) return;
  // The first frame only learns the health: the body's own start sets it to full.
  if (started_ && health->currentHealth < lastHealth_) {
    // A further loss during a flash sets the countdown back to its full length; tint(true) then
    // returns early, as the meshes are already tinted.
    flashLeft = flashSeconds;
    tint(true);
  } else if (flashLeft > 0.0f) {
    flashLeft = std::max(0.0f, flashLeft - world().time().deltaTime);
    if (flashLeft <= 0.0f) tint(false);
  }
  started_ = true;
  lastHealth_ = health->currentHealth;
}

void HitFlash::tint(bool on) {
  if (on == tinted_) return;
  tinted_ = on;
  for (Tinted& t : meshes_)
    if (t.mesh) t.mesh->color = on ? flashColor : t.colour;
}
