// The promotion feed as the icon strip reads it: the bounded parse, the list of entries,
// each entry's texts, and the picture cache file its "filename" gives. However hostile the
// feed, a cache file is a plain file directly inside the cache folder (under the data
// folder), and its name holds no NUL.
//
// The parse entry points are game/promo's public ones; when they change, this follows.

#include <nlohmann/json.hpp>

#include "game/promo/PromoFeed.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path dataFolder = ss::fuzz::scratchFolder() / "data";
  const std::filesystem::path cacheFolder = dataFolder / promo::kCacheFolder;
  nlohmann::json feed;
  try {
    feed = promo::parseFeed(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;  // refused: too big, too deep or not JSON
  }
  for (const char* list : {"buttons", "interstitial", "exit"}) {
    try {
      const nlohmann::json& entries = promo::feedList(feed, list);
      for (std::size_t i = 0; i < promo::usedEntries(entries); ++i) {
        const nlohmann::json& entry = entries[i];
        try {
          (void)promo::entryText(entry, "link");
          const auto path = promo::cachePath(dataFolder, promo::entryText(entry, "filename"));
          if (!path) continue;
          ss::fuzz::require(path->native().find('\0') == std::string::npos, "no NUL in a cache file name");
          ss::fuzz::require(path->parent_path() == cacheFolder, "a cache file lies directly in the cache folder");
          const auto name = path->filename();
          ss::fuzz::require(!name.empty() && name != "." && name != "..", "a cache file has a plain name");
        } catch (const std::runtime_error&) {
          // An entry without the value: the pass ends there, as in the game.
        }
      }
    } catch (const std::runtime_error&) {
      // No such list.
    }
  }
  return 0;
}
