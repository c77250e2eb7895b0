#pragma once
// The start of a story scene: the story (or, without one, the typewriter) begins only
// once no full-screen ad covers the screen, so that no line is spoken or typed under
// the ad that level selection may show on the way here. The part to begin starts
// hidden in the scene; this shows it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class StoryStart : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The part of the scene that begins: the story object, or the typewriter's main camera object.
  ss::Ref<ss::GameObject> first;

  /// Shows `first` on the first frame on which the UI is not held by an ad card.
  void Update() override;
};
