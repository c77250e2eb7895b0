#pragma once
// The promotional panels filled from the web once per run: the interstitial
// panel's scrolling row from the promotion feed's "interstitial" list, and the
// exit panel's picture buttons from the exit feed's "interstitial" list. Both
// feeds are downloaded when the component is created; pictures follow the icon
// strip's cache rules.

#include <string>
#include <vector>

#include "game/promo/parseJSON.h"
#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"
#include "platform/ui/UiComponents.h"

class JSON_Interstitials : public ss::Component {
 public:
  /// The promotional interstitials are ready.
  static inline bool initializedInterstitials = false;
  /// The exit panel is ready.
  static inline bool exitInterstitialinitialized = false;

  /// The promotion feed URL; filled from PromoSettings::promoFeedUrl when the scene leaves it empty.
  std::string url;
  /// The exit feed URL; filled from PromoSettings::exitFeedUrl when the scene leaves it empty.
  std::string urlExit;
  /// Container of the interstitial panel's row.
  ss::Ref<ss::GameObject> parentInterstitial;
  /// Copied once per interstitial entry: an Image and Button with a child Text label.
  ss::TemplateRef prefabInterstitialButton;
  /// The exit panel's picture buttons in display order; button i shows exit entry i.
  std::vector<ss::Ref<ss::GameObject>> ExitPanelBtns;
  ss::Ref<ss::Scrollbar> horizontalScrollbar2;
  /// Every built entry's record, interstitial and exit alike.
  std::vector<parseAds> someAdsClass;

  /// Starts both load routines.
  void Awake() override;
  /// One auto-scroll step of 0.0005 on horizontalScrollbar2 once the interstitial panel is ready.
  void Update() override;

  /// Logs `link` and opens it with the system's URL handler.
  void action(std::string link);
  /// Does nothing.
  void onCross() {}

  ss::Routine load();
  ss::Routine loadExit();
  /// Downloads the feed at `feedUrl` and, when it came, fills the interstitial (or exit) panel.
  ss::Routine fetchFeed(std::string feedUrl, bool forExit);
  ss::Routine loadImages(std::string feedText);
  ss::Routine loadImagesForExit(std::string feedText);
};
