/*
 * Turns the chosen mission and one saved progress number into open or locked level buttons, and a
 * button press into a global level number for the gameplay scene. Start settles the mission and
 * the open level first; Update then sets the locks from levelOpen each frame, so a reward shows
 * without reopening the screen. The choice leaves through the static LevelSelect, which outlives
 * the scene change. The saved number and levelOpen are separate copies, so code that changes the
 * first must refresh the second.
 */
#include "game/menus/LevelSelection.h"

#include "game/menus/ButtonArgument.h"
#include "game/menus/MissionSelection.h"
#include "game/menus/StoryScenes.h"
#include "game/state/GameServices.h"
#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "game/state/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UiComponents.h"

void LevelSelection::bind(ss::TypeRegistry& r) {
  using L = LevelSelection;
  r.add<L>("LevelSelection")
      .classStatic("LevelSelect", &LevelSelection::LevelSelect)
      .field("loading", &L::loading)
      .field("buttonSound", &L::buttonSoundClip)
      .field("levelsContent", &L::levelsContent)
      .field("heading", &L::heading)
      .method("OnBtnLevel", &L::OnBtnLevel)
      .method("OnBtnBack", &L::OnBtnBack)
      .method("ShowRewardedVideo", &L::ShowRewardedVideo)
      .method("OnRewardedComplete", &L::OnRewardedComplete)
      .method("SceneChange", &L::SceneChange)
      .method("OnLoading", &L::OnLoading);
}

namespace {
constexpr int kRewardedPlacement = 4;
constexpr int kNoVideoPlacement = 2;
constexpr int kLevelChosenPlacement = 5;
constexpr std::size_t kLevelPrefixLength = 5;  // "Level"
}  // namespace

void LevelSelection::Awake() {
  world().setTimeScale(1.0f);
  buttonSound = ss::LoadAudioClip(world(), buttonSoundClip);
}

void LevelSelection::OnEnable() {
  if (auto* ads = world().service<ss::AdMediation>())
    completed_ = ads->rewardedVideoCompleted().subscribe([this](int) { OnRewardedComplete(); });
}

void LevelSelection::OnDisable() { completed_.reset(); }

void LevelSelection::Start() {
  // Opened without a mission chosen first (the main menu's direct way here, or a start on
  // this screen), the numbering would show every button open and start levels 0 and below:
  // the screen shows the first mission instead.
  if (MissionSelection::MissionSelect < 1 || MissionSelection::MissionSelect > levels::kMissions) {
    log().warning("LevelSelection: no mission chosen (" + std::to_string(MissionSelection::MissionSelect) +
                  "); showing mission 1");
    MissionSelection::MissionSelect = 1;
  }
  if (heading) heading->text = "MISSION " + std::to_string(MissionSelection::MissionSelect) + ": LEVELS";
  if (auto* ads = world().service<ss::AdMediation>()) ads->loadRewardedVideo(kRewardedPlacement);
  auto* prefs = world().service<ss::PreferenceStore>();
  if (!prefs) {
    // Nothing can be read or clamped without a store, so levelOpen is set directly. In mission 2
    // and later every button is then locked, as their numbers begin at 6.
    log().error("LevelSelection: no preference store; only the first level is open");
    levelOpen = 1;
    return;
  }
  log().info("Open LevelOpen Level: " + std::to_string(prefs->getInt(keys::LevelOpen)));
  // The clamp is written back to the store, not just applied to levelOpen: a saved 31, possible
  // after a reward at level 30, becomes 30 again here.
  if (prefs->getInt(keys::LevelOpen) <= 0) prefs->setInt(keys::LevelOpen, 1);
  if (prefs->getInt(keys::LevelOpen) >= levels::kLevels) prefs->setInt(keys::LevelOpen, levels::kLevels);
  levelOpen = prefs->getInt(keys::LevelOpen);
}

void LevelSelection::Update() {
  const int mission = MissionSelection::MissionSelect;
  for (std::size_t j = 0; j < levelsContent.size(); ++j) {
    ss::GameObject* level = levelsContent[j].get();
    if (!level) continue;
    // Buttons count from 1 within the mission while levelOpen is global. With mission 2 and
    // levelOpen 7, elements 0 and 1 are levels 6 and 7 and open; the other three stay locked.
    const bool unlocked = levels::globalLevel(static_cast<int>(j) + 1, mission) <= levelOpen;
    if (auto* button = level->getComponent<ss::Button>()) button->interactable = unlocked;
    if (level->transform().childCount() > 0) level->transform().child(0)->gameObject().setActive(!unlocked);
  }
  auto* input = world().service<ss::input::InputState>();
  if (input && input->keyUp(ss::input::Key::Escape)) {
    Click();
    // On other platforms the key gives the click sound alone.
    if (ss::input::InputState::isAndroid()) world().scenes().loadScene(scenes::kSplashIndex);
  }
}

void LevelSelection::OnBtnLevel(const std::string& levelName) {
  Click();
  // The number starts at index 5, so "Level3" gives 3; the design event below cuts the name at the
  // same place.
  const std::optional<int> position = menus::numberAfter(levelName, kLevelPrefixLength);
  if (!position) {
    log().error("LevelSelection: the level button's argument \"" + levelName + "\" carries no level number");
    return;
  }
  if (ss::GameObject* screen = loading.get()) screen->setActive(true);
  // Mission 3 with "Level4" gives 4 + 5 * 3 - 5 = 14. It has to be stored before the scene lookup
  // below, which takes it as its argument.
  LevelSelect = *position + levels::kLevelsPerMission * MissionSelection::MissionSelect - levels::kLevelsPerMission;
  log().info("Level Slected" + std::to_string(LevelSelect));
  // Through the level's story scene when one is shipped; it leads on to "levels".
  world().scenes().loadScene(menus::sceneBeforeLevel(world().scenes(), LevelSelect));
  game::designEvent(world(),
                    "UINavigation:LevelSelectionPanelOpened:" + levelName.substr(kLevelPrefixLength) + "_btn_clicked");
  game::showInterstitial(world(), kLevelChosenPlacement);
}

void LevelSelection::OnBtnBack() {
  Click();
  world().scenes().loadScene(world().scenes().activeSceneIndex() - 1);
}

void LevelSelection::ShowRewardedVideo() {
  // With NoVideo the reward is granted here at once; after other results it waits for the
  // completed event subscribed in OnEnable.
  if (game::showRewardedVideo(world(), kRewardedPlacement, kNoVideoPlacement) == game::RewardedVideo::NoVideo)
    OnRewardedComplete();
  game::designEvent(world(), "UINavigation:LevelSelectionScreen:WatchVideo_btnClicked");
}

void LevelSelection::OnRewardedComplete() {
  // Raises the saved value, then reads it back so that Update unlocks the level on its next run. A
  // step from 5 to 6 opens the first level of mission 2, so no lock changes while mission 1 is on
  // screen. Without a store only the design event is sent.
  if (auto* prefs = world().service<ss::PreferenceStore>()) {
    prefs->setInt(keys::LevelOpen, prefs->getInt(keys::LevelOpen) + 1);
    levelOpen = prefs->getInt(keys::LevelOpen);
  }
  game::designEvent(world(), "RewardedVideo:LevelSelectionScreen:unlock_levels:VideoCompleted");
}

void LevelSelection::SceneChange(int SceneNo) {
  Click();
  world().scenes().loadScene(SceneNo);
}

void LevelSelection::OnLoading() {
  if (ss::GameObject* screen = loading.get()) screen->setActive(false);
  world().scenes().loadScene(scenes::Levels);
}

void LevelSelection::Click() { game::playOnce(world(), gameObject().getComponent<ss::AudioSource>(), buttonSound); }
