#pragma once
// The promotion feeds' pieces shared by the icon strip and the promotional
// panels: reading a feed safely, reading an entry's values, the addresses an
// entry may use, the picture cache, obtaining the pictures of a list (cache
// file, the game's own picture, else a web download written to the cache) off
// the main thread, and the auto-scroll step of a scroll bar.

#include <atomic>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/web/WebClient.h"

namespace ss {
class GameObject;
class Log;
class Scrollbar;
class World;
}  // namespace ss

namespace promo {

/// Entries used from one feed list; later ones are ignored, so a huge feed costs no more than this.
constexpr std::size_t kMaxEntriesPerList = 64;
/// Deepest nesting a feed may have (a feed needs three levels: object, list, entry).
constexpr int kMaxFeedDepth = 16;
/// Largest feed text read, bytes.
constexpr std::size_t kMaxFeedBytes = 1024 * 1024;
/// The picture cache's folder under the data folder; nothing else of the game lives in it.
inline const char* const kCacheFolder = "promo_cache";

/// Where a feed came from, which decides the addresses its entries may use: the
/// game's own feed may name the game's own pictures ("asset:promo/x.png"), while
/// every address out of a downloaded feed must be HTTP or HTTPS.
enum class FeedOrigin { Bundled, Downloaded };

/// A picture ready for a button: the decoded pixels, the whole-picture rectangle
/// (0, 0, width, height in pixels), the pivot at its lower-left corner, and the
/// file the UI draws it from (empty when there is none).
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

/// Parses a feed text. Refuses (std::runtime_error) a text over kMaxFeedBytes or
/// nested deeper than kMaxFeedDepth before building anything, so no feed can
/// exhaust the stack or the memory.
nlohmann::json parseFeed(const std::string& text);

/// Value `key` of a feed entry as text: a text as it is, a number in its text
/// form. Throws std::runtime_error naming the key when the entry lacks it or holds
/// anything else there (a list, an object, true/false, null), which ends the pass.
std::string entryText(const nlohmann::json& entry, const std::string& key);
/// The list `key` of a parsed feed; throws when the feed lacks it or it is no list.
const nlohmann::json& feedList(const nlohmann::json& feed, const std::string& key);
/// How many entries of `list` a pass uses: its size, at most kMaxEntriesPerList.
std::size_t usedEntries(const nlohmann::json& list);

/// True for an "http://" or "https://" address (scheme in any case).
bool isWebAddress(const std::string& address);
/// The game's own file an "asset:<path>" address names, inside `assetDir`; nullopt
/// for any other address or a path that would leave the asset folder.
std::optional<std::filesystem::path> assetFile(const std::filesystem::path& assetDir, const std::string& address);
/// The text of the game's own feed named by `address` ("asset:<path>"); nullopt, with
/// the reason logged, when the address names none or the file is missing or too big.
/// An empty address names none and logs nothing.
std::optional<std::string> readOwnFeed(const std::filesystem::path& assetDir, const std::string& address, ss::Log& log);
/// A downloaded feed text for the log: a long one is cut, so a huge answer cannot flood it.
std::string feedForLog(const std::string& text);

/// The cache file of a "filename", in the cache folder under the data folder: a
/// single file name, optionally preceded by one "/". Anything else (empty, "..",
/// ".", another separator, a NUL or other control character) has no cache file,
/// so a feed can neither leave the cache folder nor touch a file the game owns.
std::optional<std::filesystem::path> cachePath(const std::filesystem::path& dataDir, const std::string& filename);

/// The display image of a decoded picture drawn from `file`.
DisplayImageSlot makeDisplayImage(ss::web::Picture picture, std::filesystem::path file);

/// Runs `work` on a thread of its own and returns its future. Reading, decoding,
/// encoding and parsing go through here so the frame loop never waits for them.
template <class F>
auto inBackground(F work) -> std::shared_future<decltype(work())>;
/// Blocks until every piece of background work started so far has finished (tests
/// and shutdown; each piece is bounded by the size caps).
void waitForBackgroundWork();
/// True once `future` holds its value.
template <class T>
bool isReady(const std::shared_future<T>& future) {
  return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

/// A feed text parsed off the main thread: the document, or the reason it cannot be used.
struct ParsedFeed {
  nlohmann::json document;
  std::string error;
};
std::shared_future<ParsedFeed> parseInBackground(std::string text);

/// Obtains the pictures of one feed list, off the main thread. Local pictures
/// (cache files and the game's own pictures) are read and decoded in parallel as
/// soon as the list is made; downloads start one at a time, in feed order, when
/// the pass reaches their entry; a downloaded picture is encoded as JPEG at
/// quality 75 and written to the cache in the background.
class PictureList {
 public:
  struct Context {
    ss::web::WebClient& web;
    ss::Log& log;
    std::filesystem::path dataDir;
    std::filesystem::path assetDir;
  };
  /// Starts the local reads of the entries of `list` whose slot in `slots` is empty.
  PictureList(Context context, const nlohmann::json& list, FeedOrigin origin, const DisplayImageSlots& slots,
              std::string downloadedLine);
  /// Waits for the reading and writing under way (each bounded by the picture size).
  ~PictureList();
  PictureList(const PictureList&) = delete;
  PictureList& operator=(const PictureList&) = delete;

  /// Advances entry `i`'s work; true once its picture is obtained or its entry failed.
  /// Work started in a call is looked at from a later call on, so how many frames a
  /// pass takes does not depend on how fast a thread happens to be within the frame.
  bool ready(std::size_t i);
  /// Whether the list started reading local pictures when it was made; the pass then
  /// waits a frame before it looks at them.
  bool startedReads() const { return startedReads_; }
  /// Entry `i`'s picture once ready; rethrows the entry's failure (a key it lacks).
  DisplayImageSlot take(std::size_t i);
  /// The same, and throws std::runtime_error when no picture could be obtained.
  DisplayImageSlot takeObtained(std::size_t i);

 private:
  struct Job;
  Job& job(std::size_t i);

  Context context_;
  const nlohmann::json& list_;
  FeedOrigin origin_;
  std::string downloadedLine_;
  std::vector<std::unique_ptr<Job>> jobs_;
  bool startedReads_ = false;
};

/// One auto-scroll step: below 0.99 (compared in double precision) add `step`, otherwise back to 0.
void autoScrollStep(ss::Scrollbar& bar, float step);

/// Sets the picture of a button object (its Image draws `image`'s file) and clears its child label.
void showOnButton(ss::GameObject& button, const DisplayImageSlot& image, bool clearLabel);

/// Makes `button`'s press call `method`(link) on the `component` of `handler`, replacing
/// an earlier such call on the same button (a panel refilled from a newer feed).
void addLinkHandler(ss::GameObject& button, ss::GameObject& handler, const std::string& component,
                    const std::string& method, const std::string& link);

/// Removes from `button`'s press the calls of `method` on the `component` of `handler`.
void clearLinkHandler(ss::GameObject& button, ss::GameObject& handler, const std::string& component,
                      const std::string& method);

/// Whether a pass may hand `link` of a feed of `origin` to the system's URL handler;
/// logs a warning naming the link when not.
bool linkUsable(const std::string& link, FeedOrigin origin, ss::Log& log);

// ---- implementation of inBackground ----
namespace detail {
/// Keeps `wait` (which waits for one piece of work when asked, and says whether it is done) for waitForBackgroundWork.
void trackBackground(std::function<bool(bool wait)> wait);
}  // namespace detail

template <class F>
auto inBackground(F work) -> std::shared_future<decltype(work())> {
  auto future = std::async(std::launch::async, std::move(work)).share();
  detail::trackBackground([future](bool wait) {
    if (wait) future.wait();
    return isReady(future);
  });
  return future;
}

}  // namespace promo
