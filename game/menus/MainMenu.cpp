/*
 * Runs the menu that starts play, opens outside links and asks before quitting. Start handles the
 * banner, the return interstitial and the starting cash. After that the exit dialog is a two-state
 * switch, exitActive: Exit sets it, and btn_no clears it while undoing the panels and hidden
 * buttons. The back key reaches Exit through Update, which depends on what LateUpdate noted a
 * frame earlier. Links come from an optional service, and openUrl turns an empty address into a
 * warning.
 */
#include "game/menus/MainMenu.h"

#include <exception>

#include "game/promo/FacebookScript.h"
#include "game/promo/LocalInterstitialCall.h"
#include "game/state/GameServices.h"
#include "game/state/Keys.h"
#include "game/state/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "game/state/GameLinks.h"

void MainMenu::bind(ss::TypeRegistry& r) {
  using M = MainMenu;
  r.add<M>("MainMenu")
      .classStatic("isBackToMainMenu", &MainMenu::isBackToMainMenu)
      .field("exitDialogue", &M::exitDialogue)
      .field("play", &M::play)
      .field("feedback_btn", &M::feedback_btn)
      .field("moreapps", &M::moreapps)
      .field("facebook_btn", &M::facebook_btn)
      .field("youtube_btn", &M::youtube_btn)
      .method("btn_play", &M::btn_play)
      .method("begin", &M::begin)
      .method("Exit", &M::Exit)
      .method("btn_yes", &M::btn_yes)
      .method("btn_no", &M::btn_no)
      .method("feedback", &M::feedback)
      .method("more_apps", &M::more_apps)
      .method("privacy_policy", &M::privacy_policy)
      .method("facebook_clicked", &M::facebook_clicked)
      .method("youtube_clicked", &M::youtube_clicked)
      .method("facebookshare", &M::facebookshare);
}

namespace {

constexpr int kBannerPlacement = 0;
constexpr int kReturnInterstitialPlacement = 1;
constexpr int kExitInterstitialPlacement = 0;

void setActive(const ss::Ref<ss::GameObject>& object, bool active) {
  // Unassigned references are skipped, so a scene may leave out some of the buttons or panels.
  if (ss::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace

void MainMenu::Awake() { game::designEvent(world(), "UINavigation:MainMenuOpen:ScreenOpened"); }

void MainMenu::Start() {
  if (auto* ads = world().service<ss::AdMediation>()) {
    ads->showBanner(kBannerPlacement);
    // The flag is static and survives scene changes: a fresh start shows no interstitial here, a
    // return after play does.
    if (isBackToMainMenu) ads->showInterstitial(kReturnInterstitialPlacement);
  }
  if (auto* prefs = world().service<ss::PreferenceStore>()) {
    // InitialState marks the grant as done. CashPref is set to 200, not raised by it, and later
    // visits find 1 and leave the player's cash alone.
    if (prefs->getInt(keys::InitialState) == 0) {
      prefs->setInt(keys::CashPref, kStartingCash);
      prefs->setInt(keys::InitialState, 1);
    }
  } else {
    log().error("MainMenu: no preference store; the starting cash is not granted");
  }
  exitActive = false;
}

void MainMenu::Update() {
  auto* input = world().service<ss::input::InputState>();
  // While the promotional panel is up, the back key is its close key (the panel has
  // already closed on it when this runs, hence last frame's view).
  if (promoPanelWasUp_) return;
  if (input && input->backPressed() && !exitActive) Exit();
}

void MainMenu::LateUpdate() {
  // Noted after the frame's updates: a back press that closes the panel in one frame still finds
  // true in that frame's Update, so it does not also open the exit dialog.
  const ss::GameObject* promoPanel = LocalInterstitialCall::InterstAdCanvas.get();
  promoPanelWasUp_ = promoPanel && promoPanel->activeInHierarchy();
}

void MainMenu::btn_play() {
  auto& scenes = world().scenes();
  const int next = scenes.activeSceneIndex() + 1;
  try {
    scenes.loadScene(next);
    isBackToMainMenu = true;
    log().info("PlayButton");
  } catch (const std::exception& e) {
    log().error(std::string("MainMenu: loading the next scene failed: ") + e.what() + "; asking again");
    // The index was worked out before the first attempt, so both ask for the same scene; an
    // exception from this one goes to the caller.
    scenes.loadScene(next);
  }
}

void MainMenu::begin() { world().scenes().loadScene(scenes::LevelSelection); }

void MainMenu::Exit() {
  // With this set, Update ignores further back presses until btn_no clears it.
  exitActive = true;
  setActive(exitDialogue, true);
  showMenuButtons(false);
  game::showInterstitial(world(), kExitInterstitialPlacement);
  // The promotional exit panel, once filled, shows the studio's other games over the question.
  LocalInterstitialCall::CallExitAd();
}

void MainMenu::btn_no() {
  exitActive = false;
  setActive(exitDialogue, false);
  setActive(LocalInterstitialCall::ExitAdCanvas, false);
  showMenuButtons(true);
}

void MainMenu::btn_yes() { world().requestQuit(); }

void MainMenu::showMenuButtons(bool shown) {
  // Exit and btn_no share this list, so a button added here is both hidden and restored. Pointers
  // keep the loop from copying the references.
  for (const auto* button : {&play, &feedback_btn, &moreapps, &facebook_btn, &youtube_btn}) setActive(*button, shown);
}

namespace {
const ss::GameLinks& linksOf(const ss::World& world) {
  // Static, so the reference returned without a links service stays valid after the call.
  static const ss::GameLinks kNone;
  const auto* links = world.service<ss::GameLinks>();
  return links ? *links : kNone;
}
}  // namespace

void MainMenu::feedback() { openUrl(linksOf(world()).storePageUrl, "store page"); }

void MainMenu::more_apps() { openUrl(linksOf(world()).developerPageUrl, "developer page"); }

void MainMenu::privacy_policy() { openUrl(linksOf(world()).privacyPageUrl, "privacy policy"); }

void MainMenu::facebook_clicked() {
  openUrl(linksOf(world()).socialPageUrl, "social-network page");
  // Sent whether or not a page was opened, since openUrl simply returns on an empty address.
  game::designEvent(world(), "UINavigation:MainMenuScreen:Facebookbtn_clicked");
}

void MainMenu::youtube_clicked() {
  openUrl(linksOf(world()).videoChannelUrl, "video channel");
  game::designEvent(world(), "UINavigation:MainMenuScreen:Youtube_clicked");
}

void MainMenu::facebookshare() { FacebookScript::FacebookShare(world(), linksOf(world()).storePageUrl); }

void MainMenu::openUrl(const std::string& url, const char* what) {
  if (url.empty()) {
    log().warning(std::string("MainMenu: no address set for the ") + what);
    return;
  }
  game::openLink(*this, url, what);
}
