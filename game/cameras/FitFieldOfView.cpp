/*
 * Widens a camera's vertical angle on narrow screens so that the sideways view of the design
 * screen is kept. Start records the scene's angle once, and LateUpdate recomputes the camera's
 * angle from that record and the current screen size. Because the record is the input, not the
 * camera's present angle, repeated frames do not add up.
 */
#include "game/cameras/FitFieldOfView.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiSystem.h"

void FitFieldOfView::bind(ss::TypeRegistry& r) {
  r.add<FitFieldOfView>("FitFieldOfView")
      .field("camera", &FitFieldOfView::camera)
      .field("DefaultScreenWidth", &FitFieldOfView::DefaultScreenWidth)
      .field("DefaultScreenHeight", &FitFieldOfView::DefaultScreenHeight)
      .field("maxFieldOfView", &FitFieldOfView::maxFieldOfView);
}

float FitFieldOfView::FieldOfViewFor(float design, int width, int height) const {
  // A size of zero or less has no usable aspect ratio, so the design angle is returned before any
  // division.
  if (DefaultScreenWidth <= 0 || DefaultScreenHeight <= 0 || width <= 0 || height <= 0) return design;
  const float device = static_cast<float>(width) / static_cast<float>(height);
  const float designAspect = static_cast<float>(DefaultScreenWidth) / static_cast<float>(DefaultScreenHeight);
  if (device >= designAspect) return design;
  // The same sideways half-angle as on the design screen: tan(h) = tan(v / 2) * aspect.
  const float halfTan = std::tan(glm::radians(design) * 0.5f) * designAspect / device;
  // For a 60 degree design at 16:9 on a 4:3 screen, halfTan is 0.577 * 1.778 / 1.333 = 0.770,
  // which gives about 75.2 degrees.
  const float fitted = glm::degrees(2.0f * std::atan(halfTan));
  // The inner max keeps the upper bound from falling below design, which std::clamp requires, when
  // the scene's angle already exceeds maxFieldOfView.
  return std::clamp(fitted, design, std::max(design, maxFieldOfView));
}

void FitFieldOfView::Start() {
  if (!camera) camera = gameObject().getComponent<ss::Camera>();
  // Must be read before the first LateUpdate, which overwrites fieldOfView.
  if (camera) designFieldOfView = camera->fieldOfView;
  LateUpdate();
}

void FitFieldOfView::LateUpdate() {
  if (!camera || designFieldOfView <= 0.0f || camera->orthographic) return;
  const auto* ui = ss::UiSystem::of(world());
  if (!ui) return;
  const glm::ivec2 screen = ui->screenSize();
  camera->fieldOfView = FieldOfViewFor(designFieldOfView, screen.x, screen.y);
}
