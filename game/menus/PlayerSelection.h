#pragma once
// Robot selection: the player browses three robots with left and right buttons. The
// first robot is free; the second costs 200 and the third 500 cash, and stay bought
// ("Player2Buy", "Player3Buy"). The screen shows the cash, and for the robot on
// display a buy button with its price, the price alone when it cannot be afforded, or
// the select button. The robot on display is SelectCount, which the gameplay scene's
// mini-map camera follows.

#include <string>
#include <vector>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UiComponents.h"

class PlayerSelection : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Index of the robot shown and chosen on robot selection (0-based); 0 at each start of the screen.
  static inline int SelectCount = 0;

  // --- scene data ---
  /// The robot models in browsing order; exactly one is shown at a time.
  std::vector<ss::Ref<ss::GameObject>> Players;
  ss::Ref<ss::GameObject> leftBtn;
  ss::Ref<ss::GameObject> rightBtn;
  ss::Ref<ss::GameObject> BuyBtn;
  /// Leads on to the next screen (its binding is scene data).
  ss::Ref<ss::GameObject> SelectBtn;
  /// Price or status label of the robot on display.
  ss::Ref<ss::Text> buyText;
  /// Optional padlock by the price: shown while the robot on display is still to be bought.
  ss::Ref<ss::GameObject> lockMark;
  /// Shows the stored cash.
  ss::Ref<ss::Text> coins;
  /// Click played on every button press.
  ss::audio::ClipPtr buttonSound;
  /// Resource name of that click (assets/audio/<name>.wav), loaded when the screen wakes.
  std::string buttonSoundClip = "click";

  // --- run time ---
  /// Highest robot index: Players.size() - 1.
  int maxSelectCount = 0;

  /// Starts at the first robot with the time scale at 1.
  void Start() override;
  /// Cash text, clamp of SelectCount, browse buttons, buy area, the robot on display.
  void Update() override;

  /// Browse: "left" shows the previous robot, "right" the next; any other text only clicks.
  void SelectionBtn(const std::string& direction);
  /// Buys the robot on display (cash is not checked again: the buy button's visibility guards it).
  void BuyButton();
  /// Clicks and loads the scene with build index `levelno`.
  void ChangeScene(int levelno);
  /// Clicks and shows `active`.
  void ActivateObject(ss::GameObject* active);
  /// Clicks and hides `deActive`.
  void DeactivateObject(ss::GameObject* deActive);

 private:
  void Click();
  void ShowBuyArea(bool buy, bool select, const char* label);

  ss::AudioSource* audioSource_ = nullptr;
  /// The chime of a robot bought.
  ss::audio::ClipPtr purchaseSound_;
};
