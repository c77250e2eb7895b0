#pragma once
// The share panel: a share button that shares the game's store page on the
// social network, and a screenshot share that captures the screen to
// "screenshot.png" in the data folder and hands it to the system's share sheet,
// hiding the panel once the player is back in the game.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class NativeShareScript : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The share panel, hidden when a screenshot share finishes.
  ss::Ref<ss::GameObject> CanvasShareObj;
  /// Whether the game has input focus (kept by OnApplicationFocus).
  bool isFocus = true;

  /// Shares the game's store page (GameLinks::storePageUrl) through FacebookScript.
  void ShareBtnPress();
  /// Starts the screenshot share routine.
  void ShareScreenshot();
  /// The focus callback: the program sends it when the window gains or loses focus.
  void OnApplicationFocus(bool hasFocus) { isFocus = hasFocus; }
  /// Logs "Action received".
  void OnActionReceived();

  /// The screenshot share: end of frame, capture at twice the screen size, 0.3 s real
  /// time, the share chooser (not in the editor) and 1 s, then wait for focus and hide the panel.
  ss::Routine shareScreenshot();
};
