#pragma once
// A stand-in start screen until the menu screens are built: it shows the cash
// and the thirty levels, opens those the player has reached ("LevelOpen") and
// starts the chosen one in the gameplay scene. It reads saved progress and never
// writes it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiComponents.h"

class StartScreen : public ss::Component {
 public:
  /// Button objects of levels 1 to 30, in order.
  std::vector<ss::Ref<ss::GameObject>> levelButtons;
  ss::Ref<ss::Text> cashText;

  void Start() override;
  /// Starts global level `level` (1..30) as if chosen on the selection screens.
  void PlayLevel(int level);
  /// Leaves the game.
  void Quit();

  /// Highest level the player may start: the stored "LevelOpen" held in 1..30.
  int openLevels() const;
};
