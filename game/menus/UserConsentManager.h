#pragma once
// The consent screen (first scene of the build): asks once whether the player agrees
// to personalised ads, starts the ad mediation service with the stored answer on
// every run and moves on to the splash. Placed in another scene it only offers its
// privacy button, whose handlers store a new answer and restart the service.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class UserConsentManager : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The terms panel with its yes and no buttons, hidden in the scene.
  ss::Ref<ss::GameObject> TermsPanel;
  /// The button offered in scenes other than the consent scene.
  ss::Ref<ss::GameObject> PrivacyButton;
  /// The consent screen's background, hidden in other scenes.
  ss::Ref<ss::GameObject> Background;

  /// The answer last passed to the ad mediation service.
  bool userConsent = false;

  /// First frame: the consent scene goes on (or asks), another scene shows the privacy button.
  void Start() override;

  /// Terms panel yes: stores the agreement, starts the service with consent, moves on after 0.5 s.
  void OnClickYes();
  /// Terms panel no: stores the refusal, starts the service without consent, moves on after 0.5 s.
  void OnClickNo();
  /// Loads the scene whose build index follows the current one.
  void LoadNextScene();

 private:
  void answer(bool agreed);
  void startAds();
};
