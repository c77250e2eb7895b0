#pragma once
// A game test world for the promotion components: the real web client (short
// time-outs) against a test HTTP server on 127.0.0.1, a recording URL opener and
// the promotion settings, with the promotion statics reset as in a fresh process.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/promo/PromoFeed.h"
#include "game/GameTypes.h"
#include "platform/services/PromoSettings.h"
#include "platform/services/UrlOpener.h"
#include "platform/web/CurlWebClient.h"
#include "tests/platform/web/TestHttpServer.h"
#include "tests/support/GameWorld.h"

namespace promo_test {

inline const std::string kFixtures = STEELSHIFT_FIXTURE_DIR "/promo/";

/// A feed entry whose picture is served at "/pictures/<picture>".
nlohmann::json entry(ss::testing::TestHttpServer& server, const std::string& picture, const std::string& filename,
                     const std::string& link);

class PromoWorld {
 public:
  PromoWorld();
  ~PromoWorld();

  ss::testing::GameWorld& game() { return game_; }
  ss::World& world() { return game_.world(); }
  ss::testing::TestHttpServer& server() { return *server_; }
  ss::web::CurlWebClient& web() { return *web_; }
  ss::RecordingUrlOpener& opener() { return *opener_; }
  ss::PromoSettings& settings() { return *settings_; }

  /// Serves the three fixture pictures at /pictures/red.png, green.png, blue.png.
  void servePictures();
  /// Serves `feed` as JSON at `path`.
  void serveJson(const std::string& path, const nlohmann::json& feed);
  /// Lets the downloads and the background picture work under way finish, then runs one frame.
  void downloadThenStep();
  /// downloadThenStep until `done` holds, at most `frames` times; true when it held.
  template <class F>
  bool settle(F done, int frames = 40) {
    for (int i = 0; i < frames && !done(); ++i) downloadThenStep();
    return done();
  }
  /// Loads a scene built from `objects` (the kept objects stay).
  void loadScene(const nlohmann::json& objects, const std::string& name = "promoTest");

 private:
  ss::testing::GameWorld game_;
  std::unique_ptr<ss::testing::TestHttpServer> server_;
  ss::web::CurlWebClient* web_ = nullptr;
  ss::RecordingUrlOpener* opener_ = nullptr;
  ss::PromoSettings* settings_ = nullptr;
};

}  // namespace promo_test
