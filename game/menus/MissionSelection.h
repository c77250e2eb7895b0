#pragma once
// Mission selection: the six missions as buttons, opened up to the saved "MissionOpen"
// (held in 1..6 when the screen is created). A rewarded video opens one more mission
// (shown the next time the screen opens); the share button shares the store page.
// Choosing a mission stores MissionSelect, shows the loading screen after 0.1 s and
// moves on to level selection (the next build index) 5 s later.

#include <string>
#include <vector>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/EventHub.h"
#include "platform/core/Routine.h"

class MissionSelection : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Mission chosen on the mission screen, 1..6; 0 until one is chosen in this run.
  static inline int MissionSelect = 0;

  // --- scene data ---
  /// Click played on every button press and on the back key.
  ss::audio::ClipPtr buttonSound;
  /// Resource name of that click (assets/audio/<name>.wav), loaded when the screen wakes.
  std::string buttonSoundClip = "click";
  /// The loading screen, hidden until a mission is chosen.
  ss::Ref<ss::GameObject> loading;
  /// The share button with its caption; hidden once a mission is chosen.
  ss::Ref<ss::GameObject> fb_btn_and_text;
  /// The mission buttons in order (element 0 is mission 1); each carries a Button and its
  /// first child is the lock marker. The scene starts them all locked.
  std::vector<ss::Ref<ss::GameObject>> levelsContent;

  // --- run time ---
  /// Working copy of "MissionOpen": the highest opened mission.
  int levelOpen = 0;

  /// Time scale 1; clamps the stored "MissionOpen" to 1..6 and copies it into levelOpen.
  void Awake() override;
  /// Subscribes OnRewardedVideoComplete to the rewarded-video-completed event.
  void OnEnable() override;
  void OnDisable() override;
  /// Back key (Android: previous build index), then unlocks missions 1..levelOpen.
  void Update() override;

  /// A mission button; `levelName` is a 7-character prefix followed by the mission number.
  void ChangeScene(const std::string& levelName);
  /// The on-screen back button: the previous build index.
  void OnBtnBack();
  /// Offers a rewarded video (placement 4) for one more mission; without one, an
  /// interstitial (placement 2) and the mission at once.
  void ShowRewardedVideo();
  /// Reward: "MissionOpen" + 1 (no upper bound here).
  void OnRewardedVideoComplete();
  /// Shares the game's store page (GameLinks::storePageUrl) through FacebookScript; a
  /// successful share opens every mission and level and reloads this screen.
  void facebookshare();

  /// The loading pause after a mission is chosen.
  ss::Routine Loading();

 private:
  void Click();
  ss::Subscription completed_;
};
