#pragma once
// Level selection: the five levels of the chosen mission (MissionSelection::MissionSelect),
// opened up to the saved "LevelOpen" (held in 1..30 on the first frame). A rewarded video
// opens one more level; a level button stores LevelSelect = n + 5 * MissionSelect - 5 and
// loads the gameplay scene "levels" (through the level's story scene when it has one).

#include <string>
#include <vector>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/EventHub.h"
#include "platform/ui/UiComponents.h"

class LevelSelection : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Global level number of the level being played; 0 until one is chosen in this run.
  static inline int LevelSelect = 0;

  // --- scene data ---
  /// The loading screen, shown as soon as a level is chosen.
  ss::Ref<ss::GameObject> loading;
  /// Click played on every button press and on the back key.
  ss::audio::ClipPtr buttonSound;
  /// Resource name of that click (assets/audio/<name>.wav), loaded when the screen wakes.
  std::string buttonSoundClip = "click";
  /// The five level buttons (element 0 is level 1 of the mission); each carries a Button
  /// and its first child is the lock marker.
  std::vector<ss::Ref<ss::GameObject>> levelsContent;
  /// Optional: the screen's heading, which names the mission whose levels these are (the
  /// buttons read 1 to 5 in every mission).
  ss::Ref<ss::Text> heading;

  // --- run time ---
  /// Working copy of "LevelOpen": the highest opened global level.
  int levelOpen = 0;

  /// Time scale 1.
  void Awake() override;
  /// Subscribes OnRewardedComplete to the rewarded-video-completed event.
  void OnEnable() override;
  void OnDisable() override;
  /// Loads a rewarded video (placement 4); clamps "LevelOpen" to 1..30 into levelOpen.
  void Start() override;
  /// Locks and unlocks the five buttons; back key (Android: build index 1).
  void Update() override;

  /// A level button; `levelName` is a 5-character prefix followed by the level's number 1..5.
  void OnBtnLevel(const std::string& levelName);
  /// The on-screen back button: the previous build index (mission selection).
  void OnBtnBack();
  /// Offers a rewarded video (placement 4) for one more level; without one, an
  /// interstitial (placement 2) and the level at once.
  void ShowRewardedVideo();
  /// Reward: "LevelOpen" + 1 (no upper bound here), copied into levelOpen.
  void OnRewardedComplete();
  /// Clicks and loads build index `SceneNo`.
  void SceneChange(int SceneNo);
  /// Hides the loading screen and loads "levels".
  void OnLoading();

 private:
  void Click();
  ss::Subscription completed_;
};
