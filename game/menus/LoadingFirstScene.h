#pragma once
// The loading panel over the main menu. On the first main-menu visit of a process
// its bar fills by a step per frame: slowly (0.0005) while the promotion feeds load,
// quickly (0.02) once the icon strip and the promotional interstitials are both
// ready; at the full bar the icon panel shows and the loading panel hides. On later
// visits the panel is hidden from the start (the hidden bar still fills, and the
// icon panel shows when it is full).

#include <functional>

#include "game/promo/JSON_D.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UiComponents.h"

class LoadingFirstScene : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The loading panel has run once in this process.
  static inline bool isFirstLoading = false;

  /// Bar step per frame while a feed is not ready, fraction of the bar.
  static constexpr float kSlowStep = 0.0005f;
  /// Bar step per frame once both feeds are ready, fraction of the bar.
  static constexpr float kFastStep = 0.02f;

  // --- scene data ---
  /// The progress bar; its fill amount runs 0..1.
  ss::Ref<ss::Image> loadingbar;
  /// The loading panel itself, shown in the scene at start.
  ss::Ref<ss::GameObject> loadingPanel;
  /// The promotion icon panel, shown once the bar is full.
  ss::Ref<ss::GameObject> AdIconPanel;

  /// The scene's icon strip, found on creation; null when the scene has none.
  ss::Ref<JSON_D> json_d;
  /// Whether the icon strip is ready; set on creation to read `json_d->initialized`
  /// (false without a strip). Tests may replace it.
  std::function<bool()> iconStripReady;

  /// Finds the icon strip; hides the panel when it already ran in this process.
  void Awake() override;
  /// Empties the bar.
  void Start() override;
  /// Adds the step to the bar; at the full bar shows the icon panel and hides the loading panel.
  void Update() override;
};
