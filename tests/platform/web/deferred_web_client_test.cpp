// The program's web client: libcurl's module is loaded by the worker of the first download
// (never before one is asked for), downloads asked for while it loads run once it is up,
// a module that cannot be loaded fails every download with one line, and shutdown while
// the module loads or downloads hang ends them all.

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/DeferredWebClient.h"
#include "tests/platform/web/TestHttpServer.h"

namespace {

using ss::testing::HttpRoute;
using ss::testing::TestHttpServer;
using ss::web::DeferredWebClient;
using ss::web::DownloadRunner;

const std::string kFixtures = STEELSHIFT_FIXTURE_DIR "/promo/";

// Passed to the client as a function, not called up front, so the test can see when loading
// happens. A null result with a text in error is how an opener reports failure.
std::unique_ptr<DownloadRunner> openModule(std::string& error) {
  return ss::web::openCurlModule(ss::web::WebTimeouts{2.0, 2.0}, 2, error);
}

TEST(DeferredWebClient, TheModuleLoadsOnTheFirstDownloadAndRunsWhatWasAskedMeanwhile) {
  TestHttpServer server;
  server.serve("/feed.json", HttpRoute{200, "application/json", R"({"buttons": []})"});
  server.serve("/red.png", HttpRoute{200, "image/png", ss::testing::readFileBytes(kFixtures + "red.png")});
  // Declared before the client because the log callback refers to it, so it is destroyed after the
  // client. It is read only once waitForDownloads has returned.
  std::vector<std::string> log;
  DeferredWebClient web(openModule, [&](const std::string& l) { log.push_back(l); });
  EXPECT_FALSE(web.loaded()) << "nothing is loaded before a download is asked for";
  // Asking about the network must not load the module either; the next line checks that.
  web.networkReachable();
  EXPECT_FALSE(web.loaded());

  auto feed = web.downloadText(server.url("/feed.json"));
  auto red = web.downloadPicture(server.url("/red.png"));
  auto missing = web.downloadText(server.url("/missing.json"));
  web.waitForDownloads();
  EXPECT_TRUE(web.loaded());
  EXPECT_EQ(feed->error(), "");
  EXPECT_EQ(feed->text(), R"({"buttons": []})");
  EXPECT_EQ(red->error(), "");
  EXPECT_EQ(red->picture().width, 16);
  EXPECT_EQ(missing->error(), "HTTP 404 Not Found");
  // Once up, downloads go straight to it.
  auto again = web.downloadText(server.url("/feed.json"));
  web.waitForDownloads();
  EXPECT_EQ(again->text(), R"({"buttons": []})");
  // One request for each of the two downloadText calls on this path. A higher count would mean
  // that the download which waited for the module was sent twice.
  EXPECT_EQ(server.requests("/feed.json"), 2);
  EXPECT_TRUE(log.empty());
}

TEST(DeferredWebClient, AModuleThatCannotBeLoadedFailsEveryDownloadAndSaysSoOnce) {
  std::vector<std::string> log;
  DeferredWebClient web(
      [](std::string& error) -> std::unique_ptr<DownloadRunner> {
        error = "no web client: no libss_web_curl.so (looked for /nowhere/libss_web_curl.so)";
        return nullptr;
      },
      [&](const std::string& l) { log.push_back(l); });
  auto first = web.downloadText("http://127.0.0.1:1/feed.json");
  auto second = web.downloadPicture("http://127.0.0.1:1/a.png");
  web.waitForDownloads();
  // Asked for after the failure is already known, unlike the first two, so it shows that a late
  // download also ends with the error and does not wait for ever.
  auto later = web.downloadText("http://127.0.0.1:1/feed.json");
  web.waitForDownloads();
  for (const auto& d : {first, second, later}) {
    SCOPED_TRACE(d->url());
    ASSERT_TRUE(d->done());
    EXPECT_EQ(d->error(),
              "download could not start: no web client: no libss_web_curl.so (looked for "
              "/nowhere/libss_web_curl.so)");
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "web: no web client: no libss_web_curl.so (looked for /nowhere/libss_web_curl.so); the game goes on "
            "without downloads");
  EXPECT_FALSE(web.loaded());
  // The codecs need no module.
  std::string error;
  // Decoding still works after the module failed: the same client reads the PNG and finds its
  // width of 16.
  const std::string png = ss::testing::readFileBytes(kFixtures + "red.png");
  EXPECT_EQ(web.decodePicture(std::vector<std::uint8_t>(png.begin(), png.end()), error).width, 16) << error;
}

TEST(DeferredWebClient, ShutdownWhileTheModuleLoadsEndsTheDownloadsHandedToIt) {
  TestHttpServer server;
  server.serve("/hung", HttpRoute{.hold = true});
  // Keeps the opener blocked until the test sets it, so the client is certain to be still loading
  // when hung->done() is checked. The future is shared because a plain one is move-only and would
  // make the lambda impossible to copy.
  std::promise<void> gate;
  auto web = std::make_unique<DeferredWebClient>(
      [opened = gate.get_future().share()](std::string& error) {
        opened.wait();
        return ss::web::openCurlModule(
            ss::web::WebTimeouts{
                .connectSeconds = 600, .totalSeconds = 600, .lowSpeedBytesPerSecond = 1, .lowSpeedSeconds = 600},
            2, error);
      },
      nullptr);
  auto hung = web->downloadText(server.url("/hung"));
  auto queued = web->downloadText(server.url("/hung"));
  EXPECT_FALSE(hung->done()) << "a download waits while the module loads";
  gate.set_value();
  // Both requests must have reached the server before the client is destroyed, so that the
  // shutdown meets downloads in progress inside the module and not ones still waiting for it.
  server.waitUntilHolding("/hung", 2);
  web.reset();
  // The download handles outlive the client. Destroying it must leave each of them done, with an
  // error that tells of the cancellation.
  for (const auto& d : {hung, queued}) {
    ASSERT_TRUE(d->done());
    EXPECT_NE(d->error().find("cancelled"), std::string::npos) << d->error();
  }
}

}  // namespace
