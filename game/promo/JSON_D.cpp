#include "game/promo/JSON_D.h"

#include "game/promo/imageContainer.h"
#include "game/promo/imageScroller.h"
#include "platform/core/World.h"
#include "platform/services/PromoSettings.h"
#include "platform/services/UrlOpener.h"
#include "platform/web/WebClient.h"

void JSON_D::Awake() {
  if (url.empty())
    if (auto* settings = world().service<ss::PromoSettings>()) url = settings->promoFeedUrl;
}

void JSON_D::ShowAdIcons() { StartCoroutine(load()); }

void JSON_D::action(std::string link) {
  log().info(link);
  if (auto* opener = world().service<ss::UrlOpener>()) opener->open(link);
  else log().warning("no URL opener: " + link + " not opened");
}

void JSON_D::scroll() {
  if (horizontalScrollbar) promo::autoScrollStep(*horizontalScrollbar, 0.002f);
}

void JSON_D::OnCross() {
  if (ourInterstitialAd) ourInterstitialAd->setActive(false);
}

ss::Routine JSON_D::load() {
  if (imageContainer::jsonDownloaded) {
    StartCoroutine(Processjson(JsonContent));
    co_return;
  }
  auto* web = world().service<ss::web::WebClient>();
  if (!web) {
    log().error("Downloading Failed with error: no web client is installed");
    co_return;
  }
  if (!web->networkReachable()) {
    log().info("No Internet");
    co_await ss::NextFrame{};
  }
  ss::web::DownloadHandle feed = web->downloadText(url);
  co_await ss::WaitUntil{[pending = feed.get()] { return pending->done(); }};
  if (feed->error().empty()) {
    log().info("Downloading Success");
    log().info(feed->text());
    JsonContent = feed->text();
    StartCoroutine(Processjson(JsonContent));
    imageContainer::jsonDownloaded = true;
  } else {
    log().info("Downloading Failed with error" + feed->error());
  }
}

ss::Routine JSON_D::Processjson(std::string feedText) {
  const nlohmann::json feed = nlohmann::json::parse(feedText);
  const nlohmann::json& buttons = promo::feedList(feed, "buttons");
  count = static_cast<float>(buttons.size());
  if (initialized) co_return;
  auto* web = world().service<ss::web::WebClient>();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const nlohmann::json& entry = buttons[i];
    parseJSON record;
    imageContainer* container = imageContainer::instance;
    if (!container) throw std::runtime_error("no imageContainer for the icon strip");
    if (!promo::slotFilled(container->images, i)) {
      if (!web) throw std::runtime_error("no web client for the icon strip");
      promo::PictureFetch fetch(*web, log(), world().dataDir());
      ss::web::DownloadHandle download;
      promo::DisplayImageSlot image = fetch.begin(entry, download);
      if (download) {
        co_await ss::WaitUntil{[pending = download.get()] { return pending->done(); }};
        image = fetch.finishDownload(entry, *download, "Downloading from the web");
      }
      // The container may have gone with its scene while the picture was downloaded.
      container = imageContainer::instance;
      if (!container) throw std::runtime_error("no imageContainer for the icon strip");
      promo::fillSlot(container->images, i, image);
      record.image = image;
    }
    const promo::DisplayImageSlot shown = container->images[i];
    record.link = promo::entryText(entry, "link");
    ss::Transform* under = parent ? &parent->transform() : nullptr;
    ss::GameObject* button = prefabButton ? world().instantiate(prefabButton, under) : nullptr;
    if (!button) throw std::runtime_error("JSON_D has no prefabButton to copy");
    record.assingedButton = button;
    promo::showOnButton(*button, shown, true);
    button->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    promo::addLinkHandler(*button, gameObject(), "JSON_D", "action", record.link);
    someClass.push_back(std::move(record));
    if (i + 1 == buttons.size()) {
      initialized = true;
      log().info("Initialized.");
    }
  }
}
