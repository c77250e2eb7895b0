/*
 * Chooses one axis pair per Update, from the stored drag while a pointer holds the joystick and
 * otherwise from keys or stick, and hands it to settle(). The UI callbacks only record the pointer
 * and its drag value, so a press reaches value(), the virtual axes and the events at the next
 * Update. settle() is the one place that changes those outputs, and switching off or disabling
 * goes through it with zero.
 */
#include "platform/kits/TouchJoystick.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/InputState.h"

namespace ss {

namespace {
glm::vec2 clampToUnitCircle(glm::vec2 v) {
  const float length = glm::length(v);
  // Shorter vectors pass unchanged, which keeps partial tilt and avoids dividing by zero.
  return length > 1.0f ? v / length : v;
}
}  // namespace

glm::vec2 TouchJoystick::dragValue(const glm::vec4& rect, glm::vec2 position) {
  const float travel = std::min(rect.z, rect.w) * 0.5f;
  if (travel <= 0.0f) return glm::vec2(0.0f);
  const glm::vec2 centre{rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f};
  // For a 200 by 100 rectangle at the origin, travel is 50 and the centre (100, 50); a pointer at
  // (125, 25) gives (0.5, 0.5) after the Y flip.
  const glm::vec2 offset = (position - centre) / travel;
  return clampToUnitCircle({offset.x, -offset.y});
}

void TouchJoystick::onUiPress(const UiPointerEvent& event) {
  if (!active || dragPointer_) return;  // one finger steers at a time
  dragPointer_ = event.pointerId;
  dragValue_ = dragValue(event.rect, event.position);
}

void TouchJoystick::onUiDrag(const UiPointerEvent& event) {
  if (!dragPointer_ || *dragPointer_ != event.pointerId) return;
  dragValue_ = dragValue(event.rect, event.position);
}

void TouchJoystick::onUiRelease(const UiPointerEvent& event) {
  if (!dragPointer_ || *dragPointer_ != event.pointerId) return;
  dragPointer_.reset();
  dragValue_ = glm::vec2(0.0f);
}

glm::vec2 TouchJoystick::keysAndStick() const {
  const auto* input = world().service<input::InputState>();
  if (!input || !keysAndGamepad) return glm::vec2(0.0f);
  using input::Key;
  auto held = [&](Key a, Key b) { return input->keyHeld(a) || input->keyHeld(b) ? 1.0f : 0.0f; };
  const glm::vec2 keys{held(Key::D, Key::Right) - held(Key::A, Key::Left),
                       held(Key::W, Key::Up) - held(Key::S, Key::Down)};
  const glm::vec2 stick = input->leftStick();
  // The longer input wins and a tie goes to the keys. W with D has length 1.41 before clamping and
  // about (0.71, 0.71) after.
  return clampToUnitCircle(glm::length(stick) > glm::length(keys) ? stick : keys);
}

void TouchJoystick::Update() {
  if (!active) {
    dragPointer_.reset();
    dragValue_ = glm::vec2(0.0f);
    settle(glm::vec2(0.0f));
    return;
  }
  settle(dragPointer_ ? dragValue_ : keysAndStick());
}

void TouchJoystick::OnDisable() {
  dragPointer_.reset();
  dragValue_ = glm::vec2(0.0f);
  // Ends a move in progress here, so listeners get their end event and the axes return to zero
  // without waiting for another Update.
  settle(glm::vec2(0.0f));
}

void TouchJoystick::settle(glm::vec2 next) {
  const bool wasMoving = moving_;
  value_ = next;
  moving_ = next != glm::vec2(0.0f);
  // wasMoving lets the zeros be written once on return to centre; after that an idle joystick
  // leaves the axes to other writers.
  if (feedsVirtualAxes && (moving_ || wasMoving)) {
    if (auto* input = world().service<input::InputState>()) {
      input->setVirtualAxis("Horizontal", next.x);
      input->setVirtualAxis("Vertical", next.y);
    }
  }
  if (moving_)
    onMove_.raise(next);
  else if (wasMoving)
    onMoveEnd_.raise();
}

void TouchJoystick::appendUiOverlay(const UiDrawContext& context, std::vector<render::OverlayCommand>& out) {
  if (!active) return;
  const glm::vec4& r = context.rect;
  render::OverlayQuad base;
  base.rect = {r.x, r.y, r.z, r.w};
  base.color = baseColor;
  if (!baseSprite.empty() && context.texture) base.texture = context.texture(baseSprite);
  out.emplace_back(base);

  const float knob = std::min(r.z, r.w) * std::clamp(knobFraction, 0.0f, 1.0f);
  const float travel = std::min(r.z, r.w) * 0.5f;
  // At full deflection the knob's centre lies half the smaller side from the middle, so part of
  // the knob can reach outside the rectangle.
  const glm::vec2 centre{r.x + r.z * 0.5f + value_.x * travel, r.y + r.w * 0.5f - value_.y * travel};
  render::OverlayQuad top;
  top.rect = {centre.x - knob * 0.5f, centre.y - knob * 0.5f, knob, knob};
  top.color = knobColor;
  if (!knobSprite.empty() && context.texture) top.texture = context.texture(knobSprite);
  out.emplace_back(top);
}

}  // namespace ss
