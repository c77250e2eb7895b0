/*
 * Opens missions up to a saved number and turns a button press into the static MissionSelect,
 * which level selection reads after the scene change. Awake settles the saved number and copies it
 * into levelOpen; Update then unlocks buttons from that copy every frame. A reward changes the
 * saved number alone, so its effect shows when Awake next runs. A choice goes through the Loading
 * coroutine, which leads to the next scene in build order.
 */
#include "game/menus/MissionSelection.h"

#include "game/menus/ButtonArgument.h"
#include "game/promo/FacebookScript.h"
#include "game/state/GameServices.h"
#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "game/state/GameLinks.h"
#include "platform/ui/UiComponents.h"

void MissionSelection::bind(ss::TypeRegistry& r) {
  using M = MissionSelection;
  r.add<M>("MissionSelection")
      .classStatic("MissionSelect", &MissionSelection::MissionSelect)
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
}

namespace {
constexpr int kRewardedPlacement = 4;
constexpr int kNoVideoPlacement = 2;
constexpr std::size_t kMissionPrefixLength = 7;  // "Mission"
constexpr float kLoadingShowDelay = 0.1f;        // seconds
constexpr float kLoadingPause = 5.0f;            // seconds
}  // namespace

void MissionSelection::Awake() {
  world().setTimeScale(1.0f);
  buttonSound = ss::LoadAudioClip(world(), buttonSoundClip);
  auto* prefs = world().service<ss::PreferenceStore>();
  if (!prefs) {
    log().error("MissionSelection: no preference store; only mission 1 is open");
    levelOpen = 1;
    return;
  }
  log().info("Levlssss" + std::to_string(prefs->getInt(keys::MissionOpen)));
  if (prefs->getInt(keys::MissionOpen) <= 0) prefs->setInt(keys::MissionOpen, 1);
  // The test holds from 6 upwards: 6 is rewritten unchanged, and 7, possible after a reward at 6,
  // comes back to 6.
  if (prefs->getInt(keys::MissionOpen) > levels::kMissions - 1) prefs->setInt(keys::MissionOpen, levels::kMissions);
  levelOpen = prefs->getInt(keys::MissionOpen);
}

void MissionSelection::OnEnable() {
  if (auto* ads = world().service<ss::AdMediation>())
    completed_ = ads->rewardedVideoCompleted().subscribe([this](int) { OnRewardedVideoComplete(); });
}

void MissionSelection::OnDisable() { completed_.reset(); }

void MissionSelection::Update() {
  auto* input = world().service<ss::input::InputState>();
  if (input && input->keyUp(ss::input::Key::Escape)) {
    Click();
    if (ss::input::InputState::isAndroid()) world().scenes().loadScene(world().scenes().activeSceneIndex() - 1);
  }
  // The loop opens buttons and never locks one, so the locks depend on the scene starting with
  // them on. With levelOpen 3, elements 0 to 2 open; the size test covers a levelOpen above the
  // number of buttons.
  for (int j = 0; j < levelOpen && j < static_cast<int>(levelsContent.size()); ++j) {
    ss::GameObject* mission = levelsContent[static_cast<std::size_t>(j)].get();
    if (!mission) continue;
    if (auto* button = mission->getComponent<ss::Button>()) button->interactable = true;
    if (mission->transform().childCount() > 0) mission->transform().child(0)->gameObject().setActive(false);
  }
}

void MissionSelection::ChangeScene(const std::string& levelName) {
  Click();
  // "Mission3" is read from index 7 and gives 3. The range is not tested here;
  // LevelSelection::Start falls back to mission 1 for a number outside 1 to 6.
  const std::optional<int> mission = menus::numberAfter(levelName, kMissionPrefixLength);
  if (!mission) {
    log().error("MissionSelection: the mission button's argument \"" + levelName + "\" carries no mission number");
    return;
  }
  // Set before the coroutine starts, since the level screen it leads to reads this value.
  MissionSelect = *mission;
  log().info("Mission" + std::to_string(MissionSelect));
  if (ss::GameObject* share = fb_btn_and_text.get()) share->setActive(false);
  StartCoroutine(Loading());
}

ss::Routine MissionSelection::Loading() {
  // The waits below run in scaled time, so a scale of 0 would leave the loading pause unfinished.
  world().setTimeScale(1.0f);
  co_await ss::WaitForSeconds{kLoadingShowDelay};
  if (ss::GameObject* screen = loading.get()) screen->setActive(true);
  co_await ss::WaitForSeconds{kLoadingPause};
  // The active index is read after both waits, about 5.1 s after the press.
  world().scenes().loadScene(world().scenes().activeSceneIndex() + 1);
}

void MissionSelection::OnBtnBack() {
  Click();
  world().scenes().loadScene(world().scenes().activeSceneIndex() - 1);
}

void MissionSelection::ShowRewardedVideo() {
  // When no video was available the mission is granted at once, otherwise through the completed
  // event.
  if (game::showRewardedVideo(world(), kRewardedPlacement, kNoVideoPlacement) == game::RewardedVideo::NoVideo)
    OnRewardedVideoComplete();
  game::designEvent(world(), "UINavigation:MisionSelectionScreen:WatchVideo_btnClicked");
}

void MissionSelection::OnRewardedVideoComplete() {
  if (auto* prefs = world().service<ss::PreferenceStore>())
    prefs->setInt(keys::MissionOpen, prefs->getInt(keys::MissionOpen) + 1);
  game::designEvent(world(), "RewardedVideo:MissionSelectionScreen:unlock_missions:VideoCompleted");
}

void MissionSelection::facebookshare() {
  // Without a links service an empty address is passed on, and the design event is sent either
  // way.
  auto* links = world().service<ss::GameLinks>();
  FacebookScript::FacebookShare(world(), links ? links->storePageUrl : std::string());
  game::designEvent(world(), "FacebookSharing:SharingButtonClick");
}

void MissionSelection::Click() { game::playOnce(world(), gameObject().getComponent<ss::AudioSource>(), buttonSound); }
