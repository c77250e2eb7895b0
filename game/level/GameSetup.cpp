/*
 * Runs one attempt at a level on static flags that are polled every frame. Awake places the player
 * and picks the enemies from the selected level, Start resets the flags and arms adShow, and
 * Update refreshes the HUD before it tests for an outcome. Delayed routines raise gameOver or
 * isLevelFinish; FailureCheck and FinishCheck act on them, and whichever acts first clears adShow
 * so that the other does nothing. The button handlers switch the time scale and the pause flags,
 * show panels and request scene loads.
 */
#include "game/level/GameSetup.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>

#include "game/level/GamePlay.h"
#include "game/level/HealthManager.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/StoryScenes.h"
#include "game/menus/MissionSelection.h"
#include "game/player/RobotTransformation.h"
#include "game/state/GameServices.h"
#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "game/state/Scenes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"

void GameSetup::bind(ss::TypeRegistry& r) {
  using G = GameSetup;
  // The strings are the lookup names: a scene file refers to a field by this text, so a member can
  // be renamed in C++ only if its string stays.
  r.add<G>("GameSetup")
      .classStatic("timePassed", &GameSetup::timePassed)
      .classStatic("isLevelFinish", &GameSetup::isLevelFinish)
      .classStatic("gameOver", &GameSetup::gameOver)
      .classStatic("pauseActive", &GameSetup::pauseActive)
      .classStatic("adShow", &GameSetup::adShow)
      .classStatic("isCrashed", &GameSetup::isCrashed)
      .classStatic("levelNo", &GameSetup::levelNo)
      .classStatic("unlock_next_level_reward_bool", &GameSetup::unlock_next_level_reward_bool)
      .field("player", &G::player)
      .field("PlayerSpawnPoints", &G::PlayerSpawnPoints)
      .field("enemyRobots", &G::enemyRobots)
      .field("maxTime", &G::maxTime)
      .field("isTimeCount", &G::isTimeCount)
      .field("timeBar", &G::timeBar)
      .field("timeText", &G::timeText)
      .field("targetText", &G::targetText)
      .field("cashText", &G::cashText)
      .field("levelNoText", &G::levelNoText)
      .field("missionStatement", &G::missionStatement)
      .field("missionStatementDialogue", &G::missionStatementDialogue)
      .field("howToPlay", &G::howToPlay)
      .field("swipeSprite", &G::swipeSprite)
      .field("GamePlayObjects", &G::GamePlayObjects)
      .field("robotControls", &G::robotControls)
      .field("bikeControls", &G::bikeControls)
      .field("pauseButton", &G::pauseButton)
      .field("pauseDialogue", &G::pauseDialogue)
      .field("successDialogue", &G::successDialogue)
      .field("timeUpDialogue", &G::timeUpDialogue)
      .field("gameOverDialogue", &G::gameOverDialogue)
      .field("crashDialogue", &G::crashDialogue)
      .field("NextLevelRewardedPanel", &G::NextLevelRewardedPanel)
      .field("rewardedCash", &G::rewardedCash)
      .method("btn_Play", &G::btn_Play)
      .method("HowToPlay", &G::HowToPlay)
      .method("CloseHowToPlay", &G::CloseHowToPlay)
      .method("HideUI", &G::HideUI)
      .method("ShowUI", &G::ShowUI)
      .method("GameOver", &G::GameOver)
      .method("LevelFinish", &G::LevelFinish)
      .method("Pause", &G::Pause)
      .method("Resume", &G::Resume)
      .method("OnApplicationFocus", &G::OnApplicationFocus)
      .method("btn_restart", &G::btn_restart)
      .method("btn_next", &G::btn_next)
      .method("btn_main", &G::btn_main)
      .method("ChangeScene", &G::ChangeScene)
      .method("ButtonCheck", &G::ButtonCheck)
      .method("ShowRewardedVideo", &G::ShowRewardedVideo)
      .method("OnRewardedVideoComplete", &G::OnRewardedVideoComplete)
      .method("next_level_rewardedVideo", &G::next_level_rewardedVideo)
      .method("RewardComplete_unlock_next_level", &G::RewardComplete_unlock_next_level)
      .method("back_btn_RewardComplete_unlock_next_level", &G::back_btn_RewardComplete_unlock_next_level)
      .method("CoinsDeduction", &G::CoinsDeduction)
      .method("HealthIncrement", &G::HealthIncrement);
}

namespace {

// Ad placements of the level flow.
constexpr int kBannerPlacement = 0;
// Shared by the failure, success and restart interstitials, and passed as the second placement
// when a rewarded video is requested.
constexpr int kOutcomePlacement = 2;
constexpr int kPausePlacement = 3;
constexpr int kRewardedPlacement = 4;

constexpr const char* kMissionText = "Eliminate all the enmey robots from the city";

/// True when level `level` sits at position index + 1 of one of the six missions.
bool levelMatchesIndex(int level, int index) {
  // Every mission is tried because the same position recurs in each: index 0 stands for position 1
  // of any of them.
  for (int mission = 1; mission <= levels::kMissions; ++mission)
    if (level == levels::globalLevel(index + 1, mission)) return true;
  return false;
}

/// A whole number written with at least three digits, minus sign in front of negatives.
std::string threeDigits(long long value) {
  // The sign is split off first so that the padding goes between it and the digits: 7 gives 007,
  // -5 gives -005, and 1234 stays as it is.
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

}  // namespace

// With a limit of 180, a remaining time of 12.5 shows 012/180 because the tie goes to the even
// number, while 13.5 shows 014/180.
std::string GameSetup::FormatCountdown(float remaining, float maxTime) {
  // The remaining time is rounded half to even first; the format then rounds the
  // limit half away from zero, as number formats do.
  const int previous = std::fegetround();
  // nearbyint follows the current rounding mode, so nearest is forced for this one call and the
  // caller's mode is put back right after it.
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(static_cast<double>(remaining));
  std::fesetround(previous);
  // -0.4 rounds to minus zero: shown as 000, not -000.
  const long long shown = static_cast<long long>(rounded);
  // llround does not depend on the rounding mode; a limit of 90.5 is written as 091.
  const long long limit = std::llround(static_cast<double>(maxTime));
  return threeDigits(shown) + "/" + threeDigits(limit);
}

// ---------------------------------------------------------------- set-up

void GameSetup::Awake() {
  const int level = LevelSelection::LevelSelect;
  // A level at position 3 matches i = 2: the player takes the pose of PlayerSpawnPoints[2] and the
  // target becomes 3. A list with no element at the level's index matches nothing, and then
  // neither is changed.
  for (std::size_t i = 0; i < PlayerSpawnPoints.size(); ++i) {
    if (!levelMatchesIndex(level, static_cast<int>(i))) continue;
    ss::GameObject* spawn = PlayerSpawnPoints[i].get();
    if (player && spawn) {
      player->transform().setPosition(spawn->transform().position());
      player->transform().setEulerAngles(spawn->transform().eulerAngles());
    } else {
      log().error("GameSetup: spawn point " + std::to_string(i) + " or the player is not assigned");
    }
    // Set even when the player or the spawn point is missing, so the win condition does not depend
    // on the move. Start copies this value later.
    if (auto* counter = gameObject().getComponent<GamePlay>()) counter->maxTarget = static_cast<int>(i) + 1;
  }
  for (std::size_t i = 0; i < enemyRobots.size(); ++i) {
    if (!levelMatchesIndex(level, static_cast<int>(i))) continue;
    // Enemies add up with the position: index 2 enables robots 0, 1 and 2, which agrees with the
    // target of 3 set above.
    for (std::size_t e = 0; e <= i; ++e)
      if (ss::GameObject* enemy = enemyRobots[e].get()) enemy->setActive(true);
  }
  game::designEvent(world(), "LevelProgression:" + std::to_string(level) + "_started");
}

void GameSetup::OnEnable() {
  // The event's argument is ignored, so each firing leads to the same handler. The handler
  // captures this, which is why the subscription is kept in shown_ and released in OnDisable.
  if (auto* ads = world().service<ss::AdMediation>())
    shown_ = ads->rewardedVideoShown().subscribe([this](int) { OnRewardedVideoComplete(); });
}

void GameSetup::OnDisable() { shown_.reset(); }

void GameSetup::Start() {
  const int level = LevelSelection::LevelSelect;
  const std::string uniqueKey = keys::UniqueUser(level);
  // The stored key limits this event to the first start of each level number. Without a preference
  // store it is not sent at all.
  if (auto* prefs = world().service<ss::PreferenceStore>(); prefs && !prefs->hasKey(uniqueKey)) {
    game::designEvent(world(), "Unique_User:Level.no: " + std::to_string(level) + ":started");
    prefs->setInt(uniqueKey, 1);
    prefs->flush();
  }
  if (auto* ads = world().service<ss::AdMediation>()) ads->hideBanner(kBannerPlacement);

  // Depends on Awake having put the target into GamePlay. With no counter on this object,
  // maxTarget keeps its earlier value.
  if (auto* counter = gameObject().getComponent<GamePlay>()) maxTarget = counter->maxTarget;

  if (levelNoText) levelNoText->text = "Level " + std::to_string(level);
  if (missionStatement) missionStatement->text = kMissionText;
  SetShown(missionStatementDialogue, true);

  // Arms the latch for the new attempt. The statics outlive a scene load, so the flags of the last
  // attempt must be cleared here too: a gameOver left true would fail this attempt at its first
  // Update.
  adShow = true;
  rewardedCash = 20;
  world().setTimeScale(1.0f);
  timePassed = maxTime;
  // Stays true until btn_Play, so the back key, a lost gamepad or a lost focus cannot open the
  // pause dialog over the mission statement.
  pauseActive = true;
  timeUp = false;
  isCrashed = false;
  isLevelFinish = false;
  gameOver = false;

  SetShown(timeBar, isTimeCount);

  levelComplete = ss::LoadAudioClip(world(), "levelComplete");
  levelFail = ss::LoadAudioClip(world(), "levelFailed");
  gamePlay = ss::LoadAudioClip(world(), "gamePlay");
  buttonSound = ss::LoadAudioClip(world(), "button");

  // This source carries the music and is also the one passed to playOnce for the button and
  // outcome sounds.
  audioSource = gameObject().getComponent<ss::AudioSource>();
  if (audioSource) {
    audioSource->setClip(gamePlay);
    audioSource->Play();
  } else {
    log().error("GameSetup: the controller's object has no AudioSource; the level plays without music");
  }
}

// ---------------------------------------------------------------- every frame

void GameSetup::Update() {
  if (gameOver) SetShown(missionStatementDialogue, false);
  // Shows what is left to destroy: with a target of 3 and one robot down, the text is 2.
  if (targetText) targetText->text = std::to_string(maxTarget - GamePlay::targetCount);
  if (isTimeCount) {
    timePassed -= world().time().deltaTime;
    if (timeText) timeText->text = FormatCountdown(timePassed, maxTime);
  }
  if (cashText) cashText->text = std::to_string(game::cash(world()));
  if (BackKeyDown() && !pauseActive) Pause();
  if (auto* input = world().service<ss::input::InputState>()) {
    const bool pad = input->gamepadConnected();
    // Only the change from connected to missing pauses, so a player who never had a pad is
    // unaffected. The remembered state is refreshed during a pause as well, so a pad pulled out
    // then does not cause another pause after Resume.
    if (padWasConnected_ && !pad && !pauseActive) Pause();
    padWasConnected_ = pad;
  }
  // The order decides a tie: if a loss and a win are both pending in one frame, FailureCheck
  // clears adShow and FinishCheck returns early.
  FailureCheck();
  FinishCheck();
}

void GameSetup::FailureCheck() {
  const bool timeRanOut = timePassed <= 0.0f && !timeUp;
  // gameOver and isCrashed stay true after they are handled, so without the adShow test the sound,
  // the dialog and the ad would repeat every frame.
  if (!adShow || !(timeRanOut || isCrashed || gameOver)) return;
  timeUp = true;
  adShow = false;
  game::playOnce(world(), audioSource.get(), levelFail);
  SetShown(pauseButton, false);
  // One dialog is chosen, in the order crash, game over, time up. With gameOver set and timePassed
  // at -0.2, the game-over dialog opens.
  if (isCrashed)
    SetShown(crashDialogue, true);
  else if (gameOver)
    SetShown(gameOverDialogue, true);
  else if (timePassed <= 0.0f)
    SetShown(timeUpDialogue, true);
  HideUI();
  game::showInterstitial(world(), kOutcomePlacement);
}

void GameSetup::FinishCheck() {
  if (!isLevelFinish || !adShow) return;
  adShow = false;
  // adShow is already false here, so the reward is paid once per attempt. A balance of 150 with a
  // reward of 20 is stored as 170.
  game::storeInt(*this, keys::CashPref, game::cash(world()) + rewardedCash);
  game::playOnce(world(), audioSource.get(), levelComplete);
  // Keeps the pause triggers from opening their dialog over the success dialog.
  pauseActive = true;
  SetShown(successDialogue, true);
  // UnlockRule works from levelNo, so this has to come before the call.
  levelNo = LevelSelection::LevelSelect;
  UnlockRule();
  HideUI();
  game::showInterstitial(world(), kOutcomePlacement);
}

void GameSetup::UnlockRule() {
  const int n = levelNo;
  // The stored value is only ever raised, so replaying an early level takes no progress away.
  // Winning level 4 stores 5 when the stored value is lower, and leaves a stored 9 alone.
  if (game::storedInt(world(), keys::LevelOpen) < n + 1) game::storeInt(*this, keys::LevelOpen, n + 1);
  // A mission is opened only by a level number that is an exact multiple of kLevelsPerMission. The
  // next mission is counted from MissionSelect, not from n, so the selection must still name the
  // mission being played: with mission 2 selected, the stored value is raised to 3.
  if (n % levels::kLevelsPerMission == 0 &&
      game::storedInt(world(), keys::MissionOpen) < MissionSelection::MissionSelect + 1)
    game::storeInt(*this, keys::MissionOpen, MissionSelection::MissionSelect + 1);
}

// ---------------------------------------------------------------- play and help

void GameSetup::btn_Play() {
  game::playOnce(world(), audioSource.get(), buttonSound);
  if (swipeSprite) swipeSprite->setActive(true);
  world().setTimeScale(1.0f);
  pauseActive = false;
  // The countdown can already run behind the mission statement, so the time spent reading is given
  // back here.
  timePassed = maxTime;
  ShowUI();
  SetShown(missionStatementDialogue, false);
}

// pauseActive is left as it is. Opened from the mission statement, it is still true, so the back
// key does not open the pause dialog over the help panel.
void GameSetup::HowToPlay() {
  game::playOnce(world(), audioSource.get(), buttonSound);
  isTimeCount = false;
  SetShown(howToPlay, true);
  world().setTimeScale(0.0f);
}

void GameSetup::CloseHowToPlay() {
  game::playOnce(world(), audioSource.get(), buttonSound);
  SetShown(howToPlay, false);
  world().setTimeScale(1.0f);
}

void GameSetup::HideUI() {
  for (const auto& object : GamePlayObjects) SetShown(object, false);
  SetShown(robotControls, false);
  SetShown(bikeControls, false);
}

void GameSetup::ShowUI() {
  for (const auto& object : GamePlayObjects) SetShown(object, true);
  // The form is read at each call because it may have changed since the controls were hidden. One
  // control set is switched on and the other off.
  const bool bike = RobotTransformation::isTransfromed;
  SetShown(bikeControls, bike);
  SetShown(robotControls, !bike);
}

// ---------------------------------------------------------------- outcomes

void GameSetup::GameOver(float timeDelay) {
  HideUI();
  // Returns at once. The dialog appears only after the routine has raised gameOver and a later
  // FailureCheck sees it.
  StartCoroutine(GameOverDelay(timeDelay));
}

void GameSetup::LevelFinish(float timeDelay) {
  HideUI();
  StartCoroutine(FinishDelay(timeDelay));
}

ss::Routine GameSetup::GameOverDelay(float timeDelay) {
  log().info("Fail");
  // This wait stands still at time scale 0, so a pause in between postpones the failure and does
  // not cancel it.
  co_await ss::WaitForSeconds{timeDelay};
  gameOver = true;
  game::designEvent(world(), "LevelProgression:" + std::to_string(LevelSelection::LevelSelect) + "_LevelFailed");
}

ss::Routine GameSetup::FinishDelay(float timeDelay) {
  log().info("Finish");
  co_await ss::WaitForSeconds{timeDelay};
  // Only raises the flag; the reward, the unlock and the dialog follow in FinishCheck. The latch
  // is still armed during the wait, so a loss that lands first is the outcome that counts.
  isLevelFinish = true;
  game::designEvent(world(), "LevelProgression:" + std::to_string(LevelSelection::LevelSelect) + "_LevelComplete");
}

// ---------------------------------------------------------------- buttons

void GameSetup::Pause() {
  game::playOnce(world(), audioSource.get(), buttonSound);
  HideUI();
  // Set before the interstitial is requested: if the ad takes the focus away, OnApplicationFocus
  // finds this true and does not pause a second time.
  pauseActive = true;
  SetShown(pauseDialogue, true);
  // The countdown is stopped by this flag as well as by the time scale, so Resume has to restore
  // both.
  isTimeCount = false;
  world().setTimeScale(0.0f);
  game::showInterstitial(world(), kPausePlacement);
  game::designEvent(world(), "UINavigation:LevelPaused:pause_btn_clicked");
}

void GameSetup::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && !pauseActive) Pause();
}

void GameSetup::Resume() {
  world().setTimeScale(1.0f);
  isTimeCount = true;
  log().info("Resume");
  game::playOnce(world(), audioSource.get(), buttonSound);
  ShowUI();
  pauseActive = false;
  SetShown(pauseDialogue, false);
  game::designEvent(world(), "UINavigation:LevelResumed:resume_btn_clicked");
}

namespace {
/// Reloads the scene that is open: by build index, or by name when it is not in the build list.
void reloadCurrentScene(ss::World& world) {
  const int index = world.scenes().activeSceneIndex();
  if (index >= 0)
    world.scenes().loadScene(index);
  else
    world.scenes().loadScene(world.scenes().activeSceneName());
}
}  // namespace

void GameSetup::btn_restart() {
  // The button may be pressed while a pause still holds the scale at 0.
  world().setTimeScale(1.0f);
  game::playOnce(world(), audioSource.get(), buttonSound);
  // The load takes effect at the end of the frame, so the calls below still run on this
  // controller.
  reloadCurrentScene(world());
  game::showInterstitial(world(), kOutcomePlacement);
  game::designEvent(world(), "UINavigation:Levelrestarted:restart_btn_clicked");
}

void GameSetup::btn_next() {
  world().setTimeScale(1.0f);
  game::playOnce(world(), audioSource.get(), buttonSound);
  // Raised before the scene lookup, which needs the new number. The static carries it across the
  // load, where the next Awake reads it.
  LevelSelection::LevelSelect += 1;
  // The next level's story, when the game ships one, comes first (it leads on to the level).
  world().scenes().loadScene(menus::sceneBeforeLevel(world().scenes(), LevelSelection::LevelSelect));
  // Deaths are counted per level, so the next level starts again with game-over dialogs before the
  // next-level panel is offered.
  HealthManager::failcount = 0;
}

void GameSetup::btn_main() {
  game::playOnce(world(), audioSource.get(), buttonSound);
  world().scenes().loadScene(scenes::kMainIndex);
}

void GameSetup::ChangeScene(int sceneNo) {
  game::playOnce(world(), audioSource.get(), buttonSound);
  world().scenes().loadScene(sceneNo);
}

void GameSetup::ButtonCheck() { log().info("Button Pressed"); }

// When a video is shown, nothing is granted here: the restart comes through the event subscribed
// in OnEnable. Each other result calls the same handler directly.
void GameSetup::ShowRewardedVideo() {
  // Without an ad service at all the continue is granted as if no video were available.
  if (game::showRewardedVideo(world(), kRewardedPlacement, kOutcomePlacement) != game::RewardedVideo::Shown)
    OnRewardedVideoComplete();
  game::designEvent(world(), "UINavigation:FailPanel:WatchVideo_btnClicked");
}

// The reload resets the attempt through Awake and Start. LevelSelect and failcount are left alone,
// so the same level returns and earlier deaths still count.
void GameSetup::OnRewardedVideoComplete() {
  world().setTimeScale(1.0f);
  game::playOnce(world(), audioSource.get(), buttonSound);
  reloadCurrentScene(world());
  game::designEvent(world(), "RewardedVideo:LevelFailRewardedVido:VideoComplete");
}

// HealthManager calls this in place of GameOver. No outcome flag is raised here, so the attempt
// stays undecided until the panel's reward or back button is used.
void GameSetup::next_level_rewardedVideo() {
  world().setTimeScale(0.0f);
  SetShown(NextLevelRewardedPanel, true);
  HideUI();
}

void GameSetup::RewardComplete_unlock_next_level() {
  world().setTimeScale(1.0f);
  game::playOnce(world(), audioSource.get(), buttonSound);
  // Keeps the old number for UnlockRule before LevelSelect moves on: from level 4, levelNo is 4
  // and LevelSelect becomes 5, and the rule makes sure at least level 5 is open.
  levelNo = LevelSelection::LevelSelect;
  LevelSelection::LevelSelect += 1;
  // The next level's story, when the game ships one, comes first (it leads on to the level).
  world().scenes().loadScene(menus::sceneBeforeLevel(world().scenes(), LevelSelection::LevelSelect));
  HealthManager::failcount = 0;
  UnlockRule();
  game::designEvent(world(), "RewardedVideo:NextLevelVideo:VideoComplete");
}

void GameSetup::back_btn_RewardComplete_unlock_next_level() {
  // Must be restored before GameOver, whose wait runs on scaled time and would not elapse at 0.
  world().setTimeScale(1.0f);
  SetShown(NextLevelRewardedPanel, false);
  GameOver(0.5f);
  // GameOver has just hidden the interface; this brings it back for the half second until
  // FailureCheck hides it again.
  ShowUI();
}

void GameSetup::CoinsDeduction(int coinsDeduction) {
  // The balance may go below zero: 30 less a deduction of 50 is stored as -20.
  game::storeInt(*this, keys::CashPref, game::cash(world()) - coinsDeduction);
}

void GameSetup::HealthIncrement(int health) {
  ss::GameObject* playerObject = world().find("Player");
  HealthManager* hm = playerObject ? playerObject->getComponent<HealthManager>() : nullptr;
  if (!hm) {
    log().warning("HealthIncrement: no active object named \"Player\" with a HealthManager");
    return;
  }
  // Changes the field directly, so the health bar follows at that component's next Update. It does
  // not clear characterDead.
  hm->currentHealth += static_cast<float>(health);
}

// ---------------------------------------------------------------- helpers

void GameSetup::SetShown(const ss::Ref<ss::GameObject>& object, bool shown) {
  // A reference that yields null is skipped, so callers can pass unassigned scene fields without a
  // check.
  if (ss::GameObject* o = object.get()) o->setActive(shown);
}

bool GameSetup::BackKeyDown() const {
  auto* input = world().service<ss::input::InputState>();
  return input && input->backPressed();
}
