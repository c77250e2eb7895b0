/*
 * Sets up the world the promotion tests run in. The constructor creates the server and points the
 * feed settings at it, then hands the web client, opener and settings to the game world, keeping
 * plain pointers for the accessors. A test adds routes, loads a scene and calls downloadThenStep,
 * which completes outside work before running one frame, so that frame finds finished downloads
 * instead of racing them.
 */
#include "tests/game/promo/PromoTestWorld.h"

namespace promo_test {

nlohmann::json entry(ss::testing::TestHttpServer& server, const std::string& picture, const std::string& filename,
                     const std::string& link) {
  return {{"image", server.url("/pictures/" + picture)}, {"filename", filename}, {"link", link}};
}

PromoWorld::PromoWorld() : server_(std::make_unique<ss::testing::TestHttpServer>()) {
  resetAllStatics();
  auto web = std::make_unique<ss::web::CurlWebClient>(ss::web::WebTimeouts{2.0, 2.0});
  web->setReachable(true);
  web_ = web.get();
  world().ownService<ss::web::WebClient>(std::move(web));
  auto opener = std::make_unique<ss::RecordingUrlOpener>();
  opener_ = opener.get();
  world().ownService<ss::UrlOpener>(std::move(opener));
  auto settings = std::make_unique<ss::PromoSettings>();
  settings->promoFeedUrl = server_->url("/feed.json");
  settings->exitFeedUrl = server_->url("/exit.json");
  settings->pushAppId = "0f8fad5b-d9cb-469f-a165-70867728950e";
  settings_ = settings.get();
  world().ownService(std::move(settings));
}

// Downloads and picture work must end before the statics are reset, and while the server, a member
// destroyed after this body, can still answer them.
PromoWorld::~PromoWorld() {
  web_->waitForDownloads();
  promo::waitForBackgroundWork();
  resetAllStatics();
}

void PromoWorld::servePictures() {
  for (const char* name : {"red.png", "green.png", "blue.png"})
    server_->serve(std::string("/pictures/") + name,
                   ss::testing::HttpRoute{200, "image/png", ss::testing::readFileBytes(kFixtures + name)});
}

void PromoWorld::serveJson(const std::string& path, const nlohmann::json& feed) {
  server_->serve(path, ss::testing::HttpRoute{200, "application/json", feed.dump()});
}

void PromoWorld::downloadThenStep() {
  web_->waitForDownloads();
  promo::waitForBackgroundWork();
  game_.step(1.0f / 60.0f);
}

void PromoWorld::loadScene(const nlohmann::json& objects, const std::string& name) {
  world().scenes().loadFromJson(nlohmann::json{{"objects", objects}}, name, name + ".json");
}

}  // namespace promo_test
