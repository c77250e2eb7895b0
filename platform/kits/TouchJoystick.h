#pragma once
// An on-screen joystick: a finger or mouse drag that starts inside its rectangle
// (its RectTransform) moves a knob, giving an axis pair in -1..1 (+X right, +Y up),
// held inside the unit circle. On the desktop the WASD / arrow keys and the
// gamepad's left stick drive the same value while no drag is active.
//
// While off centre it raises onMove(value) every frame, and onMoveEnd() once when
// it returns to centre. It also feeds the input state's virtual axes
// "Horizontal" and "Vertical" (when feedsVirtualAxes), setting them back to 0 on
// release. Switched off (active = false) it sends nothing and reads zero; a move
// in progress when it is switched off ends with one onMoveEnd.
//
// Drawn by the UI system as a base over its rectangle and a knob at the value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/EventHub.h"
#include "platform/ui/UiPointerHandler.h"

namespace ss {

class TouchJoystick : public Component, public UiPointerHandler, public UiOverlayDrawer {
 public:
  /// A name for game code that looks joysticks up ("Move", "Aim").
  std::string joystickName = "Joystick";
  /// The activation switch: off, it takes no presses, draws nothing and sends nothing.
  bool active = true;
  /// Whether it writes the virtual axes "Horizontal" and "Vertical".
  bool feedsVirtualAxes = true;
  /// Whether WASD / arrow keys and the gamepad's left stick drive it.
  bool keysAndGamepad = true;
  /// Knob size as a fraction of the rectangle's smaller side.
  float knobFraction = 0.4f;
  glm::vec4 baseColor{1.0f, 1.0f, 1.0f, 0.25f};
  glm::vec4 knobColor{1.0f, 1.0f, 1.0f, 0.6f};
  /// Optional pictures under assets for the base and the knob.
  std::string baseSprite;
  std::string knobSprite;

  /// Switches it on or off (for scene bindings); same as setting `active`.
  void SetActive(bool on) { active = on; }

  /// Raised every frame the joystick is off centre, with the axis pair (-1..1, +Y up).
  EventHub<glm::vec2>& onMove() { return onMove_; }
  /// Raised once when the joystick returns to centre.
  EventHub<>& onMoveEnd() { return onMoveEnd_; }

  /// The axis pair this frame, -1..1, +X right, +Y up, length at most 1.
  glm::vec2 value() const { return value_; }
  /// True while a finger or the mouse drags it.
  bool dragging() const { return dragPointer_.has_value(); }

  /// Axis pair for a pointer at `position` (window pixels, +Y down) over a joystick
  /// whose rectangle is `rect` (pixels, origin top-left): offset from the centre over
  /// half the smaller side, +Y up, clamped to the unit circle.
  static glm::vec2 dragValue(const glm::vec4& rect, glm::vec2 position);

  // UiPointerHandler
  bool acceptsPointer() const override { return active; }
  void onUiPress(const UiPointerEvent& event) override;
  void onUiDrag(const UiPointerEvent& event) override;
  void onUiRelease(const UiPointerEvent& event) override;
  // UiOverlayDrawer
  void appendUiOverlay(const UiDrawContext& context, std::vector<render::OverlayCommand>& out) override;

  void Update() override;
  void OnDisable() override;

 private:
  void settle(glm::vec2 next);
  glm::vec2 keysAndStick() const;

  EventHub<glm::vec2> onMove_;
  EventHub<> onMoveEnd_;
  std::optional<std::int64_t> dragPointer_;
  glm::vec2 dragValue_{0.0f};
  glm::vec2 value_{0.0f};
  bool moving_ = false;
};

}  // namespace ss
