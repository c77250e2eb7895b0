#pragma once
// Main menu (to be built).

#include "platform/core/Component.h"

class MainMenu : public ss::Component {
 public:
  /// The player has pressed play on the main menu in this run; never set back to false.
  static inline bool isBackToMainMenu = false;
};
