#pragma once
// The level-1 information button: shown on level 1 only; it pauses the game and opens
// an information panel, whose back button closes it and lets the game run again.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CarFunctionality : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The button that opens the panel.
  ss::Ref<ss::GameObject> Carbtn;
  /// The information panel.
  ss::Ref<ss::GameObject> CarPanel;

  // --- run time ---
  /// The object named "MainCamera" (level controller), found on the first frame.
  ss::Ref<ss::GameObject> MainCamera;

  /// Shows Carbtn only when LevelSelection.LevelSelect is 1; finds "MainCamera".
  void Start() override;
  /// Time scale 0, HUD hidden, panel shown, design event "UINavigation:CarBtnlicked:PanelOpened";
  /// the back key does not pause meanwhile (GameSetup.pauseActive).
  void Carbtn_func();
  /// Time scale 1, HUD shown, panel hidden, the back key pauses again.
  void Carbtn_panel_back();
};
