/*
 * Fills a strip of promotion buttons from a JSON feed. ShowAdIcons starts load, which shows the
 * game's own feed first and then, for a web address, tries a download. Processjson turns a feed
 * into buttons one by one as pictures arrive, while replaceWithDownload prepares a complete new
 * set and swaps it in only when nothing is missing. The static text, document and origin, with
 * imageContainer's jsonDownloaded flag, let a later strip skip the loading. After each wait the
 * container is looked up again, because it can go away with its scene.
 */
#include "game/promo/JSON_D.h"

#include "game/promo/imageContainer.h"
#include "game/promo/imageScroller.h"
#include "game/state/GameServices.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/services/PromoSettings.h"
#include "platform/web/WebClient.h"

void JSON_D::bind(ss::TypeRegistry& r) {
  // The name "action" is also used by addButton to wire the links, so it must stay registered
  // under that string.
  r.add<JSON_D>("JSON_D")
      .classStatic("JsonContent", &JSON_D::JsonContent)
      .classStatic("JsonDocument", &JSON_D::JsonDocument)
      .classStatic("JsonOrigin", &JSON_D::JsonOrigin, promo::FeedOrigin::Downloaded)
      .field("url", &JSON_D::url)
      .field("bundledFeed", &JSON_D::bundledFeed)
      .field("parent", &JSON_D::parent)
      .field("prefabButton", &JSON_D::prefabButton)
      .field("horizontalScrollbar", &JSON_D::horizontalScrollbar)
      .field("ourInterstitialAd", &JSON_D::ourInterstitialAd)
      .method("ShowAdIcons", &JSON_D::ShowAdIcons)
      .method("action", &JSON_D::action)
      .method("scroll", &JSON_D::scroll)
      .method("OnCross", &JSON_D::OnCross);
}

void JSON_D::Awake() {
  // An address set in the scene wins; the settings only fill an empty one.
  if (url.empty())
    if (auto* settings = world().service<ss::PromoSettings>()) url = settings->promoFeedUrl;
}

void JSON_D::ShowAdIcons() { StartCoroutine(load()); }

void JSON_D::action(std::string link) { game::openLink(*this, link); }

void JSON_D::scroll() {
  // Moves one small step per call, so the scrolling speed depends on how often this is called.
  if (horizontalScrollbar) promo::autoScrollStep(*horizontalScrollbar, 0.002f);
}

void JSON_D::OnCross() {
  if (ourInterstitialAd) ourInterstitialAd->setActive(false);
}

promo::PictureList::Context JSON_D::pictureContext() {
  auto* web = world().service<ss::web::WebClient>();
  if (!web) throw std::runtime_error("no web client for the icon strip");
  return {*web, log(), world().dataDir(), world().assetDir()};
}

ss::Routine JSON_D::load() {
  // A feed was already settled on earlier: its text is shown again with its recorded origin, and
  // nothing is read or downloaded.
  if (imageContainer::jsonDownloaded) {
    StartCoroutine(Processjson(JsonContent, JsonOrigin));
    co_return;
  }
  const bool webFeed = promo::isWebAddress(url);
  // The game's own feed first (the address itself when it names one), so the strip
  // is full within a frame or two whatever the network does.
  const std::string own = webFeed ? bundledFeed : url;
  if (own.empty() && !webFeed) log().error("the icon strip has no feed address");
  const auto ownText = promo::readOwnFeed(world().assetDir(), own, log());
  if (ownText) {
    // Only a feed that is not on the web is final at this point. With a web address the shared
    // state stays unset, so a failed download leaves jsonDownloaded false and the next ShowAdIcons
    // tries again.
    if (!webFeed) {
      JsonContent = *ownText;
      JsonOrigin = promo::FeedOrigin::Bundled;
      imageContainer::jsonDownloaded = true;
    }
    StartCoroutine(Processjson(*ownText, promo::FeedOrigin::Bundled));
  }
  if (!webFeed) co_return;

  auto* web = world().service<ss::web::WebClient>();
  if (!web) {
    log().error("Downloading Failed with error: no web client is installed");
    co_return;
  }
  // Being unreachable is only logged; after one frame the download is tried all the same and
  // reports its own error.
  if (!web->networkReachable()) {
    log().info("No Internet");
    co_await ss::NextFrame{};
  }
  ss::web::DownloadHandle feed = web->downloadText(url);
  co_await ss::WaitUntil{[pending = feed.get()] { return pending->done(); }};
  if (feed->error().empty()) {
    log().info("Downloading Success");
    const std::string text = feed->text();
    log().info(promo::feedForLog(text));
    // With the own feed on show, the download has to prove itself complete before it replaces
    // anything; with none, it is used directly.
    if (ownText) {
      StartCoroutine(replaceWithDownload(text));
    } else {
      JsonContent = text;
      // Processjson reuses JsonDocument whenever the text equals JsonContent, so a document parsed
      // from older text must not stay beside the new one.
      JsonDocument.reset();
      JsonOrigin = promo::FeedOrigin::Downloaded;
      StartCoroutine(Processjson(JsonContent));
      imageContainer::jsonDownloaded = true;
    }
  } else {
    log().info("Downloading Failed with error" + feed->error());
  }
}

// The picture drawn comes from shown, while loaded is what the record keeps; loaded is empty when
// the container already held the picture.
void JSON_D::addButton(const promo::DisplayImageSlot& shown, const std::string& link, promo::FeedOrigin origin,
                       promo::DisplayImageSlot loaded) {
  parseJSON record;
  record.image = std::move(loaded);
  record.link = link;
  ss::Transform* under = parent ? &parent->transform() : nullptr;
  ss::GameObject* button = prefabButton ? world().instantiate(prefabButton, under) : nullptr;
  if (!button) throw std::runtime_error("JSON_D has no prefabButton to copy");
  record.assingedButton = button;
  promo::showOnButton(*button, shown, true);
  button->transform().setLocalScale({1.0f, 1.0f, 1.0f});
  // A button whose link is refused still appears, but gets no handler.
  if (promo::linkUsable(record.link, origin, log()))
    promo::addLinkHandler(*button, gameObject(), "JSON_D", "action", record.link);
  someClass.push_back(std::move(record));
}

// The text is taken by value, because the routine goes on after its caller has returned.
ss::Routine JSON_D::Processjson(std::string feedText, promo::FeedOrigin origin) {
  // Marks a pass over the game's own feed as under way while this routine lives.
  struct OwnPass {
    bool* running;
    // The destructor clears the flag on every way out, including exceptions, so
    // replaceWithDownload cannot wait forever on a pass that failed.
    ~OwnPass() {
      if (running) *running = false;
    }
  } ownPass{origin == promo::FeedOrigin::Bundled ? &ownPassRunning_ : nullptr};
  if (ownPass.running) ownPassRunning_ = true;

  std::shared_ptr<const nlohmann::json> feed;
  if (JsonDocument && feedText == JsonContent) {
    feed = JsonDocument;
  } else if (origin == promo::FeedOrigin::Bundled) {
    feed = std::make_shared<const nlohmann::json>(promo::parseFeed(feedText));
  } else {
    // A downloaded feed may be large: it is read off the main thread.
    std::shared_future<promo::ParsedFeed> parsing = promo::parseInBackground(feedText);
    co_await ss::WaitUntil{[pending = &parsing] { return promo::isReady(*pending); }};
    if (!parsing.get().error.empty()) throw std::runtime_error(parsing.get().error);
    feed = std::make_shared<const nlohmann::json>(parsing.get().document);
  }
  // Kept only when it belongs to the shared text; the own feed shown ahead of a download is not.
  if (feedText == JsonContent) JsonDocument = feed;
  const nlohmann::json& buttons = promo::feedList(*feed, "buttons");
  const std::size_t used = promo::usedEntries(buttons);
  count = static_cast<float>(used);
  // The strip is already built, so only count is refreshed; going on would add every button twice.
  if (initialized) co_return;
  imageContainer* container = imageContainer::instance;
  if (!container) throw std::runtime_error("no imageContainer for the icon strip");
  promo::PictureList pictures(pictureContext(), buttons, origin, container->images, "Downloading from the web");
  if (pictures.startedReads()) {
    co_await ss::NextFrame{};
    container = imageContainer::instance;
    if (!container) throw std::runtime_error("no imageContainer for the icon strip");
  }
  for (std::size_t i = 0; i < used; ++i) {
    const nlohmann::json& entry = buttons[i];
    promo::DisplayImageSlot loaded;
    // A slot filled earlier is reused without waiting for its picture.
    if (!promo::slotFilled(container->images, i)) {
      if (!pictures.ready(i)) co_await ss::WaitUntil{[p = &pictures, i] { return p->ready(i); }};
      loaded = pictures.take(i);
      // The container may have gone with its scene while the picture was obtained.
      container = imageContainer::instance;
      if (!container) throw std::runtime_error("no imageContainer for the icon strip");
      promo::fillSlot(container->images, i, loaded);
    }
    addButton(container->images[i], promo::entryText(entry, "link"), origin, loaded);
    // Set with the last button: with five entries, when i is 4. An empty list never gets here and
    // leaves initialized false.
    if (i + 1 == used) {
      initialized = true;
      log().info("Initialized.");
    }
  }
}

// Works on local copies until the swap, so a failure before it leaves the strip as it was.
ss::Routine JSON_D::replaceWithDownload(std::string feedText) {
  std::shared_future<promo::ParsedFeed> parsing = promo::parseInBackground(feedText);
  co_await ss::WaitUntil{[pending = &parsing] { return promo::isReady(*pending); }};
  const promo::ParsedFeed& parsed = parsing.get();
  if (!parsed.error.empty()) {
    log().warning("downloaded promotion feed not used (" + parsed.error + "); the game's own stays");
    co_return;
  }
  auto feed = std::make_shared<const nlohmann::json>(parsed.document);
  try {
    const nlohmann::json& buttons = promo::feedList(*feed, "buttons");
    const std::size_t used = promo::usedEntries(buttons);
    // An empty list would wipe the strip, so it is treated as a failure and ends in the catch
    // below.
    if (used == 0) throw std::runtime_error("its \"buttons\" list is empty");
    std::vector<std::string> links;
    for (std::size_t i = 0; i < used; ++i) links.push_back(promo::entryText(buttons[i], "link"));
    promo::DisplayImageSlots fresh;
    promo::PictureList pictures(pictureContext(), buttons, promo::FeedOrigin::Downloaded, fresh,
                                "Downloading from the web");
    for (std::size_t i = 0; i < used; ++i) {
      if (!pictures.ready(i)) co_await ss::WaitUntil{[p = &pictures, i] { return p->ready(i); }};
      promo::fillSlot(fresh, i, pictures.takeObtained(i));  // only a feed whose every picture came replaces
    }
    while (ownPassRunning_) co_await ss::NextFrame{};
    // The wait above keeps the first pass from adding its buttons after the swap. From here on
    // there is no further wait, so no frame shows a half-replaced strip.
    imageContainer* container = imageContainer::instance;
    if (!container) throw std::runtime_error("no imageContainer for the icon strip");
    for (const parseJSON& record : someClass)
      if (ss::GameObject* old = record.assingedButton.get()) world().destroy(old);
    container->images = fresh;
    count = static_cast<float>(used);
    for (std::size_t i = 0; i < used; ++i) addButton(fresh[i], links[i], promo::FeedOrigin::Downloaded, fresh[i]);
    initialized = true;
    // Text, document and origin change together and only after the buttons are built, so a later
    // strip starts from a feed that is known to work.
    JsonContent = std::move(feedText);
    JsonDocument = feed;
    JsonOrigin = promo::FeedOrigin::Downloaded;
    imageContainer::jsonDownloaded = true;
    log().info("Initialized.");
  } catch (const std::exception& e) {
    log().warning(std::string("downloaded promotion feed not used (") + e.what() + "); the game's own stays");
  }
}
