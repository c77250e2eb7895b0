#pragma once
// The icon strip of the maker's other games: downloads the promotion feed once
// per run (later passes reuse its text), and builds one icon button per entry of
// its "buttons" under `parent`, with pictures from the run's picture slots, the
// cache files in the data folder or the web, in feed order.

#include <string>
#include <vector>

#include "game/promo/parseJSON.h"
#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"
#include "platform/ui/UiComponents.h"

class JSON_D : public ss::Component {
 public:
  /// The feed text of the last successful download, kept for the run.
  static inline std::string JsonContent;

  /// The feed URL; filled from PromoSettings::promoFeedUrl when the scene leaves it empty.
  std::string url;
  /// Container the icon buttons are created under (set by imageScroller).
  ss::Ref<ss::GameObject> parent;
  /// Copied once per entry: an Image and Button with a child Text label.
  ss::TemplateRef prefabButton;
  ss::Ref<ss::Scrollbar> horizontalScrollbar;
  /// Hidden by OnCross.
  ss::Ref<ss::GameObject> ourInterstitialAd;

  /// Number of entries in the current feed's "buttons", set at the start of each pass.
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
  /// A building pass over a feed text.
  ss::Routine Processjson(std::string feedText);
};
