#include "game/menus/MissionSelection.h"

#include "game/menus/ButtonArgument.h"
#include "game/promo/FacebookScript.h"
#include "game/state/Keys.h"
#include "game/state/Levels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "game/state/GameLinks.h"
#include "platform/ui/UiComponents.h"

namespace {
constexpr int kRewardedPlacement = 4;
constexpr int kNoVideoPlacement = 2;
constexpr std::size_t kMissionPrefixLength = 7;  // "Mission"
constexpr float kLoadingShowDelay = 0.1f;        // seconds
constexpr float kLoadingPause = 5.0f;            // seconds

void designEvent(ss::World& world, const std::string& event) {
  if (auto* analytics = world.service<ss::Analytics>()) analytics->designEvent(event);
}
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
  for (int j = 0; j < levelOpen && j < static_cast<int>(levelsContent.size()); ++j) {
    ss::GameObject* mission = levelsContent[static_cast<std::size_t>(j)].get();
    if (!mission) continue;
    if (auto* button = mission->getComponent<ss::Button>()) button->interactable = true;
    if (mission->transform().childCount() > 0) mission->transform().child(0)->gameObject().setActive(false);
  }
}

void MissionSelection::ChangeScene(const std::string& levelName) {
  Click();
  const std::optional<int> mission = menus::numberAfter(levelName, kMissionPrefixLength);
  if (!mission) {
    log().error("MissionSelection: the mission button's argument \"" + levelName + "\" carries no mission number");
    return;
  }
  MissionSelect = *mission;
  log().info("Mission" + std::to_string(MissionSelect));
  if (ss::GameObject* share = fb_btn_and_text.get()) share->setActive(false);
  StartCoroutine(Loading());
}

ss::Routine MissionSelection::Loading() {
  world().setTimeScale(1.0f);
  co_await ss::WaitForSeconds{kLoadingShowDelay};
  if (ss::GameObject* screen = loading.get()) screen->setActive(true);
  co_await ss::WaitForSeconds{kLoadingPause};
  world().scenes().loadScene(world().scenes().activeSceneIndex() + 1);
}

void MissionSelection::OnBtnBack() {
  Click();
  world().scenes().loadScene(world().scenes().activeSceneIndex() - 1);
}

void MissionSelection::ShowRewardedVideo() {
  if (auto* ads = world().service<ss::AdMediation>()) {
    ads->loadRewardedVideo(kRewardedPlacement);
    if (ads->isRewardedVideoAvailable(kRewardedPlacement)) ads->showRewardedVideo(kRewardedPlacement);
    if (!ads->isRewardedVideoAvailable(kRewardedPlacement)) {
      ads->showInterstitial(kNoVideoPlacement);
      OnRewardedVideoComplete();
    }
  }
  designEvent(world(), "UINavigation:MisionSelectionScreen:WatchVideo_btnClicked");
}

void MissionSelection::OnRewardedVideoComplete() {
  if (auto* prefs = world().service<ss::PreferenceStore>())
    prefs->setInt(keys::MissionOpen, prefs->getInt(keys::MissionOpen) + 1);
  designEvent(world(), "RewardedVideo:MissionSelectionScreen:unlock_missions:VideoCompleted");
}

void MissionSelection::facebookshare() {
  auto* links = world().service<ss::GameLinks>();
  FacebookScript::FacebookShare(world(), links ? links->storePageUrl : std::string());
  designEvent(world(), "FacebookSharing:SharingButtonClick");
}

void MissionSelection::Click() {
  if (auto* source = gameObject().getComponent<ss::AudioSource>())
    source->PlayOneShot(buttonSound);
  else if (auto* audio = world().service<ss::audio::AudioSystem>())
    audio->playOneShot(buttonSound);
}
