/*
 * Start reads the screen size once, and Factor turns it into a scale that can shrink the object
 * but never enlarge it.
 */
#include "game/menus/ShrinkToFit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

void ShrinkToFit::bind(ss::TypeRegistry& r) {
  r.add<ShrinkToFit>("ShrinkToFit")
      .field("DefaultScreenWidth", &ShrinkToFit::DefaultScreenWidth)
      .field("DefaultScreenHeight", &ShrinkToFit::DefaultScreenHeight);
}

float ShrinkToFit::Factor(int width, int height) const {
  if (DefaultScreenWidth <= 0 || DefaultScreenHeight <= 0 || width <= 0 || height <= 0) return 1.0f;
  const float device = static_cast<float>(width) / static_cast<float>(height);
  const float design = static_cast<float>(DefaultScreenWidth) / static_cast<float>(DefaultScreenHeight);
  // Against 1280x720, a 1024x768 screen gives 1.333 / 1.778 = 0.75, while 1920x800 gives 1.35 and
  // is held at 1.
  return std::min(1.0f, device / design);
}

void ShrinkToFit::Start() {
  const auto* ui = ss::UiSystem::of(world());
  // Without a UI system the design size stands in, so the factor is 1.
  const glm::ivec2 screen = ui ? ui->screenSize() : glm::ivec2(DefaultScreenWidth, DefaultScreenHeight);
  transform().setLocalScale(transform().localScale() * Factor(screen.x, screen.y));
}
