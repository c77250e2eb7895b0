#pragma once
// The run-long holder of the decoded promotion pictures: slot i of `images`
// belongs to entry i of the feed's "buttons", slot i of `interstitials` to entry
// i of its "interstitial". The first container survives scene loads; a later
// copy destroys its object.

#include "game/promo/PromoFeed.h"
#include "platform/core/Component.h"

class imageContainer : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The one live container (null before the first one is created).
  static inline imageContainer* instance = nullptr;
  /// The feed has been downloaded successfully in this run; no further feed download happens.
  static inline bool jsonDownloaded = false;

  promo::DisplayImageSlots images;
  promo::DisplayImageSlots interstitials;

  void Awake() override;
  void OnDestroy() override;
};

/// The exit panel's pictures for the run, with its own single instance; slot i of
/// `interstitials` belongs to entry i of the exit feed's "interstitial".
class imageContainerExit : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  static inline imageContainerExit* instance = nullptr;

  promo::DisplayImageSlots interstitials;

  void Awake() override;
  void OnDestroy() override;
};
