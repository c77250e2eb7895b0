/*
 * Settles ad consent before the game goes on. Start either shows the terms panel or reuses the
 * saved answer, while the two button handlers share one path that saves, starts the ad service and
 * closes the panel. Both routes set the consent field before starting the service, which reads it.
 */
#include "game/menus/UserConsentManager.h"

#include "game/state/Keys.h"
#include "game/state/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AdMediation.h"

void UserConsentManager::bind(ss::TypeRegistry& r) {
  using U = UserConsentManager;
  r.add<U>("UserConsentManager")
      .field("TermsPanel", &U::TermsPanel)
      .field("PrivacyButton", &U::PrivacyButton)
      .field("Background", &U::Background)
      .method("OnClickYes", &U::OnClickYes)
      .method("OnClickNo", &U::OnClickNo)
      .method("LoadNextScene", &U::LoadNextScene);
}

namespace {

/// Delay between an answer on the terms panel and the move to the splash, seconds.
constexpr float kAfterAnswerSeconds = 0.5f;
/// Delay before a player who declined earlier moves on, seconds.
constexpr float kAfterStoredAnswerSeconds = 2.0f;

// An unset reference is skipped, so a scene may leave out objects it does not use.
void setActive(const ss::Ref<ss::GameObject>& object, bool active) {
  if (ss::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace

void UserConsentManager::Start() {
  if (world().scenes().activeSceneIndex() != scenes::kConsentIndex) {
    setActive(Background, false);
    setActive(PrivacyButton, true);
    return;
  }
  auto* prefs = world().service<ss::PreferenceStore>();
  // Without a preference store both keys read as 0, which leads to the terms panel.
  const int stored = prefs ? prefs->getInt(keys::userConsent) : 0;
  if (stored == 1) {
    // The switch happens after this frame; the service is still started below.
    world().scenes().loadScene(scenes::SplashScreen);
    setActive(TermsPanel, false);
  }
  if ((prefs ? prefs->getInt(keys::TermsShown) : 0) == 0) {
    setActive(TermsPanel, true);
    return;
  }
  // Reached only when the terms were answered before: a stored 0 here means a refusal, not a
  // missing answer.
  userConsent = stored != 0;
  startAds();
  Invoke("LoadNextScene", kAfterStoredAnswerSeconds);
}

void UserConsentManager::OnClickYes() { answer(true); }

void UserConsentManager::OnClickNo() { answer(false); }

void UserConsentManager::answer(bool agreed) {
  if (auto* prefs = world().service<ss::PreferenceStore>()) {
    // Two keys are needed because a refusal and no answer both read as 0 in the first.
    prefs->setInt(keys::userConsent, agreed ? 1 : 0);
    prefs->setInt(keys::TermsShown, 1);
  } else {
    log().error("UserConsentManager: no preference store; the answer is not saved");
  }
  userConsent = agreed;
  startAds();
  setActive(TermsPanel, false);
  // Elsewhere the answer takes effect without leaving the current scene.
  if (world().scenes().activeSceneIndex() == scenes::kConsentIndex) Invoke("LoadNextScene", kAfterAnswerSeconds);
}

void UserConsentManager::startAds() {
  log().info(std::string("userConsent ") + (userConsent ? "True" : "False"));
  if (auto* ads = world().service<ss::AdMediation>()) ads->start(userConsent);
}

// Relies on the build order: the scene to open must directly follow the active one.
void UserConsentManager::LoadNextScene() { world().scenes().loadScene(world().scenes().activeSceneIndex() + 1); }
