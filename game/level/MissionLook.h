#pragma once
// Each of the six missions plays in the city under its own look: light and sky, fog,
// the colours of its buildings and the props of its district (street lights at night,
// roadworks, market stalls...). The scene carries one look object per mission, placed
// inactive; at load this component activates the one of the chosen level's mission and
// tints the buildings. Looks add scenery only: nothing that blocks a street, so every
// mission keeps the city's spawn points, patrols and navigation.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {
class TypeRegistry;
}

class MissionLook : public ss::Component {
 public:
  /// One look per mission, in mission order (mission 1 first).
  std::vector<ss::Ref<ss::GameObject>> looks;
  /// Colour of the buildings (objects tagged "building") in each mission, in the same order;
  /// a mission without one leaves them as the scene has them.
  std::vector<glm::vec4> buildingColors;
  /// Objects kept this far above the main camera every frame, such as the rain's emitter:
  /// the weather falls wherever the player is.
  std::vector<ss::Ref<ss::GameObject>> aboveCamera;
  float aboveCameraHeight = 10.0f;

  /// Index into `looks` for a global level number (1-30); levels out of range use the first.
  static int lookIndexFor(int level);
  /// The look shown now, or -1 before Awake or with no looks.
  int shownLook() const { return shown_; }

  void Awake() override;
  void LateUpdate() override;

  static void bind(ss::TypeRegistry& r);

 private:
  int shown_ = -1;
};
