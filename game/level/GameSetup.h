#pragma once
// The level controller of the gameplay scene "levels". It sits on the object named
// and tagged "MainCamera" beside the target counter (GamePlay) and drives one attempt:
// set-up from the level number (spawn point, enemy robots, target count), the HUD and
// countdown every frame, the outcome checks under a one-shot latch (failure before
// finish), rewards and unlocks, pause and resume, and the end-of-level buttons.
//
// Times are seconds of scaled game time unless stated; the countdown stops at time
// scale 0. Scene loads requested here take effect at the end of the frame.

#include <string>
#include <vector>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/EventHub.h"
#include "platform/core/Log.h"  // UiComponents.h uses Log without including it
#include "platform/ui/UiComponents.h"

class GameSetup : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- statics shared with other components (they outlive a scene load) ---
  /// Remaining time of the current level, seconds.
  static inline float timePassed = 0.0f;
  /// The level is won and its result has not been shown yet.
  static inline bool isLevelFinish = false;
  /// The player has lost the level.
  static inline bool gameOver = false;
  /// While true, the back key does not open the pause dialog.
  static inline bool pauseActive = false;
  /// The level's outcome has not been handled yet (the one-shot latch).
  static inline bool adShow = false;
  /// Cleared at every level start; takes precedence in the failure check.
  static inline bool isCrashed = false;
  /// Global number of the level just played, for the unlock rule.
  static inline int levelNo = 0;
  /// The rewarded video asked for is the one that unlocks the next level; never cleared.
  static inline bool unlock_next_level_reward_bool = false;

  // --- scene data ---
  /// The player's robot; moved to the level's spawn point.
  ss::Ref<ss::GameObject> player;
  /// Start poses, one per position in the mission (element 0 for position 1).
  std::vector<ss::Ref<ss::GameObject>> PlayerSpawnPoints;
  /// Enemy robots, placed disabled; the first k are enabled at position k.
  std::vector<ss::Ref<ss::GameObject>> enemyRobots;
  /// Time limit of every level, seconds.
  float maxTime = 180.0f;
  /// While true the countdown runs and its text is refreshed.
  bool isTimeCount = true;
  ss::Ref<ss::GameObject> timeBar;
  ss::Ref<ss::Text> timeText;
  /// Optional.
  ss::Ref<ss::Text> targetText;
  ss::Ref<ss::Text> cashText;
  ss::Ref<ss::Text> levelNoText;
  ss::Ref<ss::Text> missionStatement;
  ss::Ref<ss::GameObject> missionStatementDialogue;
  ss::Ref<ss::GameObject> howToPlay;
  /// Optional swipe hint shown when play starts.
  ss::Ref<ss::GameObject> swipeSprite;
  /// Everything shown only while playing: the HUD and the in-play buttons.
  std::vector<ss::Ref<ss::GameObject>> GamePlayObjects;
  ss::Ref<ss::GameObject> robotControls;
  ss::Ref<ss::GameObject> bikeControls;
  ss::Ref<ss::GameObject> pauseButton;
  ss::Ref<ss::GameObject> pauseDialogue;
  ss::Ref<ss::GameObject> successDialogue;
  ss::Ref<ss::GameObject> timeUpDialogue;
  ss::Ref<ss::GameObject> gameOverDialogue;
  ss::Ref<ss::GameObject> crashDialogue;
  ss::Ref<ss::GameObject> NextLevelRewardedPanel;
  /// Cash paid for a won level; set to 20 on the first frame.
  int rewardedCash = 20;

  // --- run time ---
  /// Copy of GamePlay.maxTarget taken on the first frame.
  int maxTarget = 0;
  /// True once an outcome has been handled by the failure check.
  bool timeUp = false;
  ss::Ref<ss::AudioSource> audioSource;
  ss::audio::ClipPtr levelComplete;
  ss::audio::ClipPtr levelFail;
  ss::audio::ClipPtr gamePlay;
  ss::audio::ClipPtr buttonSound;

  // --- lifecycle ---
  /// Level set-up: spawn point, enabled enemy robots and target count from the level number.
  void Awake() override;
  /// Subscribes OnRewardedVideoComplete to the ad service's rewarded-video-shown event.
  void OnEnable() override;
  void OnDisable() override;
  /// Level start: first-start event, texts, statics, music.
  void Start() override;
  /// HUD loop, back key, a gamepad pulled out (pauses), then the failure and finish checks.
  void Update() override;

  // --- play and help ---
  /// The mission statement's play button: shows the in-play interface, restarts the countdown.
  void btn_Play();
  /// Opens the help panel: countdown off, time scale 0.
  void HowToPlay();
  /// The help panel's back button: closes the panel and leaves the player on the mission
  /// statement it was opened from (time scale 1 again; the countdown stays as HowToPlay
  /// left it, off until Resume).
  void CloseHowToPlay();
  /// Hides every in-play object, then both control sets.
  void HideUI();
  /// Shows every in-play object and the control set of the current form.
  void ShowUI();

  // --- outcomes ---
  /// Hides the HUD; after `timeDelay` seconds of scaled time raises the game-over flag.
  void GameOver(float timeDelay);
  /// Hides the HUD; after `timeDelay` seconds of scaled time raises the finish flag.
  void LevelFinish(float timeDelay);

  // --- buttons ---
  void Pause();
  void Resume();
  /// A window that loses focus pauses play, as the pause button would (the desktop's
  /// counterpart of a phone sending the game to the background).
  void OnApplicationFocus(bool hasFocus);
  /// Reloads the current scene by build index.
  void btn_restart();
  /// Goes on to the next level number (reloads "levels").
  void btn_next();
  /// Loads the main menu (build index 2).
  void btn_main();
  /// Loads build index `sceneNo`.
  void ChangeScene(int sceneNo);
  /// Writes the log line "Button Pressed".
  void ButtonCheck();
  /// Continue-by-video offer of the failure dialogs (placement 4, or an interstitial at 2).
  void ShowRewardedVideo();
  /// Rewarded video shown: a fresh attempt at the same level.
  void OnRewardedVideoComplete();
  /// Opens the next-level panel with the game paused (third death on).
  void next_level_rewardedVideo();
  /// Grants the next level: raises the level number, reloads "levels", applies the unlock rule.
  void RewardComplete_unlock_next_level();
  /// The next-level panel's back button: closes it and ends the attempt as game over after 0.5 s.
  void back_btn_RewardComplete_unlock_next_level();
  /// Takes `coinsDeduction` off the stored cash (no lower bound).
  void CoinsDeduction(int coinsDeduction);
  /// Adds `health` to the current health of the active object named "Player" (no cap).
  void HealthIncrement(int health);

  /// The countdown text: `remaining` rounded half to even, then both values in the
  /// format "000" (at least three digits, leading minus for negatives), joined by "/".
  static std::string FormatCountdown(float remaining, float maxTime);

 private:
  ss::Routine GameOverDelay(float timeDelay);
  ss::Routine FinishDelay(float timeDelay);
  void FailureCheck();
  void FinishCheck();
  void UnlockRule();
  void SetShown(const ss::Ref<ss::GameObject>& object, bool shown);
  bool BackKeyDown() const;

  ss::Subscription shown_;
  /// Whether a gamepad was connected at the last frame (a pad pulled out mid-play pauses).
  bool padWasConnected_ = false;
};
