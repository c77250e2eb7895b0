#pragma once
// The UI of a scene: canvases of rectangles laid out by anchors and pivots, with
// texts, images and buttons. The UI system lays them out against the screen,
// draws them over the 3D view and routes pointer, touch, key and gamepad input:
// the topmost element under a pointer takes the press, and UI blocks the 3D
// world beneath it.
//
// Units: reference pixels of the canvas (see Canvas), origin at the parent
// rectangle's anchor point, +Y up (as layouts are written).

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MethodArg.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

/// A canvas: the root of a UI tree. Its reference resolution scales to any screen:
/// - screenMatchMode "matchWidthOrHeight": matching width (0), height (1) or in between;
/// - "expand": the whole reference area stays on screen (the smaller factor), so a
///   layout made for one aspect never leaves a narrower or wider screen; the spare
///   room goes to controls anchored at the screen's edges.
class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1280.0f, 720.0f};
  std::string screenMatchMode = "matchWidthOrHeight";
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;
};

/// The rectangle of a UI element relative to its parent's rectangle.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  /// Screen rectangle (pixels, origin top-left: x, y, width, height), set by the UI system each frame.
  glm::vec4 screenRect{0.0f};
  /// Screen pixels per reference pixel of its canvas, set with screenRect.
  float canvasScale = 1.0f;
};

class Text : public Component {
 public:
  std::string text;
  int fontSize = 28;
  glm::vec4 color{1.0f};
  /// "left", "center" or "right".
  std::string alignment = "center";
  /// Where the block of lines sits in the rectangle: "middle", "top" or "bottom". A text
  /// that grows line by line (typed as it is read) keeps its first line still at the top.
  std::string verticalAlignment = "middle";
  bool bold = false;
};

enum class FillMethod { None = 0, Horizontal = 1, Radial360 = 2 };

/// A number held in 0..1; scene files give a number, clamped on load.
struct UnitFraction {
  float value = 1.0f;
};

template <>
struct FieldCodec<UnitFraction> {
  static void read(UnitFraction& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) detail::badField(ctx, "a number from 0 to 1", j);
    v.value = std::clamp(j.get<float>(), 0.0f, 1.0f);
  }
};

void registerUiTypes(TypeRegistry& r);

class Image : public Component {
 public:
  glm::vec4 color{1.0f};
  /// Picture file under assets (optional; plain colour without one).
  std::string sprite;
  FillMethod fillMethod = FillMethod::None;
  /// Takes part in pointer hits (a plain backdrop can let presses through).
  bool raycastTarget = true;

  float fillAmount() const { return fillAmount_.value; }
  /// The shown part, held in 0..1.
  void setFillAmount(float amount) { fillAmount_.value = std::clamp(amount, 0.0f, 1.0f); }
  /// The same, for scene bindings and messages.
  void SetFillAmount(float amount) { setFillAmount(amount); }

 private:
  friend void registerUiTypes(TypeRegistry& r);  // reads "fillAmount" from scene files
  UnitFraction fillAmount_;
};

/// A call from a control to a component method by name, with one fixed argument.
struct UiBinding {
  Ref<GameObject> target;
  std::string component;  // registered type name on the target ("" = any)
  std::string method;
  MethodArg argument;
};

/// Calls each binding's method on its target; a missing target or method is logged, not fatal.
inline void invokeBindings(Log& log, const std::vector<UiBinding>& bindings) {
  for (const auto& b : bindings) {
    GameObject* target = b.target.get();
    if (!target) {
      log.warning("UI binding to " + b.method + ": its target object is gone");
      continue;
    }
    int called = 0;
    if (b.component.empty()) {
      called = target->sendMessage(b.method, b.argument, false);
    } else if (Component* c = target->getComponent(b.component)) {
      called = TypeRegistry::invoke(*c, b.method, b.argument);
    }
    if (called == 0)
      log.error("UI binding: no method " + b.component + "." + b.method + " on \"" + target->name() + "\"");
  }
}

class Button : public Component {
 public:
  bool interactable = true;
  glm::vec4 pressedTint{0.75f, 0.75f, 0.75f, 1.0f};
  /// Multiplies its Image's colour while not interactable (greyed out).
  glm::vec4 disabledTint{0.55f, 0.55f, 0.55f, 0.6f};
  /// Keyboard or gamepad key that also presses it, by key name ("Return", "Space", "P", ...).
  std::string shortcut;
  /// Gamepad button that also presses it, by name ("North", "Start", ...; see gamepadButtonByName).
  std::string gamepadShortcut;
  std::vector<UiBinding> onClick;    // on release over the button after a press on it
  std::vector<UiBinding> onPress;    // when a press starts on it (held controls)
  std::vector<UiBinding> onRelease;  // when that press ends, wherever it ends

  /// True while a pointer or finger holds it down.
  bool pressed = false;

  /// A full press and release on the button, as a tap would make (keyboard, gamepad, tests).
  /// Nothing happens when it is not interactable or not active.
  void Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    invokeBindings(log(), onPress);
    invokeBindings(log(), onRelease);
    invokeBindings(log(), onClick);
  }
};

/// Scene files write a binding as
///   {"target": {"ref": "MainCamera"}, "component": "GameSetup", "method": "LevelFinish", "arg": 3}
/// The argument's JSON kind picks its type: whole number, number, true/false, text or {"ref"}.
template <>
struct FieldCodec<UiBinding> {
  static void read(UiBinding& b, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string())
      detail::badField(ctx, "a binding {\"target\", \"method\", ...}", j);
    FieldCodec<Ref<GameObject>>::read(b.target, j.value("target", nlohmann::json()), ctx);
    if (!b.target) ctx.fail("a binding needs a \"target\" object");
    b.method = j["method"].get<std::string>();
    b.component = j.value("component", "");
    b.argument = {};
    if (!j.contains("arg")) return;
    const auto& a = j["arg"];
    if (a.is_boolean())
      b.argument = a.get<bool>();
    else if (a.is_number_integer())
      b.argument = a.get<int>();
    else if (a.is_number())
      b.argument = a.get<float>();
    else if (a.is_string())
      b.argument = a.get<std::string>();
    else
      b.argument = TypeRegistry::argFromJson(ArgKind::Object, a, ctx);
  }
};

/// Marks on-screen controls that stand in for a touch screen's fingers (joystick,
/// fire, steering): a key or gamepad press hides them (neither drawn nor pressed) until
/// a finger touches the screen again; the mouse leaves them as they are.
class TouchControls : public Component {};

/// A horizontal scroll bar whose value runs 0..1.
class Scrollbar : public Component {
 public:
  float value() const { return value_; }
  void setValue(float v) { value_ = std::clamp(v, 0.0f, 1.0f); }
  /// Visible fraction of the content, 0..1 (the handle's size).
  float size = 0.2f;
  /// Colour of the handle (the track is the Image on the same object, if any).
  glm::vec4 handleColor{0.85f, 0.85f, 0.9f, 1.0f};

 private:
  float value_ = 0.0f;
};

}  // namespace ss
