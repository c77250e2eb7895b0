#pragma once
// The icon strip of the maker's other games. The game's own feed (shipped with it)
// fills the strip at once, so a player without network gets a full strip; a feed
// downloaded from `url` then takes its place once all its pictures are in, and a
// download that fails, hangs or brings garbage leaves the game's own in place.
// The feed text is kept for the run (later passes reuse it); buttons are built
// under `parent`, with pictures from the run's picture slots, the cache files in
// the data folder, the game's own pictures or the web, in feed order.

#include <memory>
#include <string>
#include <vector>

#include "game/promo/parseJSON.h"
#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"
#include "platform/ui/UiComponents.h"

class JSON_D : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The feed text of the last successful download (or the game's own feed when `url` names it), kept for the run.
  static inline std::string JsonContent;
  /// JsonContent parsed, and where it came from (later passes build from it in the frame they start).
  static inline std::shared_ptr<const nlohmann::json> JsonDocument;
  static inline promo::FeedOrigin JsonOrigin = promo::FeedOrigin::Downloaded;

  /// The feed URL; filled from PromoSettings::promoFeedUrl when the scene leaves it empty.
  /// An "asset:<path>" address names a feed shipped with the game.
  std::string url;
  /// The game's own feed ("asset:<path>"), built first whatever `url` is; empty for none.
  std::string bundledFeed;
  /// Container the icon buttons are created under (set by imageScroller).
  ss::Ref<ss::GameObject> parent;
  /// Copied once per entry: an Image and Button with a child Text label.
  ss::TemplateRef prefabButton;
  ss::Ref<ss::Scrollbar> horizontalScrollbar;
  /// Hidden by OnCross.
  ss::Ref<ss::GameObject> ourInterstitialAd;

  /// Number of entries used from the current feed's "buttons", set at the start of each pass.
  float count = 0.0f;
  /// True once a pass has built the last entry.
  bool initialized = false;
  /// Every built entry's record, in build order.
  std::vector<parseJSON> someClass;

  void Awake() override;

  /// Starts the feed load routine; returns at once.
  void ShowAdIcons();
  /// Logs `link` and opens it with the system's URL handler.
  void action(std::string link);
  /// One auto-scroll step of 0.002 on horizontalScrollbar.
  void scroll();
  /// Hides ourInterstitialAd.
  void OnCross();

  /// The feed load routine.
  ss::Routine load();
  /// A building pass over a feed text of `origin`.
  ss::Routine Processjson(std::string feedText, promo::FeedOrigin origin = promo::FeedOrigin::Downloaded);
  /// Replaces the strip with a downloaded feed once all its pictures are in; the strip stays as it is otherwise.
  ss::Routine replaceWithDownload(std::string feedText);

 private:
  /// Copies the button template for entry `i` showing `shown`, its press opening `link`, and keeps its record.
  void addButton(const promo::DisplayImageSlot& shown, const std::string& link, promo::FeedOrigin origin,
                 promo::DisplayImageSlot loaded);
  promo::PictureList::Context pictureContext();

  /// A pass over the game's own feed is under way (a replacement waits for it).
  bool ownPassRunning_ = false;
};
