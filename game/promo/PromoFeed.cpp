/*
 * Turns feed text into checked JSON and its entries into pictures and button bindings for the
 * promotional passes. Addresses, file names, sizes and nesting are checked before use, and most
 * failures surface as exceptions or warnings. PictureList gives each entry a small state machine
 * that ready() advances on the calling thread, while decoding and file writing run in the
 * background. A caller polls ready(i) until it is true and then takes the result.
 */
#include "game/promo/PromoFeed.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/UiComponents.h"

namespace promo {

bool slotFilled(const DisplayImageSlots& slots, std::size_t i) { return i < slots.size() && slots[i] != nullptr; }

// Grows the list as needed and leaves the gap null: filling index 3 of a one-slot list gives four
// slots, with 1 and 2 still unfilled.
void fillSlot(DisplayImageSlots& slots, std::size_t i, DisplayImageSlot image) {
  if (slots.size() <= i) slots.resize(i + 1);
  slots[i] = std::move(image);
}

int filledSlots(const DisplayImageSlots& slots) {
  int n = 0;
  for (const auto& s : slots) n += s != nullptr;
  return n;
}

namespace {

/// Counts nesting while the text is read, and stops reading at the first level too deep.
class DepthLimit : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

  bool tooDeep = false;
  std::string error;

 private:
  bool enter() {
    // Exactly kMaxFeedDepth open levels pass and one more stops the read. Closing a level lowers
    // the count, so siblings do not add up.
    if (++depth_ > kMaxFeedDepth) tooDeep = true;
    return !tooDeep;
  }
  bool leave() {
    --depth_;
    return true;
  }
  int depth_ = 0;
};

}  // namespace

// Reads the text twice: once to check depth and syntax without building anything, and again to
// build the document. Size is tested first, so an oversized text is not parsed at all.
nlohmann::json parseFeed(const std::string& text) {
  if (text.size() > kMaxFeedBytes)
    throw std::runtime_error("feed of " + std::to_string(text.size()) + " bytes is larger than the " +
                             std::to_string(kMaxFeedBytes) + " read");
  DepthLimit limit;
  if (!nlohmann::json::sax_parse(text, &limit)) {
    // A depth stop reaches no parse_error, so `error` would be empty here; testing tooDeep first
    // gives the right message.
    if (limit.tooDeep) throw std::runtime_error("feed nested deeper than " + std::to_string(kMaxFeedDepth) + " levels");
    throw std::runtime_error("feed is not JSON: " + limit.error);
  }
  return nlohmann::json::parse(text);
}

std::string entryText(const nlohmann::json& entry, const std::string& key) {
  if (!entry.is_object() || !entry.contains(key)) throw std::runtime_error("feed entry has no \"" + key + "\"");
  const auto& value = entry[key];
  // Strings are returned as they are, since dump() would add quotes. A number becomes its text, so
  // 42 gives "42", while true, null, lists and objects throw.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  throw std::runtime_error("feed entry's \"" + key + "\" is not a text");
}

// The result refers into `feed`, so the document has to outlive every use of the list.
const nlohmann::json& feedList(const nlohmann::json& feed, const std::string& key) {
  if (!feed.is_object() || !feed.contains(key) || !feed[key].is_array())
    throw std::runtime_error("feed has no list \"" + key + "\"");
  return feed[key];
}

std::size_t usedEntries(const nlohmann::json& list) { return std::min(list.size(), kMaxEntriesPerList); }

bool isWebAddress(const std::string& address) {
  std::string scheme;
  for (char c : address.substr(0, 8)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0;
}

// Maps "asset:promo/a.png" to promo/a.png under the asset folder. Absolute paths, "." or ".."
// parts, backslashes and control characters give no path, so the name cannot climb out of the
// folder; whether the file exists is not checked.
std::optional<std::filesystem::path> assetFile(const std::filesystem::path& assetDir, const std::string& address) {
  static const std::string kScheme = "asset:";
  if (address.rfind(kScheme, 0) != 0) return std::nullopt;
  const std::filesystem::path relative(address.substr(kScheme.size()));
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  for (const auto& part : relative)
    if (part == ".." || part == ".") return std::nullopt;
  for (unsigned char c : address)
    if (c < 0x20 || c == 0x7f || c == '\\') return std::nullopt;
  return assetDir / relative;
}

std::optional<std::string> readOwnFeed(const std::filesystem::path& assetDir, const std::string& address,
                                       ss::Log& log) {
  // An empty address means no own feed and is passed over without a log line.
  if (address.empty()) return std::nullopt;
  const auto file = assetFile(assetDir, address);
  if (!file) {
    log.error("promotion feed address \"" + address + "\" is neither HTTP(S) nor one of the game's own (asset:...)");
    return std::nullopt;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(*file, ec);
  // The error code also picks the message: file_size returns its largest value on failure, which
  // would otherwise read as a file that is too large.
  if (ec || size > kMaxFeedBytes) {
    log.warning("the game's own promotion feed " + file->string() +
                " is not readable: " + (ec ? ec.message() : "larger than a feed may be"));
    return std::nullopt;
  }
  std::ifstream in(*file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string feedForLog(const std::string& text) {
  constexpr std::size_t kShown = 2000;
  return text.size() <= kShown ? text : text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Accepts one plain file name after dropping a single leading slash: "/a.png" becomes a.png, while
// "a/b.png" and ".." give none. No path only means no caching; the picture may still be fetched.
std::optional<std::filesystem::path> cachePath(const std::filesystem::path& dataDir, const std::string& filename) {
  std::string name = filename;
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return std::nullopt;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  return dataDir / kCacheFolder / name;
}

DisplayImageSlot makeDisplayImage(ss::web::Picture picture, std::filesystem::path file) {
  auto image = std::make_shared<DisplayImage>();
  // The size is read before the picture is moved from below.
  image->rect = {0.0f, 0.0f, static_cast<float>(picture.width), static_cast<float>(picture.height)};
  image->pivot = {0.0f, 0.0f};
  image->picture = std::move(picture);
  image->file = std::move(file);
  return image;
}

// ---- background work ----

namespace {
std::mutex& backgroundMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<bool(bool)>>& backgroundWork() {
  static std::vector<std::function<bool(bool)>> work;
  return work;
}
}  // namespace

// Each tracked function answers true to a call with false once it can be dropped, so the list is
// thinned whenever new work is added.
void detail::trackBackground(std::function<bool(bool wait)> wait) {
  std::lock_guard lock(backgroundMutex());
  auto& work = backgroundWork();
  std::erase_if(work, [](const auto& w) { return w(false); });
  work.push_back(std::move(wait));
}

void waitForBackgroundWork() {
  std::vector<std::function<bool(bool)>> work;
  {
    std::lock_guard lock(backgroundMutex());
    // Taken out under the lock and waited for outside it, so other threads can still add work.
    // Work added after the swap is not covered by this wait.
    work.swap(backgroundWork());
  }
  for (auto& w : work) w(true);
}

std::shared_future<ParsedFeed> parseInBackground(std::string text) {
  return inBackground([text = std::move(text)] {
    ParsedFeed parsed;
    try {
      parsed.document = parseFeed(text);
    } catch (const std::exception& e) {
      // The exception becomes text in the result, so callers test `error` instead of catching
      // around get().
      parsed.error = e.what();
    }
    return parsed;
  });
}

// ---- pictures of a list ----

namespace {

/// What a background step hands back: the picture and the file the UI draws it from, with a warning to log.
struct Obtained {
  ss::web::Picture picture;
  std::filesystem::path file;
  std::string warning;
};

std::vector<std::uint8_t> readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Reads and decodes a picture file (on a background thread); `what` names it in the warning.
Obtained readPicture(ss::web::WebClient& web, const std::filesystem::path& file, const std::string& what) {
  // An unreadable picture comes back empty, with a warning and no file. Logging is left to
  // ready(), on the thread that polls.
  Obtained o;
  std::string error;
  o.picture = web.decodePicture(readAll(file), error);
  if (!error.empty()) o.warning = what + file.string() + " unreadable: " + error;
  if (!o.picture.empty()) o.file = file;
  return o;
}

}  // namespace

struct PictureList::Job {
  enum class Stage { Reading, ToDownload, Downloading, Writing, Done };
  Stage stage = Stage::Done;
  std::exception_ptr failure;
  std::optional<std::filesystem::path> cache;
  std::string imageUrl;
  ss::web::DownloadHandle download;
  std::shared_future<Obtained> work;
  DisplayImageSlot result;
};

PictureList::PictureList(Context context, const nlohmann::json& list, FeedOrigin origin, const DisplayImageSlots& slots,
                         std::string downloadedLine)
    : context_(std::move(context)), list_(list), origin_(origin), downloadedLine_(std::move(downloadedLine)) {
  // Jobs start out null and job() creates them on demand, so entries whose slots are filled cost
  // nothing here.
  jobs_.resize(usedEntries(list_));
  // Local pictures start at once and side by side: a strip from the cache is ready in a frame or two.
  for (std::size_t i = 0; i < jobs_.size(); ++i)
    if (!slotFilled(slots, i) && job(i).stage == Job::Stage::Reading) startedReads_ = true;
}

PictureList::~PictureList() {
  // Work under way uses the web client's codecs: it ends before the list (and the pass
  // that owns it, which may be going with its scene or the program) is gone.
  for (const auto& j : jobs_)
    if (j && j->work.valid()) j->work.wait();
}

// Creates the job on first use and returns the same one afterwards. The source is chosen in order:
// cache file, then for a bundled feed a picture shipped with the game, then the web.
PictureList::Job& PictureList::job(std::size_t i) {
  if (i >= jobs_.size()) throw std::runtime_error("feed entry " + std::to_string(i) + " is past the entries used");
  if (jobs_[i]) return *jobs_[i];
  jobs_[i] = std::make_unique<Job>();
  Job& j = *jobs_[i];
  const nlohmann::json& entry = list_[i];
  try {
    // Read before anything else, so an entry without "filename" fails even when its "image" is
    // usable.
    j.cache = cachePath(context_.dataDir, entryText(entry, "filename"));
    ss::web::WebClient* web = &context_.web;
    std::error_code ec;
    if (j.cache && std::filesystem::exists(*j.cache, ec)) {
      context_.log.info("Loading from the device" + context_.dataDir.string());
      j.stage = Job::Stage::Reading;
      j.work = inBackground([web, file = *j.cache] { return readPicture(*web, file, "cached picture "); });
      return j;
    }
    j.imageUrl = entryText(entry, "image");
    if (origin_ == FeedOrigin::Bundled)
      if (const auto own = assetFile(context_.assetDir, j.imageUrl)) {
        j.stage = Job::Stage::Reading;
        j.work = inBackground([web, file = *own] { return readPicture(*web, file, "the game's picture "); });
        return j;
      }
    // A downloaded feed that names an "asset:" picture ends up here as well, since only bundled
    // feeds may use those.
    if (!isWebAddress(j.imageUrl)) {
      context_.log.warning("promotion picture \"" + j.imageUrl + "\" is not an HTTP or HTTPS address; not fetched");
      // The result is an empty image, not null: a filling pass stores it and moves on, while
      // takeObtained refuses it.
      j.result = makeDisplayImage({}, {});
      j.stage = Job::Stage::Done;
      return j;
    }
    j.stage = Job::Stage::ToDownload;
  } catch (...) {
    // Kept for take() to rethrow, so one bad entry does not stop the constructor from starting the
    // others.
    j.failure = std::current_exception();
    j.stage = Job::Stage::Done;
  }
  return j;
}

// Advances the entry by polling and never blocks. Downloads begin only here, so a caller that
// waits for each entry in turn fetches them one after another.
bool PictureList::ready(std::size_t i) {
  Job& j = job(i);
  switch (j.stage) {
    case Job::Stage::ToDownload: {
      // An earlier entry of the same "filename" may have written the cache file meanwhile.
      std::error_code ec;
      // If entries 0 and 2 share a file name, both may start as downloads; by the time entry 2 is
      // asked for, entry 0 has written the file and it is read instead.
      if (j.cache && std::filesystem::exists(*j.cache, ec)) {
        context_.log.info("Loading from the device" + context_.dataDir.string());
        ss::web::WebClient* web = &context_.web;
        j.stage = Job::Stage::Reading;
        j.work = inBackground([web, file = *j.cache] { return readPicture(*web, file, "cached picture "); });
        return false;  // looked at from the next frame on, like all background work
      }
      j.download = context_.web.downloadPicture(j.imageUrl);
      j.stage = Job::Stage::Downloading;
      [[fallthrough]];
    }
    case Job::Stage::Downloading: {
      // A download that is already complete when started moves on in the same call through the
      // fallthrough above.
      if (!j.download->done()) return false;
      context_.log.info(downloadedLine_);
      if (!j.download->error().empty())
        context_.log.warning("picture " + j.download->url() + " not downloaded: " + j.download->error());
      ss::web::WebClient* web = &context_.web;
      j.stage = Job::Stage::Writing;
      // The handle and path are captured by value and do not depend on the job's later changes;
      // the client is a bare pointer, which is why the destructor waits for this work.
      j.work = inBackground([web, download = j.download, cache = j.cache] {
        Obtained o;
        o.picture = download->picture();
        // With no cache path or no picture there is nothing to write, and the result carries no
        // file.
        if (!cache || o.picture.empty()) return o;
        std::error_code ec;
        std::filesystem::create_directories(cache->parent_path(), ec);
        std::string error;
        if (web->writeJpeg(o.picture, *cache, 75, error))
          o.file = *cache;
        else
          o.warning = error;
        return o;
      });
      return false;  // looked at from the next frame on, like all background work
    }
    case Job::Stage::Reading:
    case Job::Stage::Writing: {
      if (!isReady(j.work)) return false;
      Obtained o = j.work.get();
      if (!o.warning.empty()) context_.log.warning(o.warning);
      j.result = makeDisplayImage(std::move(o.picture), std::move(o.file));
      // Clearing the future leaves the destructor nothing to wait for on this entry.
      j.work = {};
      j.stage = Job::Stage::Done;
      return true;
    }
    case Job::Stage::Done:
      // Failed entries are ready too, so a waiting pass wakes up and meets the failure in take().
      return true;
  }
  return true;
}

// Call it once ready(i) is true; before that the result is still null unless the entry failed.
DisplayImageSlot PictureList::take(std::size_t i) {
  Job& j = job(i);
  if (j.failure) std::rethrow_exception(j.failure);
  return j.result;
}

// The strict form for replacements: a picture that could not be had throws, where take() would
// return an empty image.
DisplayImageSlot PictureList::takeObtained(std::size_t i) {
  DisplayImageSlot picture = take(i);
  if (!picture || picture->picture.empty())
    throw std::runtime_error("the picture of entry " + std::to_string(i) + " could not be obtained");
  return picture;
}

// ---- buttons ----

void autoScrollStep(ss::Scrollbar& bar, float step) {
  // Wraps to 0 instead of stopping at the end: a bar at 0.5 with step 0.002 goes to 0.502, and one
  // at 0.99 or above goes back to the start.
  if (static_cast<double>(bar.value()) < 0.99)
    bar.setValue(bar.value() + step);
  else
    bar.setValue(0.0f);
}

void showOnButton(ss::GameObject& button, const DisplayImageSlot& image, bool clearLabel) {
  // A null image leaves the button's present sprite alone.
  if (auto* picture = button.getComponent<ss::Image>(); picture && image) picture->sprite = image->file.string();
  if (clearLabel)
    if (auto* label = button.getComponentInChildren<ss::Text>(true)) label->text.clear();
}

void clearLinkHandler(ss::GameObject& button, ss::GameObject& handler, const std::string& component,
                      const std::string& method) {
  if (auto* press = button.getComponent<ss::Button>())
    std::erase_if(press->onClick, [&](const ss::UiBinding& b) {
      return b.target.get() == &handler && b.component == component && b.method == method;
    });
}

void addLinkHandler(ss::GameObject& button, ss::GameObject& handler, const std::string& component,
                    const std::string& method, const std::string& link) {
  auto* press = button.getComponent<ss::Button>();
  if (!press) return;
  // Removing the earlier binding first keeps one press from opening two links when a button is
  // reused.
  clearLinkHandler(button, handler, component, method);
  ss::UiBinding binding;
  binding.target = &handler;
  binding.component = component;
  binding.method = method;
  binding.argument = link;
  press->onClick.push_back(std::move(binding));
}

// Only judges and warns; callers still show the picture and leave out the press binding when this
// is false.
bool linkUsable(const std::string& link, FeedOrigin origin, ss::Log& log) {
  if (isWebAddress(link)) return true;
  log.warning(std::string("promotion link \"") + link + "\" of a " +
              (origin == FeedOrigin::Bundled ? "bundled" : "downloaded") +
              " feed is not an HTTP or HTTPS address; its button opens nothing");
  return false;
}

}  // namespace promo
