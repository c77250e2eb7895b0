#pragma once
// A see-through button laid over a tappable object of a menu's 3D view (a gun on the
// shop's rack), so that the keyboard's Tab and Return and a gamepad's D-pad and A reach
// it as a finger would: the button is pressable only while the object could be tapped
// (active, with its collider on), so the focus skips a gun still to be bought or a buy
// button not shown. A WorldCaption on the same object keeps it over the object.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {
class GameObject;
class TypeRegistry;
}  // namespace ss

class TapTargetButton : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The tappable object.
  ss::Ref<ss::GameObject> target;

  void LateUpdate() override;

  /// Whether a tap could reach `object`: active in the hierarchy, its box collider on.
  static bool Tappable(const ss::GameObject* object);
};
