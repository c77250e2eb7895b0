/*
 * Fills both panels through one shared path: Awake starts a fetch for each, a fetch starts passes
 * over the feeds it obtains, and each pass hands its entries to showEntry in feed order. Pictures,
 * readiness flags and the used feeds live in statics and the run's containers, so a component
 * created later can rebuild its panel from them, while row buttons and pass counts belong to one
 * component. A bool forExit selects the panel's set of this state throughout. A replacement
 * changes nothing on screen until its pictures are in and this component's other passes for that
 * panel have ended.
 */
#include "game/promo/JSON_Interstitials.h"

#include <algorithm>

#include "game/promo/imageContainer.h"
#include "game/state/GameServices.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/services/PromoSettings.h"
#include "platform/web/WebClient.h"

// Link presses are bound by the texts "JSON_Interstitials" and "action" in showEntry, so renaming
// either here means changing it there too.
void JSON_Interstitials::bind(ss::TypeRegistry& r) {
  r.add<JSON_Interstitials>("JSON_Interstitials")
      .classStatic("initializedInterstitials", &JSON_Interstitials::initializedInterstitials)
      .classStatic("exitInterstitialinitialized", &JSON_Interstitials::exitInterstitialinitialized)
      .classStatic("usedPromoFeed", &JSON_Interstitials::usedPromoFeed)
      .classStatic("usedExitFeed", &JSON_Interstitials::usedExitFeed)
      .field("url", &JSON_Interstitials::url)
      .field("urlExit", &JSON_Interstitials::urlExit)
      .field("bundledFeed", &JSON_Interstitials::bundledFeed)
      .field("bundledExitFeed", &JSON_Interstitials::bundledExitFeed)
      .field("parentInterstitial", &JSON_Interstitials::parentInterstitial)
      .field("prefabInterstitialButton", &JSON_Interstitials::prefabInterstitialButton)
      .field("ExitPanelBtns", &JSON_Interstitials::ExitPanelBtns)
      .field("horizontalScrollbar2", &JSON_Interstitials::horizontalScrollbar2)
      .method("action", &JSON_Interstitials::action)
      .method("onCross", &JSON_Interstitials::onCross);
}

namespace {

/// The picture slots of a panel in the run's containers; throws when the container is missing.
promo::DisplayImageSlots& panelSlots(bool forExit) {
  // The containers are looked up at each call, so one has to exist before a pass first touches its
  // slots; otherwise the pass ends with this exception.
  if (forExit) {
    if (!imageContainerExit::instance) throw std::runtime_error("no imageContainerExit for the exit panel");
    return imageContainerExit::instance->interstitials;
  }
  if (!imageContainer::instance) throw std::runtime_error("no imageContainer for the interstitial panel");
  return imageContainer::instance->interstitials;
}

// Returns a reference to the static flag, so a pass that writes through it makes the panel ready
// for the whole run and not just for this component.
bool& panelReady(bool forExit) {
  return forExit ? JSON_Interstitials::exitInterstitialinitialized : JSON_Interstitials::initializedInterstitials;
}

promo::UsedFeed& usedFeed(bool forExit) {
  return forExit ? JSON_Interstitials::usedExitFeed : JSON_Interstitials::usedPromoFeed;
}

}  // namespace

// An address set in the scene wins over the settings. Without the settings service an empty
// address stays empty, and fetchFeed then builds nothing from it unless the panel was already
// filled in this run.
void JSON_Interstitials::Awake() {
  if (auto* settings = world().service<ss::PromoSettings>()) {
    if (url.empty()) url = settings->promoFeedUrl;
    if (urlExit.empty()) urlExit = settings->exitFeedUrl;
  }
  StartCoroutine(load());
  StartCoroutine(loadExit());
}

void JSON_Interstitials::Update() {
  // Tests the run-wide flag, so a row still being filled stays put. From 0, steps of 0.0005 need
  // about 1980 updates to reach the 0.99 at which the bar starts over.
  if (initializedInterstitials && horizontalScrollbar2) promo::autoScrollStep(*horizontalScrollbar2, 0.0005f);
}

void JSON_Interstitials::action(std::string link) { game::openLink(*this, link); }

promo::PictureList::Context JSON_Interstitials::pictureContext() {
  auto* web = world().service<ss::web::WebClient>();
  if (!web) throw std::runtime_error("no web client for the promotional panels");
  return {*web, log(), world().dataDir(), world().assetDir()};
}

ss::Routine JSON_Interstitials::load() { return fetchFeed(url, bundledFeed, false); }

ss::Routine JSON_Interstitials::loadExit() { return fetchFeed(urlExit, bundledExitFeed, true); }

// Runs as a Fill pass, so it does nothing once the panel is ready.
ss::Routine JSON_Interstitials::loadImages(std::string feedText, bool forExit) {
  return panelPass(std::move(feedText), nullptr, promo::FeedOrigin::Downloaded, forExit, Pass::Fill);
}

// Decides which passes a panel gets. A web address leads to a pass over the panel's own feed and
// then one over the download; any other address is read as an own feed itself and ends the routine
// before the network is used.
ss::Routine JSON_Interstitials::fetchFeed(std::string feedUrl, std::string ownFeed, bool forExit) {
  const bool webFeed = promo::isWebAddress(feedUrl);
  bool replace = false;
  if (panelReady(forExit)) {
    // Filled earlier in this run: this panel shows the same pictures at once.
    const promo::UsedFeed& used = usedFeed(forExit);
    // The parsed document is passed along, so this pass skips parsing and takes its pictures from
    // slots already filled.
    if (used.document) StartCoroutine(panelPass("", used.document, used.origin, forExit, Pass::Rebuild));
    // A panel filled only from its own feed still tries the download here, so a network that was
    // absent earlier in the run gets another chance.
    if (used.downloaded || !webFeed) co_return;
    replace = true;
  } else {
    // The game's own feed first (the address itself when it names one).
    if (const auto text = promo::readOwnFeed(world().assetDir(), webFeed ? ownFeed : feedUrl, log())) {
      StartCoroutine(panelPass(*text, nullptr, promo::FeedOrigin::Bundled, forExit, Pass::Fill));
      // Set as soon as the own pass is started, not when it ends; the replacement itself waits for
      // that pass.
      replace = true;
    }
    if (!webFeed) co_return;
  }
  auto* web = world().service<ss::web::WebClient>();
  if (!web) throw std::runtime_error("no web client for the promotional panels");
  ss::web::DownloadHandle feed = web->downloadText(feedUrl);
  // The condition holds a bare pointer, which stays valid because this routine keeps the download
  // handle across the wait.
  co_await ss::WaitUntil{[pending = feed.get()] { return pending->done(); }};
  if (feed->error().empty()) {
    const std::string text = feed->text();
    log().info(promo::feedForLog(text));
    StartCoroutine(
        panelPass(text, nullptr, promo::FeedOrigin::Downloaded, forExit, replace ? Pass::Replace : Pass::Fill));
  } else {
    log().info("ERROR: " + feed->error());
  }
}

// The record keeps `loaded`, the picture this pass obtained itself. It is null when a fill or
// rebuild found the slot already filled, while `shown` is what the button displays.
void JSON_Interstitials::showEntry(bool forExit, std::size_t i, const promo::DisplayImageSlot& shown,
                                   const std::string& link, promo::FeedOrigin origin, promo::DisplayImageSlot loaded) {
  parseAds record;
  record.link = link;
  record.image = std::move(loaded);
  const bool usable = promo::linkUsable(link, origin, log());
  if (forExit) {
    // Exit buttons are never created here, so entry i needs button i: with three buttons, an entry
    // with index 3 throws.
    if (i >= ExitPanelBtns.size() || !ExitPanelBtns[i])
      throw std::runtime_error("exit panel has no button " + std::to_string(i) + " for its feed entry");
    ss::GameObject& button = *ExitPanelBtns[i];
    // A button refilled from a newer feed keeps no press of the earlier one.
    if (usable)
      promo::addLinkHandler(button, gameObject(), "JSON_Interstitials", "action", link);
    else
      promo::clearLinkHandler(button, gameObject(), "JSON_Interstitials", "action");
    promo::showOnButton(button, shown, false);
    button.setActive(true);
  } else {
    ss::Transform* under = parentInterstitial ? &parentInterstitial->transform() : nullptr;
    ss::GameObject* button = prefabInterstitialButton ? world().instantiate(prefabInterstitialButton, under) : nullptr;
    if (!button) throw std::runtime_error("JSON_Interstitials has no prefabInterstitialButton to copy");
    record.assingedButton = button;
    // Remembered so that a later replacement can destroy exactly the buttons this component made.
    rowButtons_.push_back(button);
    promo::showOnButton(*button, shown, true);
    if (usable) promo::addLinkHandler(*button, gameObject(), "JSON_Interstitials", "action", link);
  }
  someAdsClass.push_back(std::move(record));
}

// The three kinds of pass share the parsing and then split. Replace gathers everything first and
// swaps at the end, catching its own exceptions; Fill and Rebuild show each entry as its picture
// arrives and let exceptions end the routine.
ss::Routine JSON_Interstitials::panelPass(std::string feedText, std::shared_ptr<const nlohmann::json> feed,
                                          promo::FeedOrigin origin, bool forExit, Pass pass) {
  // Counts the passes a replacement has to wait for while this routine lives.
  struct Running {
    int* count;
    ~Running() {
      // The destructor gives the count back on every way out, including an exception or an early
      // co_return; otherwise a waiting replacement would never go ahead.
      if (count) --*count;
    }
  } running{pass == Pass::Replace ? nullptr : &fillsRunning_[forExit ? 1 : 0]};
  if (running.count) ++*running.count;

  if (!feed) {
    if (origin == promo::FeedOrigin::Bundled) {
      feed = std::make_shared<const nlohmann::json>(promo::parseFeed(feedText));
    } else {
      // A downloaded feed may be large: it is read off the main thread.
      std::shared_future<promo::ParsedFeed> parsing = promo::parseInBackground(feedText);
      co_await ss::WaitUntil{[pending = &parsing] { return promo::isReady(*pending); }};
      if (!parsing.get().error.empty()) {
        // A bad download ends the pass before it touches the panel or its slots.
        log().warning("promotion feed not used: " + parsing.get().error);
        co_return;
      }
      feed = std::make_shared<const nlohmann::json>(parsing.get().document);
    }
  }
  bool& ready = panelReady(forExit);
  // Checked after the parsing wait, because another pass may have made the panel ready meanwhile.
  // Rebuild goes on, since its own component has no buttons yet.
  if (pass == Pass::Fill && ready) co_return;

  if (pass == Pass::Replace) {
    try {
      const nlohmann::json& list = promo::feedList(*feed, "interstitial");
      std::size_t used = promo::usedEntries(list);
      // Entries without a button are left out: five entries on three buttons use the first three.
      if (forExit) used = std::min(used, ExitPanelBtns.size());
      if (used == 0) throw std::runtime_error("its \"interstitial\" list is empty");
      std::vector<std::string> links;
      // Links are read before the picture list exists, so an entry without one rejects the feed
      // before any picture is fetched.
      for (std::size_t i = 0; i < used; ++i) links.push_back(promo::entryText(list[i], "link"));
      // Pictures collect in a separate list, so a failure halfway leaves the panel's slots
      // untouched.
      promo::DisplayImageSlots fresh;
      promo::PictureList pictures(pictureContext(), list, origin, fresh, "Interstitial Downloading from the web");
      for (std::size_t i = 0; i < used; ++i) {
        if (!pictures.ready(i)) co_await ss::WaitUntil{[p = &pictures, i] { return p->ready(i); }};
        promo::fillSlot(fresh, i, pictures.takeObtained(i));  // only a feed whose every picture came replaces
      }
      while (fillsRunning_[forExit ? 1 : 0] > 0) co_await ss::NextFrame{};
      // Nothing from here on suspends, so slots and buttons change within one frame and a
      // half-replaced panel is not drawn between waits.
      panelSlots(forExit) = fresh;
      if (forExit) {
        // Buttons past the new feed's end would still show the earlier one: with five buttons and
        // three entries, buttons 3 and 4 are hidden.
        for (std::size_t i = used; i < ExitPanelBtns.size(); ++i)
          if (ExitPanelBtns[i]) ExitPanelBtns[i]->setActive(false);
      } else {
        for (const auto& old : rowButtons_)
          if (ss::GameObject* o = old.get()) world().destroy(o);
        rowButtons_.clear();
      }
      for (std::size_t i = 0; i < used; ++i) showEntry(forExit, i, fresh[i], links[i], origin, fresh[i]);
      ready = true;
      usedFeed(forExit) = {feed, origin, true};
      log().info("Initialized.");
    } catch (const std::exception& e) {
      log().warning(std::string("downloaded promotion feed not used (") + e.what() + "); the game's own stays");
    }
    co_return;
  }

  const nlohmann::json& list = promo::feedList(*feed, "interstitial");
  const std::size_t used = promo::usedEntries(list);
  promo::PictureList pictures(pictureContext(), list, origin, panelSlots(forExit),
                              "Interstitial Downloading from the web");
  // Gives local reads a frame to finish; when every slot is filled nothing was started, and the
  // buttons are built in this same frame.
  if (pictures.startedReads()) co_await ss::NextFrame{};
  for (std::size_t i = 0; i < used; ++i) {
    const nlohmann::json& entry = list[i];
    std::string link;
    if (!forExit) link = promo::entryText(entry, "link");
    promo::DisplayImageSlot loaded;
    // A filled slot needs no job, which is what lets a rebuild run without file or network access.
    if (!promo::slotFilled(panelSlots(forExit), i)) {
      if (!pictures.ready(i)) co_await ss::WaitUntil{[p = &pictures, i] { return p->ready(i); }};
      loaded = pictures.take(i);
      promo::fillSlot(panelSlots(forExit), i, loaded);
      log().info("Image Containder has reached" + std::to_string(promo::filledSlots(panelSlots(forExit))));
    }
    if (forExit) link = promo::entryText(entry, "link");
    showEntry(forExit, i, panelSlots(forExit)[i], link, origin, loaded);
    // Readiness comes with the last entry only, so an empty list, or an exception at an earlier
    // entry, leaves the panel not ready and no feed recorded.
    if (i + 1 == used) {
      ready = true;
      // An own feed counts as downloaded when the address is not a web one, as there is nothing
      // further to fetch; otherwise the flag stays false and a later panel tries the web again.
      usedFeed(forExit) = {feed, origin,
                           origin == promo::FeedOrigin::Downloaded || !promo::isWebAddress(forExit ? urlExit : url)};
      log().info("Initialized.");
    }
  }
}
