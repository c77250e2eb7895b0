#include "game/promo/JSON_Interstitials.h"

#include "game/promo/imageContainer.h"
#include "platform/core/World.h"
#include "platform/services/PromoSettings.h"
#include "platform/services/UrlOpener.h"
#include "platform/web/WebClient.h"

namespace {

/// Obtains entry `i`'s picture into `slots` unless the slot holds one; for the panels' passes.
/// Written as a routine body fragment: the caller awaits `download` when it is set.
ss::web::WebClient& webOf(ss::World& world) {
  auto* web = world.service<ss::web::WebClient>();
  if (!web) throw std::runtime_error("no web client for the promotional panels");
  return *web;
}

}  // namespace

void JSON_Interstitials::Awake() {
  if (auto* settings = world().service<ss::PromoSettings>()) {
    if (url.empty()) url = settings->promoFeedUrl;
    if (urlExit.empty()) urlExit = settings->exitFeedUrl;
  }
  StartCoroutine(load());
  StartCoroutine(loadExit());
}

void JSON_Interstitials::Update() {
  if (initializedInterstitials && horizontalScrollbar2) promo::autoScrollStep(*horizontalScrollbar2, 0.0005f);
}

void JSON_Interstitials::action(std::string link) {
  log().info(link);
  if (auto* opener = world().service<ss::UrlOpener>()) opener->open(link);
  else log().warning("no URL opener: " + link + " not opened");
}

ss::Routine JSON_Interstitials::load() { return fetchFeed(url, false); }

ss::Routine JSON_Interstitials::loadExit() { return fetchFeed(urlExit, true); }

ss::Routine JSON_Interstitials::fetchFeed(std::string feedUrl, bool forExit) {
  if (forExit ? exitInterstitialinitialized : initializedInterstitials) co_return;
  ss::web::DownloadHandle feed = webOf(world()).downloadText(feedUrl);
  co_await ss::WaitUntil{[pending = feed.get()] { return pending->done(); }};
  if (feed->error().empty()) {
    log().info(feed->text());
    StartCoroutine(forExit ? loadImagesForExit(feed->text()) : loadImages(feed->text()));
  } else {
    log().info("ERROR: " + feed->error());
  }
}

ss::Routine JSON_Interstitials::loadImages(std::string feedText) {
  const nlohmann::json feed = nlohmann::json::parse(feedText);
  if (initializedInterstitials) co_return;
  const nlohmann::json& list = promo::feedList(feed, "interstitial");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    parseAds record;
    record.link = promo::entryText(entry, "link");
    if (!imageContainer::instance) throw std::runtime_error("no imageContainer for the interstitial panel");
    if (!promo::slotFilled(imageContainer::instance->interstitials, i)) {
      promo::PictureFetch fetch(webOf(world()), log(), world().dataDir());
      ss::web::DownloadHandle download;
      promo::DisplayImageSlot image = fetch.begin(entry, download);
      if (download) {
        co_await ss::WaitUntil{[pending = download.get()] { return pending->done(); }};
        image = fetch.finishDownload(entry, *download, "Interstitial Downloading from the web");
      }
      if (!imageContainer::instance) throw std::runtime_error("no imageContainer for the interstitial panel");
      promo::fillSlot(imageContainer::instance->interstitials, i, image);
      record.image = image;
      log().info("Image Containder has reached" + std::to_string(promo::filledSlots(imageContainer::instance->interstitials)));
    }
    const promo::DisplayImageSlot shown = imageContainer::instance->interstitials[i];
    ss::Transform* under = parentInterstitial ? &parentInterstitial->transform() : nullptr;
    ss::GameObject* button = prefabInterstitialButton ? world().instantiate(prefabInterstitialButton, under) : nullptr;
    if (!button) throw std::runtime_error("JSON_Interstitials has no prefabInterstitialButton to copy");
    record.assingedButton = button;
    promo::showOnButton(*button, shown, true);
    promo::addLinkHandler(*button, gameObject(), "JSON_Interstitials", "action", record.link);
    someAdsClass.push_back(std::move(record));
    if (i + 1 == list.size()) {
      initializedInterstitials = true;
      log().info("Initialized.");
    }
  }
}

ss::Routine JSON_Interstitials::loadImagesForExit(std::string feedText) {
  const nlohmann::json feed = nlohmann::json::parse(feedText);
  if (exitInterstitialinitialized) co_return;
  const nlohmann::json& list = promo::feedList(feed, "interstitial");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    parseAds record;
    if (!imageContainerExit::instance) throw std::runtime_error("no imageContainerExit for the exit panel");
    if (!promo::slotFilled(imageContainerExit::instance->interstitials, i)) {
      promo::PictureFetch fetch(webOf(world()), log(), world().dataDir());
      ss::web::DownloadHandle download;
      promo::DisplayImageSlot image = fetch.begin(entry, download);
      if (download) {
        co_await ss::WaitUntil{[pending = download.get()] { return pending->done(); }};
        image = fetch.finishDownload(entry, *download, "Interstitial Downloading from the web");
      }
      if (!imageContainerExit::instance) throw std::runtime_error("no imageContainerExit for the exit panel");
      promo::fillSlot(imageContainerExit::instance->interstitials, i, image);
      record.image = image;
      log().info("Image Containder has reached" +
                 std::to_string(promo::filledSlots(imageContainerExit::instance->interstitials)));
    }
    const promo::DisplayImageSlot shown = imageContainerExit::instance->interstitials[i];
    record.link = promo::entryText(entry, "link");
    if (i >= ExitPanelBtns.size() || !ExitPanelBtns[i])
      throw std::runtime_error("exit panel has no button " + std::to_string(i) + " for its feed entry");
    ss::GameObject& button = *ExitPanelBtns[i];
    promo::addLinkHandler(button, gameObject(), "JSON_Interstitials", "action", record.link);
    promo::showOnButton(button, shown, false);
    button.setActive(true);
    someAdsClass.push_back(std::move(record));
    if (i + 1 == list.size()) {
      exitInterstitialinitialized = true;
      log().info("Initialized.");
    }
  }
}
