/*
 * Ties the string names used in scene data to the members of the selection screens, one add chain
 * per component, the loading screen included. Nothing is created here; the function only fills the
 * registry it is given. The strings are what scene files refer to, so a C++ member can be renamed
 * freely, while changing a string cuts off the scenes that use it.
 */
#include "game/menus/SelectionTypes.h"

#include "game/menus/GunSelection.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/LoadingScreen.h"
#include "game/menus/MissionSelection.h"
#include "game/menus/PlayerSelection.h"

void registerSelectionTypes(ss::TypeRegistry& r) {
  using P = PlayerSelection;
  // The key buttonSound sets the clip's resource name; PlayerSelection::Start turns that name into
  // the clip held in the member called buttonSound.
  r.add<P>("PlayerSelection")
      .field("Players", &P::Players)
      .field("leftBtn", &P::leftBtn)
      .field("rightBtn", &P::rightBtn)
      .field("BuyBtn", &P::BuyBtn)
      .field("SelectBtn", &P::SelectBtn)
      .field("buyText", &P::buyText)
      .field("coins", &P::coins)
      .field("buttonSound", &P::buttonSoundClip)
      .method("SelectionBtn", &P::SelectionBtn)
      .method("BuyButton", &P::BuyButton)
      .method("ChangeScene", &P::ChangeScene)
      .method("ActivateObject", &P::ActivateObject)
      .method("DeactivateObject", &P::DeactivateObject);

  using G = GunSelection;
  // Only fields are listed, so no GunSelection method can be reached by name through this
  // registration.
  r.add<G>("GunSelection")
      .field("UIcamera", &G::UIcamera)
      .field("gun4", &G::gun4)
      .field("gun5", &G::gun5)
      .field("gun4Buy", &G::gun4Buy)
      .field("gun5Buy", &G::gun5Buy)
      .field("backBtn", &G::backBtn)
      .field("loadingScreen", &G::loadingScreen)
      .field("bsound", &G::bsoundClip);

  r.add<LoadingScreen>("LoadingScreen")
      .field("sceneIndex", &LoadingScreen::sceneIndex)
      .field("seconds", &LoadingScreen::seconds);

  using M = MissionSelection;
  // Loading goes in through routine and the others through method, which keeps the coroutine apart
  // from plain calls.
  r.add<M>("MissionSelection")
      .field("buttonSound", &M::buttonSoundClip)
      .field("loading", &M::loading)
      .field("fb_btn_and_text", &M::fb_btn_and_text)
      .field("levelsContent", &M::levelsContent)
      .method("ChangeScene", &M::ChangeScene)
      .method("OnBtnBack", &M::OnBtnBack)
      .method("ShowRewardedVideo", &M::ShowRewardedVideo)
      .method("OnRewardedVideoComplete", &M::OnRewardedVideoComplete)
      .method("facebookshare", &M::facebookshare)
      .routine("Loading", &M::Loading);

  using L = LevelSelection;
  // OnLoading is registered as a method here, unlike MissionSelection's Loading.
  r.add<L>("LevelSelection")
      .field("loading", &L::loading)
      .field("buttonSound", &L::buttonSoundClip)
      .field("levelsContent", &L::levelsContent)
      .method("OnBtnLevel", &L::OnBtnLevel)
      .method("OnBtnBack", &L::OnBtnBack)
      .method("ShowRewardedVideo", &L::ShowRewardedVideo)
      .method("OnRewardedComplete", &L::OnRewardedComplete)
      .method("SceneChange", &L::SceneChange)
      .method("OnLoading", &L::OnLoading);
}
