#include "game/player/ChosenRobotLook.h"

#include <functional>
#include <string>

#include "game/menus/PlayerSelection.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void ChosenRobotLook::bind(ss::TypeRegistry& r) { r.add<ChosenRobotLook>("ChosenRobotLook"); }

namespace {

/// Calls `visit` on every descendant of `root`, active or not.
void eachDescendant(ss::Transform& root, const std::function<void(ss::GameObject&)>& visit) {
  for (ss::Transform* child : root.children()) {
    visit(child->gameObject());
    eachDescendant(*child, visit);
  }
}

}  // namespace

void ChosenRobotLook::Awake() {
  const std::string chosen = "Look" + std::to_string(PlayerSelection::SelectCount);
  bool found = false;
  eachDescendant(transform(), [&](ss::GameObject& o) { found = found || o.name() == chosen; });
  shown_ = found ? PlayerSelection::SelectCount : 0;
  const std::string shown = "Look" + std::to_string(shown_);
  eachDescendant(transform(), [&](ss::GameObject& o) {
    const std::string& name = o.name();
    if (name.rfind("Look", 0) == 0 && name.size() > 4 && name.find_first_not_of("0123456789", 4) == std::string::npos)
      o.setActive(name == shown);
  });
}
