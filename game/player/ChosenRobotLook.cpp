/*
 * Makes one of several numbered descendants visible in two walks of the tree: the first learns
 * whether the wanted number exists, the second switches objects on and off.
 */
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

// Needs digits alone after the prefix: with "Look", both "Look2" and "Look10" match, while "Look"
// and "LookAt" do not and so keep their state.
bool isNumbered(const std::string& name, const std::string& prefix) {
  return name.size() > prefix.size() && name.rfind(prefix, 0) == 0 &&
         name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

}  // namespace

int showChosenLook(ss::Transform& root, const std::string& prefix, int chosen) {
  const std::string wanted = prefix + std::to_string(chosen);
  bool found = false;
  eachDescendant(root, [&](ss::GameObject& o) { found = found || o.name() == wanted; });
  // This has to be settled before anything is switched: with looks 0 to 2 and 5 chosen, no "Look5"
  // is found, so 0 is shown and returned.
  const int shown = found ? chosen : 0;
  const std::string shownName = prefix + std::to_string(shown);
  eachDescendant(root, [&](ss::GameObject& o) {
    if (isNumbered(o.name(), prefix)) o.setActive(o.name() == shownName);
  });
  return shown;
}

void ChosenRobotLook::Awake() { shown_ = showChosenLook(transform(), "Look", PlayerSelection::SelectCount); }
