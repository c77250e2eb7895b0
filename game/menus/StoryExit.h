#pragma once
// The way out of a story scene: it sits on the scene's main camera object, which the
// story shows when it ends. Once the typewriter there has hidden itself (its text done,
// or skipped), it loads the gameplay scene, which sets up the level already chosen.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class StoryExit : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The typewriter panel; the scene moves on once it is hidden (at once without one).
  ss::Ref<ss::GameObject> typewriter;
  /// The scene to load.
  std::string sceneName = "levels";

  void Update() override;

 private:
  bool leaving_ = false;
};
