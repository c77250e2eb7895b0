#pragma once
// The promotional panels, filled once per run: the interstitial panel's scrolling
// row from the promotion feed's "interstitial" list, and the exit panel's picture
// buttons from the exit feed's "interstitial" list. The game's own feeds (shipped
// with it) fill both panels at once; feeds downloaded from `url` and `urlExit`
// then take their place once all their pictures are in, and a download that
// fails, hangs or brings garbage leaves the game's own in place. A panel created
// after its feed was used in this run is rebuilt from the run's pictures in the
// frame it starts, without network. Pictures follow the icon strip's cache rules.

#include <memory>
#include <string>
#include <vector>

#include "game/promo/parseJSON.h"
#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"
#include "platform/ui/UiComponents.h"

namespace promo {
/// A feed a promotional panel was filled from in this run.
struct UsedFeed {
  std::shared_ptr<const nlohmann::json> document;
  FeedOrigin origin = FeedOrigin::Downloaded;
  /// The downloaded feed has been applied: it is not fetched again in this run.
  bool downloaded = false;

  bool operator==(const UsedFeed&) const = default;
};
}  // namespace promo

class JSON_Interstitials : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The promotional interstitials are ready.
  static inline bool initializedInterstitials = false;
  /// The exit panel is ready.
  static inline bool exitInterstitialinitialized = false;

  /// The promotion feed URL; filled from PromoSettings::promoFeedUrl when the scene leaves it empty.
  /// An "asset:<path>" address names a feed shipped with the game.
  std::string url;
  /// The exit feed URL; filled from PromoSettings::exitFeedUrl when the scene leaves it empty.
  std::string urlExit;
  /// The game's own promotion and exit feeds ("asset:<path>"), built first; empty for none.
  std::string bundledFeed;
  std::string bundledExitFeed;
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
  /// Fills the interstitial (or exit) panel: the game's own feed at once, then the one at `feedUrl`.
  ss::Routine fetchFeed(std::string feedUrl, std::string ownFeed, bool forExit);
  /// Fills the interstitial (or exit) panel from a downloaded feed's text.
  ss::Routine loadImages(std::string feedText, bool forExit);

  /// What a panel pass does: fill an unfilled panel entry by entry; rebuild a panel
  /// of this run from its pictures; or replace what the panel shows once all the
  /// new pictures are in.
  enum class Pass { Fill, Rebuild, Replace };
  /// One pass over a feed for the interstitial (or exit) panel; `feed` is parsed already, or null.
  ss::Routine panelPass(std::string feedText, std::shared_ptr<const nlohmann::json> feed, promo::FeedOrigin origin,
                        bool forExit, Pass pass);

  /// The feeds the two panels were filled from in this run, for panels created later.
  static inline promo::UsedFeed usedPromoFeed;
  static inline promo::UsedFeed usedExitFeed;

 private:
  promo::PictureList::Context pictureContext();
  /// Puts entry `i` on the panel: a new row button, or exit button i (shown).
  void showEntry(bool forExit, std::size_t i, const promo::DisplayImageSlot& shown, const std::string& link,
                 promo::FeedOrigin origin, promo::DisplayImageSlot loaded);

  /// The row buttons built by this component.
  std::vector<ss::Ref<ss::GameObject>> rowButtons_;
  /// A pass other than a replacement is under way, per panel (a replacement waits for it).
  int fillsRunning_[2] = {0, 0};
};
