#pragma once
// The notice a screen shows for a while when no browser took the page of a link (a
// button, a promotion icon): on a desktop without one the press seemed to do nothing.
// It sits on an object that stays active and shows `panel`, naming the page and its
// address in `message`. game::openLink finds the scene's notice.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UiComponents.h"

namespace ss {
class World;
}

class LinkNotice : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files.
  static void bind(ss::TypeRegistry& registry);

  /// The notice's panel, hidden until a link fails.
  ss::Ref<ss::GameObject> panel;
  /// The text in the panel that names the page and its address.
  ss::Ref<ss::Text> message;
  /// Real seconds the notice stays up.
  float seconds = 8.0f;
  /// Real seconds left of the notice.
  float left = 0.0f;

  /// Counts the notice down and hides it when its time is up.
  void Update() override;
  /// Shows "No browser could open the <what>.\n<url>" for `seconds`.
  void Show(const std::string& what, const std::string& url);

  /// Logs, as an error from `who`, that the `what` at `url` did not open, and shows the
  /// scene's notice when it has one.
  static void NotOpened(ss::World& world, const std::string& who, const std::string& what, const std::string& url);
};
