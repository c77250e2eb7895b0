#pragma once
// Holder of the two promotional panels: its first child is the interstitial
// panel, its second the exit panel. Shows them on request once they are filled.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class LocalInterstitialCall : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The interstitial panel's object (set by the latest holder to start).
  static inline ss::Ref<ss::GameObject> InterstAdCanvas;
  /// The exit panel's object.
  static inline ss::Ref<ss::GameObject> ExitAdCanvas;

  /// Takes its first and second child as the two panels.
  void Start() override;

  /// Shows the interstitial panel once it is filled; otherwise only logs (to the latest holder's log).
  static void CallAd();
  static void CallExitAd();
  /// The same, logging to `log`.
  static void CallAd(ss::Log& log);
  /// Shows the exit panel once it is filled; otherwise only logs.
  static void CallExitAd(ss::Log& log);

  /// The same two, for button bindings.
  void ShowInterstitialPanel() { CallAd(log()); }
  void ShowExitPanel() { CallExitAd(log()); }
  /// Requests an interstitial ad at placement index 0; the exit panel stays.
  void yes_btn();
  /// Hides the exit panel.
  void no_btn();
  /// Hides the interstitial panel (its close control).
  void CloseInterstitial();

 private:
  static inline ss::Ref<LocalInterstitialCall> latest_;
};

/// A marker with no state and no behaviour.
class OnInterstitialCalled : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);
};
