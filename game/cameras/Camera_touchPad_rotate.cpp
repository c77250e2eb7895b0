/*
 * Works out a turning factor from the first finger's movement, or a fixed one without touch, and
 * turns the object by that factor times the "Horizontal" axis.
 */
#include "game/cameras/Camera_touchPad_rotate.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"

void Camera_touchPad_rotate::bind(ss::TypeRegistry& r) {
  r.add<Camera_touchPad_rotate>("Camera_touchPad_rotate")
      .field("sensitivity", &Camera_touchPad_rotate::sensitivity)
      .field("maxSpeed", &Camera_touchPad_rotate::maxSpeed);
}

void Camera_touchPad_rotate::Update() {
  const auto* input = world().service<ss::input::InputState>();
  if (!input) return;
  float factor = 0.0f;
  if (input->touchSupported()) {
    // With no finger down the frame ends here: controlSpeed keeps its last value and the x limit
    // is not applied.
    if (input->touches().empty()) return;
    factor = glm::length(input->touches().front().delta) * sensitivity;
    // At sensitivity 50 a 4-pixel move gives 200, while 10 pixels give 500 and are cut to 300.
    factor = std::min(factor, static_cast<float>(maxSpeed));
  } else {
    factor = sensitivity * 3.0f;
  }
  controlSpeed = factor;
  glm::vec3 p = transform().position();
  p.x = std::clamp(p.x, -4.1f, 4.1f);
  transform().setPosition(p);
  transform().rotate(glm::vec3(0, 1, 0), controlSpeed * input->axis("Horizontal"), ss::Space::Self);
}
