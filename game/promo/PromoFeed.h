#pragma once
// The promotion feeds' pieces shared by the icon strip and the promotional
// panels: reading an entry's values, the picture cache path, obtaining a
// picture (cache file, else web download written to the cache) and the
// auto-scroll step of a scroll bar.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/web/WebClient.h"

namespace ss {
class Component;
class GameObject;
class Log;
class Scrollbar;
}  // namespace ss

namespace promo {

/// A picture ready for a button: the decoded pixels, the whole-picture rectangle
/// (0, 0, width, height in pixels), the pivot at its lower-left corner, and the
/// cache file the UI draws it from (empty when it could not be cached).
struct DisplayImage {
  ss::web::Picture picture;
  glm::vec4 rect{0.0f};
  glm::vec2 pivot{0.0f, 0.0f};
  std::filesystem::path file;
};
using DisplayImageSlot = std::shared_ptr<const DisplayImage>;
/// Picture slots of one feed list: slot i belongs to entry i; null is an empty slot.
using DisplayImageSlots = std::vector<DisplayImageSlot>;

/// True when slot `i` exists and holds a picture.
bool slotFilled(const DisplayImageSlots& slots, std::size_t i);
/// Puts `image` into slot `i`, growing the list with empty slots as needed.
void fillSlot(DisplayImageSlots& slots, std::size_t i, DisplayImageSlot image);
/// How many slots hold a picture.
int filledSlots(const DisplayImageSlots& slots);

/// Value `key` of a feed entry as text (a number in its text form). Throws
/// std::runtime_error naming the key when the entry lacks it, which ends the pass.
std::string entryText(const nlohmann::json& entry, const std::string& key);
/// The list `key` of a parsed feed; throws when the feed lacks it or it is no list.
const nlohmann::json& feedList(const nlohmann::json& feed, const std::string& key);

/// The cache file of a "filename": in the data folder, for a single file name,
/// optionally preceded by one "/". Anything else (empty, "..", ".", another
/// separator) has no cache file, so a feed can never reach outside the folder.
std::optional<std::filesystem::path> cachePath(const std::filesystem::path& dataDir, const std::string& filename);

/// Obtaining the picture of one entry. `begin` reads the cache file at once when
/// there is one; otherwise it starts the download, and `finishDownload` (after the
/// download is done) writes the JPEG cache file at quality 75.
class PictureFetch {
 public:
  PictureFetch(ss::web::WebClient& web, ss::Log& log, std::filesystem::path dataDir)
      : web_(web), log_(log), dataDir_(std::move(dataDir)) {}

  /// Reads "filename" (and "image" when the cache file is absent) of `entry`.
  /// Returns the picture when it came from the cache, or null with `download` set.
  DisplayImageSlot begin(const nlohmann::json& entry, ss::web::DownloadHandle& download);
  /// The picture of a finished download; written to the cache when it decoded and
  /// the entry has a cache file. Logs `downloadedLine` first.
  DisplayImageSlot finishDownload(const nlohmann::json& entry, const ss::web::Download& download,
                                  const std::string& downloadedLine);

 private:
  ss::web::WebClient& web_;
  ss::Log& log_;
  std::filesystem::path dataDir_;
};

/// The display image of a decoded picture drawn from `file`.
DisplayImageSlot makeDisplayImage(ss::web::Picture picture, std::filesystem::path file);

/// One auto-scroll step: below 0.99 (compared in double precision) add `step`, otherwise back to 0.
void autoScrollStep(ss::Scrollbar& bar, float step);

/// Sets the picture of a button object (its Image draws `image`'s file) and clears its child label.
void showOnButton(ss::GameObject& button, const DisplayImageSlot& image, bool clearLabel);

/// Adds to `button`'s press a call of `method`(link) on the `component` of `handler`.
void addLinkHandler(ss::GameObject& button, ss::GameObject& handler, const std::string& component,
                    const std::string& method, const std::string& link);

}  // namespace promo
