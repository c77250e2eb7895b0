// The promotion feed as the icon strip reads it: the list of entries, each entry's texts,
// and the picture cache file its "filename" gives. However hostile the feed, a cache file
// is a plain file directly inside the cache folder, and its name holds no NUL.
//
// The parse entry points are game/promo's public ones; when they change, this follows.

#include <nlohmann/json.hpp>

#include "game/promo/PromoFeed.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path cacheFolder = ss::fuzz::scratchFolder() / "data";
  nlohmann::json feed;
  try {
    feed = nlohmann::json::parse(data, data + size);
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  for (const char* list : {"buttons", "interstitial", "exit"}) {
    try {
      const nlohmann::json& entries = promo::feedList(feed, list);
      for (const auto& entry : entries) {
        try {
          (void)promo::entryText(entry, "link");
          const auto path = promo::cachePath(cacheFolder, promo::entryText(entry, "filename"));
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
