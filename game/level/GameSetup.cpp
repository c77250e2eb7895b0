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
#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "game/state/Scenes.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"

namespace {

// Ad placements of the level flow.
constexpr int kBannerPlacement = 0;
constexpr int kOutcomePlacement = 2;
constexpr int kPausePlacement = 3;
constexpr int kRewardedPlacement = 4;

constexpr const char* kMissionText = "Eliminate all the enmey robots from the city";

/// True when level `level` sits at position index + 1 of one of the six missions.
bool levelMatchesIndex(int level, int index) {
  for (int mission = 1; mission <= levels::kMissions; ++mission)
    if (level == levels::globalLevel(index + 1, mission)) return true;
  return false;
}

/// A whole number written with at least three digits, minus sign in front of negatives.
std::string threeDigits(long long value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

}  // namespace

std::string GameSetup::FormatCountdown(float remaining, float maxTime) {
  // The remaining time is rounded half to even first; the format then rounds the
  // limit half away from zero, as number formats do.
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(static_cast<double>(remaining));
  std::fesetround(previous);
  // -0.4 rounds to minus zero: shown as 000, not -000.
  const long long shown = static_cast<long long>(rounded);
  const long long limit = std::llround(static_cast<double>(maxTime));
  return threeDigits(shown) + "/" + threeDigits(limit);
}

// ---------------------------------------------------------------- set-up

void GameSetup::Awake() {
  const int level = LevelSelection::LevelSelect;
  for (std::size_t i = 0; i < PlayerSpawnPoints.size(); ++i) {
    if (!levelMatchesIndex(level, static_cast<int>(i))) continue;
    ss::GameObject* spawn = PlayerSpawnPoints[i].get();
    if (player && spawn) {
      player->transform().setPosition(spawn->transform().position());
      player->transform().setEulerAngles(spawn->transform().eulerAngles());
    } else {
      log().error("GameSetup: spawn point " + std::to_string(i) + " or the player is not assigned");
    }
    if (auto* counter = gameObject().getComponent<GamePlay>()) counter->maxTarget = static_cast<int>(i) + 1;
  }
  for (std::size_t i = 0; i < enemyRobots.size(); ++i) {
    if (!levelMatchesIndex(level, static_cast<int>(i))) continue;
    for (std::size_t e = 0; e <= i; ++e)
      if (ss::GameObject* enemy = enemyRobots[e].get()) enemy->setActive(true);
  }
  SendDesignEvent("LevelProgression:" + std::to_string(level) + "_started");
}

void GameSetup::OnEnable() {
  if (auto* ads = world().service<ss::AdMediation>())
    shown_ = ads->rewardedVideoShown().subscribe([this](int) { OnRewardedVideoComplete(); });
}

void GameSetup::OnDisable() { shown_.reset(); }

void GameSetup::Start() {
  const int level = LevelSelection::LevelSelect;
  const std::string uniqueKey = keys::UniqueUser(level);
  if (auto* prefs = world().service<ss::PreferenceStore>(); prefs && !prefs->hasKey(uniqueKey)) {
    SendDesignEvent("Unique_User:Level.no: " + std::to_string(level) + ":started");
    prefs->setInt(uniqueKey, 1);
    prefs->flush();
  }
  if (auto* ads = world().service<ss::AdMediation>()) ads->hideBanner(kBannerPlacement);

  if (auto* counter = gameObject().getComponent<GamePlay>()) maxTarget = counter->maxTarget;

  if (levelNoText) levelNoText->text = "Level " + std::to_string(level);
  if (missionStatement) missionStatement->text = kMissionText;
  SetShown(missionStatementDialogue, true);

  adShow = true;
  rewardedCash = 20;
  world().setTimeScale(1.0f);
  timePassed = maxTime;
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
  if (targetText) targetText->text = std::to_string(maxTarget - GamePlay::targetCount);
  if (isTimeCount) {
    timePassed -= world().time().deltaTime;
    if (timeText) timeText->text = FormatCountdown(timePassed, maxTime);
  }
  if (cashText) cashText->text = std::to_string(StoredInt(keys::CashPref));
  if (BackKeyDown() && !pauseActive) Pause();
  if (auto* input = world().service<ss::input::InputState>()) {
    const bool pad = input->gamepadConnected();
    if (padWasConnected_ && !pad && !pauseActive) Pause();
    padWasConnected_ = pad;
  }
  FailureCheck();
  FinishCheck();
}

void GameSetup::FailureCheck() {
  const bool timeRanOut = timePassed <= 0.0f && !timeUp;
  if (!adShow || !(timeRanOut || isCrashed || gameOver)) return;
  timeUp = true;
  adShow = false;
  PlayOnce(levelFail);
  SetShown(pauseButton, false);
  if (isCrashed)
    SetShown(crashDialogue, true);
  else if (gameOver)
    SetShown(gameOverDialogue, true);
  else if (timePassed <= 0.0f)
    SetShown(timeUpDialogue, true);
  HideUI();
  ShowInterstitial(kOutcomePlacement);
}

void GameSetup::FinishCheck() {
  if (!isLevelFinish || !adShow) return;
  adShow = false;
  StoreInt(keys::CashPref, StoredInt(keys::CashPref) + rewardedCash);
  PlayOnce(levelComplete);
  pauseActive = true;
  SetShown(successDialogue, true);
  levelNo = LevelSelection::LevelSelect;
  UnlockRule();
  HideUI();
  ShowInterstitial(kOutcomePlacement);
}

void GameSetup::UnlockRule() {
  const int n = levelNo;
  if (StoredInt(keys::LevelOpen) < n + 1) StoreInt(keys::LevelOpen, n + 1);
  if (n % levels::kLevelsPerMission == 0 && StoredInt(keys::MissionOpen) < MissionSelection::MissionSelect + 1)
    StoreInt(keys::MissionOpen, MissionSelection::MissionSelect + 1);
}

// ---------------------------------------------------------------- play and help

void GameSetup::btn_Play() {
  PlayOnce(buttonSound);
  if (swipeSprite) swipeSprite->setActive(true);
  world().setTimeScale(1.0f);
  pauseActive = false;
  timePassed = maxTime;
  ShowUI();
  SetShown(missionStatementDialogue, false);
}

void GameSetup::HowToPlay() {
  PlayOnce(buttonSound);
  isTimeCount = false;
  SetShown(howToPlay, true);
  world().setTimeScale(0.0f);
}

void GameSetup::CloseHowToPlay() {
  PlayOnce(buttonSound);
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
  const bool bike = RobotTransformation::isTransfromed;
  SetShown(bikeControls, bike);
  SetShown(robotControls, !bike);
}

// ---------------------------------------------------------------- outcomes

void GameSetup::GameOver(float timeDelay) {
  HideUI();
  StartCoroutine(GameOverDelay(timeDelay));
}

void GameSetup::LevelFinish(float timeDelay) {
  HideUI();
  StartCoroutine(FinishDelay(timeDelay));
}

ss::Routine GameSetup::GameOverDelay(float timeDelay) {
  log().info("Fail");
  co_await ss::WaitForSeconds{timeDelay};
  gameOver = true;
  SendDesignEvent("LevelProgression:" + std::to_string(LevelSelection::LevelSelect) + "_LevelFailed");
}

ss::Routine GameSetup::FinishDelay(float timeDelay) {
  log().info("Finish");
  co_await ss::WaitForSeconds{timeDelay};
  isLevelFinish = true;
  SendDesignEvent("LevelProgression:" + std::to_string(LevelSelection::LevelSelect) + "_LevelComplete");
}

// ---------------------------------------------------------------- buttons

void GameSetup::Pause() {
  PlayOnce(buttonSound);
  HideUI();
  pauseActive = true;
  SetShown(pauseDialogue, true);
  isTimeCount = false;
  world().setTimeScale(0.0f);
  ShowInterstitial(kPausePlacement);
  SendDesignEvent("UINavigation:LevelPaused:pause_btn_clicked");
}

void GameSetup::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && !pauseActive) Pause();
}

void GameSetup::Resume() {
  world().setTimeScale(1.0f);
  isTimeCount = true;
  log().info("Resume");
  PlayOnce(buttonSound);
  ShowUI();
  pauseActive = false;
  SetShown(pauseDialogue, false);
  SendDesignEvent("UINavigation:LevelResumed:resume_btn_clicked");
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
  world().setTimeScale(1.0f);
  PlayOnce(buttonSound);
  reloadCurrentScene(world());
  ShowInterstitial(kOutcomePlacement);
  SendDesignEvent("UINavigation:Levelrestarted:restart_btn_clicked");
}

void GameSetup::btn_next() {
  world().setTimeScale(1.0f);
  PlayOnce(buttonSound);
  LevelSelection::LevelSelect += 1;
  // The next level's story, when the game ships one, comes first (it leads on to the level).
  world().scenes().loadScene(menus::sceneBeforeLevel(world().scenes(), LevelSelection::LevelSelect));
  HealthManager::failcount = 0;
}

void GameSetup::btn_main() {
  PlayOnce(buttonSound);
  world().scenes().loadScene(scenes::kMainIndex);
}

void GameSetup::ChangeScene(int sceneNo) {
  PlayOnce(buttonSound);
  world().scenes().loadScene(sceneNo);
}

void GameSetup::ButtonCheck() { log().info("Button Pressed"); }

void GameSetup::ShowRewardedVideo() {
  auto* ads = world().service<ss::AdMediation>();
  if (ads) {
    ads->loadRewardedVideo(kRewardedPlacement);
    if (ads->isRewardedVideoAvailable(kRewardedPlacement)) ads->showRewardedVideo(kRewardedPlacement);
    if (!ads->isRewardedVideoAvailable(kRewardedPlacement)) {
      ads->showInterstitial(kOutcomePlacement);
      OnRewardedVideoComplete();
    }
  } else {
    // No ad service at all: the continue is granted as if no video were available.
    OnRewardedVideoComplete();
  }
  SendDesignEvent("UINavigation:FailPanel:WatchVideo_btnClicked");
}

void GameSetup::OnRewardedVideoComplete() {
  world().setTimeScale(1.0f);
  PlayOnce(buttonSound);
  reloadCurrentScene(world());
  SendDesignEvent("RewardedVideo:LevelFailRewardedVido:VideoComplete");
}

void GameSetup::next_level_rewardedVideo() {
  world().setTimeScale(0.0f);
  SetShown(NextLevelRewardedPanel, true);
  HideUI();
}

void GameSetup::RewardComplete_unlock_next_level() {
  world().setTimeScale(1.0f);
  PlayOnce(buttonSound);
  levelNo = LevelSelection::LevelSelect;
  LevelSelection::LevelSelect += 1;
  // The next level's story, when the game ships one, comes first (it leads on to the level).
  world().scenes().loadScene(menus::sceneBeforeLevel(world().scenes(), LevelSelection::LevelSelect));
  HealthManager::failcount = 0;
  UnlockRule();
  SendDesignEvent("RewardedVideo:NextLevelVideo:VideoComplete");
}

void GameSetup::back_btn_RewardComplete_unlock_next_level() {
  world().setTimeScale(1.0f);
  SetShown(NextLevelRewardedPanel, false);
  GameOver(0.5f);
  ShowUI();
}

void GameSetup::CoinsDeduction(int coinsDeduction) {
  StoreInt(keys::CashPref, StoredInt(keys::CashPref) - coinsDeduction);
}

void GameSetup::HealthIncrement(int health) {
  ss::GameObject* playerObject = world().find("Player");
  HealthManager* hm = playerObject ? playerObject->getComponent<HealthManager>() : nullptr;
  if (!hm) {
    log().warning("HealthIncrement: no active object named \"Player\" with a HealthManager");
    return;
  }
  hm->currentHealth += static_cast<float>(health);
}

// ---------------------------------------------------------------- helpers

void GameSetup::PlayOnce(const ss::audio::ClipPtr& clip) {
  if (audioSource)
    audioSource->PlayOneShot(clip);
  else if (auto* audio = world().service<ss::audio::AudioSystem>())
    audio->playOneShot(clip);
}

void GameSetup::SetShown(const ss::Ref<ss::GameObject>& object, bool shown) {
  if (ss::GameObject* o = object.get()) o->setActive(shown);
}

void GameSetup::SendDesignEvent(const std::string& event) {
  if (auto* analytics = world().service<ss::Analytics>()) analytics->designEvent(event);
}

void GameSetup::ShowInterstitial(int placement) {
  if (auto* ads = world().service<ss::AdMediation>()) ads->showInterstitial(placement);
}

int GameSetup::StoredInt(const std::string& key) const {
  auto* prefs = world().service<ss::PreferenceStore>();
  return prefs ? prefs->getInt(key) : 0;
}

void GameSetup::StoreInt(const std::string& key, int value) {
  if (auto* prefs = world().service<ss::PreferenceStore>())
    prefs->setInt(key, value);
  else
    log().error("GameSetup: no preference store; \"" + key + "\" is not saved");
}

bool GameSetup::BackKeyDown() const {
  auto* input = world().service<ss::input::InputState>();
  return input && input->backPressed();
}
