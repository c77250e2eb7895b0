/*
 * Runs the robot shop around one index, SelectCount. The button handlers only change that index or
 * the stored values, and Update rebuilds the whole screen from them each frame, so a handler never
 * has to refresh anything itself. SelectCount is static, so it outlives the screen and can be read
 * from other scenes.
 */
#include "game/menus/PlayerSelection.h"

#include <algorithm>

#include "game/state/GameServices.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

void PlayerSelection::bind(ss::TypeRegistry& r) {
  using P = PlayerSelection;
  r.add<P>("PlayerSelection")
      .classStatic("SelectCount", &PlayerSelection::SelectCount)
      .field("Players", &P::Players)
      .field("leftBtn", &P::leftBtn)
      .field("rightBtn", &P::rightBtn)
      .field("BuyBtn", &P::BuyBtn)
      .field("SelectBtn", &P::SelectBtn)
      .field("buyText", &P::buyText)
      .field("lockMark", &P::lockMark)
      .field("coins", &P::coins)
      .field("buttonSound", &P::buttonSoundClip)
      .method("SelectionBtn", &P::SelectionBtn)
      .method("BuyButton", &P::BuyButton)
      .method("ChangeScene", &P::ChangeScene)
      .method("ActivateObject", &P::ActivateObject)
      .method("DeactivateObject", &P::DeactivateObject);
}

namespace {

/// One buyable robot: its bought key, price and the labels of its buy area.
struct RobotOffer {
  const char* boughtKey;
  int price;
  const char* affordableLabel;
  const char* unaffordableLabel;
};

// Index 1 and 2; the trailing space of the 200 label is how the screen has always shown it.
constexpr RobotOffer kOffers[] = {{keys::Player2Buy, 200, "200 ", "200"}, {keys::Player3Buy, 500, "500", "500"}};

// An unset reference is skipped, so scene objects such as the padlock can be left out.
void show(const ss::Ref<ss::GameObject>& object, bool visible) {
  if (ss::GameObject* o = object.get()) o->setActive(visible);
}

}  // namespace

void PlayerSelection::Start() {
  // Being static, the index would otherwise still hold the choice from the last visit.
  SelectCount = 0;
  world().setTimeScale(1.0f);
  // The cast comes before the subtraction, so an empty list gives -1 and not a wrapped unsigned
  // value.
  maxSelectCount = static_cast<int>(Players.size()) - 1;
  buttonSound = ss::LoadAudioClip(world(), buttonSoundClip);
  purchaseSound_ = ss::LoadAudioClip(world(), "purchase");
}

void PlayerSelection::Update() {
  const int cash = game::cash(world());
  if (coins) coins->text = std::to_string(cash);

  // SelectionBtn steps the index without a range check, so it has to be clamped before it is used
  // below: a press of right at 2 makes 3, which comes back to 2 when there are three robots.
  if (SelectCount < 0) SelectCount = 0;
  if (SelectCount > maxSelectCount) SelectCount = maxSelectCount;

  show(leftBtn, SelectCount != 0);
  show(rightBtn, SelectCount != maxSelectCount);

  if (SelectCount == 0) {
    ShowBuyArea(false, true, "Free");
  } else if (SelectCount == 1 || SelectCount == 2) {
    // Robot 0 has no offer, so the table is shifted by one: index 2 reads kOffers[1], the 500 one.
    const RobotOffer& offer = kOffers[SelectCount - 1];
    auto* prefs = world().service<ss::PreferenceStore>();
    // Without a preference store a robot counts as not bought.
    const bool bought = prefs && prefs->getInt(offer.boughtKey) == 1;
    // With 350 cash, robot 1 at 200 gets the buy button, while robot 2 at 500 shows only its
    // price, with neither button.
    if (!bought && cash >= offer.price)
      ShowBuyArea(true, false, offer.affordableLabel);
    else if (!bought)
      ShowBuyArea(false, false, offer.unaffordableLabel);
    else
      ShowBuyArea(false, true, "Bought");
  }

  for (std::size_t i = 0; i < Players.size(); ++i) show(Players[i], static_cast<int>(i) == SelectCount);
}

void PlayerSelection::SelectionBtn(const std::string& direction) {
  Click();
  if (direction == "left") {
    log().info("left pushed");
    --SelectCount;
  } else if (direction == "right") {
    ++SelectCount;
  }
}

void PlayerSelection::BuyButton() {
  Click();
  if (SelectCount == 0) {
    // The free robot takes no cash and plays no purchase chime.
    game::storeInt(*this, keys::Player1Buy, 1);
  } else if (SelectCount == 1 || SelectCount == 2) {
    const RobotOffer& offer = kOffers[SelectCount - 1];
    game::storeInt(*this, offer.boughtKey, 1);
    // Cash is read afresh here and not taken from the last Update: 650 less 500 stores 150. The
    // next Update then finds the key set and swaps the buy button for the select button.
    game::storeInt(*this, keys::CashPref, game::cash(world()) - offer.price);
    game::playOnce(world(), audioSource_, purchaseSound_);
  }
}

void PlayerSelection::ChangeScene(int levelno) {
  Click();
  world().scenes().loadScene(levelno);
}

void PlayerSelection::ActivateObject(ss::GameObject* active) {
  Click();
  // A null argument still gives the click.
  if (active) active->setActive(true);
}

void PlayerSelection::DeactivateObject(ss::GameObject* deActive) {
  Click();
  if (deActive) deActive->setActive(false);
}

void PlayerSelection::Click() { game::playOnce(world(), audioSource_, buttonSound); }

// `buy` and `select` are both false for a robot that cannot be afforded, leaving the label and the
// padlock.
void PlayerSelection::ShowBuyArea(bool buy, bool select, const char* label) {
  show(BuyBtn, buy);
  show(SelectBtn, select);
  // Every robot that cannot be chosen yet is one still to be bought.
  show(lockMark, !select);
  if (buyText) buyText->text = label;
}
