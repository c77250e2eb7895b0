/*
 * Rescales or moves an object once in Start, from the screen size the UI system reports. A
 * background takes its scale from the camera's view and the sprite's size and returns early; other
 * objects have their laid-out scale and position multiplied by AspectFactor, for which the camera
 * plays no part.
 */
#include "game/menus/MultiResGameObject.h"

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiSystem.h"

namespace {

/// The screen the game draws to (the UI system knows it, with or without a window).
glm::ivec2 screenPixels(ss::World& world) {
  if (auto* ui = ss::UiSystem::of(world)) return ui->screenSize();
  // Without a UI system this size matches the default design size, which makes the factor 1.
  return {1280, 720};
}

}  // namespace

void MultiResGameObject::bind(ss::TypeRegistry& r) {
  using M = MultiResGameObject;
  r.add<M>("MultiResGameObject")
      .field("camera", &M::camera)
      .field("DefaultScreenWidth", &M::DefaultScreenWidth)
      .field("DefaultScreenHeight", &M::DefaultScreenHeight)
      .field("isBackground", &M::isBackground)
      .field("MultiresScale", &M::MultiresScale)
      .field("maintainAspectRation", &M::maintainAspectRation)
      .field("MultiresPosition", &M::MultiresPosition);
}

float MultiResGameObject::AspectFactor(int width, int height) const {
  // Avoids a division by zero; a factor of 1 leaves the object as laid out.
  if (DefaultScreenWidth <= 0 || height <= 0) return 1.0f;
  // A 1024x768 screen against a 1280x720 design gives 0.5625 * 1024 / 768 = 0.75.
  return static_cast<float>(DefaultScreenHeight) / static_cast<float>(DefaultScreenWidth) * static_cast<float>(width) /
         static_cast<float>(height);
}

void MultiResGameObject::Start() {
  if (!camera) {
    if (ss::GameObject* main = world().findWithTag("MainCamera")) camera = main->getComponent<ss::Camera>();
  }
  const glm::ivec2 screen = screenPixels(world());
  ss::Transform& t = transform();
  if (isBackground) {
    const ss::SpriteRenderer* sprite = gameObject().getComponent<ss::SpriteRenderer>();
    if (!sprite || !camera || sprite->size.x <= 0.0f || sprite->size.y <= 0.0f || screen.y <= 0) return;
    t.setLocalScale({1.0f, 1.0f, 1.0f});
    // orthographicSize is half the view's height: 5 gives a height of 10, and on 1280x720 a width
    // of about 17.78. A 12.8 x 7.2 sprite is then scaled by about 1.39 on both axes.
    const float viewHeight = 2.0f * camera->orthographicSize;
    const float viewWidth = viewHeight / static_cast<float>(screen.y) * static_cast<float>(screen.x);
    t.setLocalScale({viewWidth / sprite->size.x, viewHeight / sprite->size.y, 1.0f});
    return;
  }
  const float f = AspectFactor(screen.x, screen.y);
  if (MultiresScale) {
    // Multiplies the scale already there, so a second run would apply the factor twice.
    glm::vec3 scale = t.localScale();
    scale.x *= f;
    if (maintainAspectRation) scale.y *= f;
    t.setLocalScale(scale);
  }
  if (MultiresPosition) {
    glm::vec3 position = t.localPosition();
    position.x *= f;
    t.setLocalPosition(position);
  }
}
