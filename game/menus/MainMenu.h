#pragma once
// The main menu: the first-run cash grant, a banner, the return interstitial once
// play has been pressed in this run, play, the store / social / legal links, the
// share button and the exit dialog (opened by its button or the back key).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MainMenu : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The player has pressed play on the main menu in this run; never set back to false.
  static inline bool isBackToMainMenu = false;

  /// Cash granted on the very first run.
  static constexpr int kStartingCash = 200;

  // --- scene data ---
  /// The exit confirmation dialog, hidden at start.
  ss::Ref<ss::GameObject> exitDialogue;
  ss::Ref<ss::GameObject> play;
  ss::Ref<ss::GameObject> feedback_btn;
  ss::Ref<ss::GameObject> moreapps;
  ss::Ref<ss::GameObject> facebook_btn;
  ss::Ref<ss::GameObject> youtube_btn;

  /// True while the exit dialog is open.
  bool exitActive = false;

  /// Sends "UINavigation:MainMenuOpen:ScreenOpened" (every visit).
  void Awake() override;
  /// Banner (0), return interstitial (1) after play, first-run cash, dialog closed.
  void Start() override;
  /// The back key opens the exit dialog while it is closed (and the promotional panel,
  /// whose close key it is, was not up at the end of the last frame).
  void Update() override;
  /// Notes whether the promotional panel is up.
  void LateUpdate() override;

  /// Loads the next scene in build order (robot selection).
  void btn_play();
  /// Loads "levelSelection".
  void begin();
  /// Opens the exit dialog, hides the five menu buttons, interstitial at placement 0;
  /// then the promotional exit panel over it once that is filled.
  void Exit();
  /// Exit dialog yes: quits the application.
  void btn_yes();
  /// Exit dialog no: closes the dialog (and the promotional exit panel) and shows the five buttons again.
  void btn_no();
  /// Opens the game's store page.
  void feedback();
  /// Opens the maker's developer page in the store.
  void more_apps();
  /// Opens the maker's privacy policy page.
  void privacy_policy();
  /// Opens the maker's social-network page, then sends a design event.
  void facebook_clicked();
  /// Opens the maker's video channel, then sends a design event.
  void youtube_clicked();
  /// Shares the game's store page through FacebookScript::FacebookShare.
  void facebookshare();

 private:
  void openUrl(const std::string& url, const char* what);
  void showMenuButtons(bool shown);

  bool promoPanelWasUp_ = false;
};
