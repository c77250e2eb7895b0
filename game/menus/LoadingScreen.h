#pragma once
// A loading panel that moves on by itself: once shown, it waits `seconds` of scaled
// time and loads the scene with build index `sceneIndex`. Gun selection uses it to lead
// on to mission selection after a gun has been chosen.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class LoadingScreen : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Build index of the scene to load.
  int sceneIndex = 0;
  /// Pause before the load, seconds of scaled time.
  float seconds = 2.0f;

  /// Starts the pause each time the panel is shown.
  void OnEnable() override;

  /// The pause, then the load.
  ss::Routine LoadAfterPause();
};
