#pragma once
// Hooks for UI components beyond the built-in ones (the touch joystick, custom
// widgets): the UI system hands them the presses they take and lets them draw
// themselves in hierarchy order. A component opts in by also deriving from one
// or both interfaces; the UI system finds them with dynamic_cast.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Handles.h"
#include "platform/render/Overlay.h"

namespace ss {

/// The pointer id of the mouse; fingers use their touch ids (which are never negative).
inline constexpr std::int64_t kMousePointerId = -1;

/// One press, drag step or release handed to a UI handler.
struct UiPointerEvent {
  /// kMousePointerId for the mouse, otherwise the touch id.
  std::int64_t pointerId = kMousePointerId;
  /// Where the pointer is, window pixels, origin top-left, +Y down.
  glm::vec2 position{0.0f};
  /// The handler's own rectangle this frame (pixels, origin top-left: x, y, width, height).
  glm::vec4 rect{0.0f};
  /// Screen pixels per reference pixel of its canvas.
  float canvasScale = 1.0f;
};

/// A component that takes presses that start inside its rectangle.
class UiPointerHandler {
 public:
  virtual ~UiPointerHandler() = default;
  /// Whether it takes presses now; when false, presses pass to what lies beneath.
  virtual bool acceptsPointer() const { return true; }
  /// A press began inside the rectangle and this handler is the topmost target.
  virtual void onUiPress(const UiPointerEvent&) {}
  /// The press it took moved (called every frame the pointer moved while held).
  virtual void onUiDrag(const UiPointerEvent&) {}
  /// The press it took ended, wherever it ended (also when the UI cancels it).
  virtual void onUiRelease(const UiPointerEvent&) {}
};

/// What a UI drawer gets to draw with.
struct UiDrawContext {
  /// The drawer's rectangle this frame (pixels, origin top-left: x, y, width, height).
  glm::vec4 rect{0.0f};
  /// Screen pixels per reference pixel of its canvas.
  float canvasScale = 1.0f;
  /// Looks up a picture under assets by path; an invalid id when there is none.
  std::function<render::TextureId(const std::string&)> texture;
};

/// A component that draws its own overlay commands where it sits in the hierarchy.
class UiOverlayDrawer {
 public:
  virtual ~UiOverlayDrawer() = default;
  /// Appends this frame's commands, drawn over its parents and under later siblings.
  virtual void appendUiOverlay(const UiDrawContext& context, std::vector<render::OverlayCommand>& out) = 0;
};

}  // namespace ss
