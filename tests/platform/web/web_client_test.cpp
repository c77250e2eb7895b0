// The web client against a real HTTP server on 127.0.0.1: texts, pictures,
// error answers, slow, hung, dripping and broken servers, parallel downloads,
// shutdown, and the JPEG cache writer.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/web/CurlWebClient.h"
#include "tests/platform/web/TestHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using ss::testing::HttpRoute;
using ss::testing::TestHttpServer;
using ss::web::CurlWebClient;

// The two string literals are joined at compile time, so STEELSHIFT_FIXTURE_DIR has to be a quoted
// literal. The trailing slash lets tests append a bare file name.
const std::string kFixtures = STEELSHIFT_FIXTURE_DIR "/promo/";

class WebClientTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the client declared below goes first and the server
  // is still there while the client shuts down. Keep this order.
  TestHttpServer server;
  CurlWebClient web{ss::web::WebTimeouts{2.0, 0.5}};
};

// The request count is checked before the redirect part, because following the redirect fetches
// /feed.json a second time.
TEST_F(WebClientTest, TextDownloadDeliversTheBodyOnceDone) {
  server.serve("/feed.json", HttpRoute{200, "application/json", R"({"buttons": []})"});
  auto feed = web.downloadText(server.url("/feed.json"));
  web.waitForDownloads();
  ASSERT_TRUE(feed->done());
  EXPECT_EQ(feed->error(), "");
  EXPECT_EQ(feed->status(), 200);
  EXPECT_EQ(feed->text(), R"({"buttons": []})");
  EXPECT_EQ(server.requests("/feed.json"), 1);

  // The header text carries its own line ending. The download must end with the body of the
  // target, not with the 302 answer.
  server.serve("/moved", HttpRoute{.status = 302, .headers = "Location: " + server.url("/feed.json") + "\r\n"});
  auto moved = web.downloadText(server.url("/moved"));
  web.waitForDownloads();
  EXPECT_EQ(moved->error(), "");
  EXPECT_EQ(moved->text(), R"({"buttons": []})");
}

TEST(WebClientLimits, AnswersOverTheSizeCapAreRefused) {
  TestHttpServer server;
  // Time enough to move 32 MiB on a busy machine: the cap, not a time-out, must end these.
  CurlWebClient web{ss::web::WebTimeouts{.connectSeconds = 60, .totalSeconds = 60}};
  // 32 * 1024 * 1024 + 1 = 33,554,433 bytes, a single byte over the cap, so a limit that is off by
  // one shows up here.
  const std::string tooMuch(32u * 1024u * 1024u + 1u, 'x');
  server.serve("/announced", HttpRoute{.body = tooMuch});
  // Without a declared length the client can notice the excess only by counting the bytes as they
  // arrive, so both routes are needed to cover the cap.
  server.serve("/unannounced", HttpRoute{.body = tooMuch, .noLength = true});
  for (const std::string path : {"/announced", "/unannounced"}) {
    SCOPED_TRACE(path);
    auto d = web.downloadText(server.url(path));
    web.waitForDownloads();
    EXPECT_NE(d->error().find("larger than 32 MiB"), std::string::npos) << d->error();
    // A refused answer must not expose the part that was already received.
    EXPECT_TRUE(d->bytes().empty());
  }
}

TEST_F(WebClientTest, FailedDownloadsFinishWithAnErrorText) {
  server.serve("/slow", HttpRoute{200, "text/plain", "late", 5.0});
  server.serve("/broken", HttpRoute{200, "text/plain", std::string(4000, 'x'), 0.0, true});
  server.serve("/gone", HttpRoute{500, "text/plain", "oops"});
  // These two answers come from an ordinary HTTP address, so a check of the first URL alone would
  // not stop them; the redirect target has to be checked as well.
  server.serve("/to-file", HttpRoute{.status = 302, .headers = "Location: file:///etc/hostname\r\n"});
  server.serve("/to-ftp", HttpRoute{.status = 302, .headers = "Location: ftp://127.0.0.1/feed.json\r\n"});
  struct Case {
    std::string url;
    // Only a fragment of the message, compared with find. Some fragments drop the first letter, so
    // "onnect" matches both "Connect" and "connect".
    std::string errorContains;
  };
  const Case cases[] = {
      {server.url("/missing.json"), "HTTP 404 Not Found"},
      {server.url("/gone"), "HTTP 500"},
      {server.url("/slow"), "Timeout"},
      {server.url("/broken"), "partial"},
      {"http://127.0.0.1:1/nothing-listens-here", "onnect"},
      {"not a url at all", ""},
      {"file:///etc/hostname", "nsupported"},  // local files are not the web
      {"ftp://127.0.0.1/feed.json", "nsupported"},
      {server.url("/to-file"), "rotocol"},  // nor through a redirect
      {server.url("/to-ftp"), "rotocol"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto d = web.downloadText(c.url);
    // Waiting inside the loop runs the cases one after another, so a slow case cannot use up the
    // time of the next one.
    web.waitForDownloads();
    ASSERT_TRUE(d->done());
    EXPECT_FALSE(d->error().empty());
    EXPECT_NE(d->error().find(c.errorContains), std::string::npos) << d->error();
  }
}

TEST_F(WebClientTest, PictureDownloadDecodesPng) {
  server.serve("/red.png", HttpRoute{200, "image/png", ss::testing::readFileBytes(kFixtures + "red.png")});
  // Status and content type both claim a valid picture, so only the decoder can find out that the
  // body is HTML.
  server.serve("/notapicture.png", HttpRoute{200, "image/png", "<html>login page</html>"});
  auto red = web.downloadPicture(server.url("/red.png"));
  auto bad = web.downloadPicture(server.url("/notapicture.png"));
  web.waitForDownloads();
  ASSERT_EQ(red->error(), "");
  // Pixels are four bytes each, so indices 0, 1 and 3 are the red, green and alpha values of the
  // first pixel.
  EXPECT_EQ(red->picture().width, 16);
  EXPECT_EQ(red->picture().height, 8);
  EXPECT_EQ(red->picture().rgba[0], 220);
  EXPECT_EQ(red->picture().rgba[1], 20);
  EXPECT_EQ(red->picture().rgba[3], 255);
  EXPECT_NE(bad->error().find("could not be decoded"), std::string::npos) << bad->error();
  EXPECT_TRUE(bad->picture().empty());
}

TEST(WebClientParallel, AHungDownloadDoesNotHoldUpTheOthers) {
  TestHttpServer server;
  server.serve("/hung.png", HttpRoute{.contentType = "image/png", .hold = true});
  server.serve("/red.png", HttpRoute{200, "image/png", ss::testing::readFileBytes(kFixtures + "red.png")});
  server.serve("/feed.json", HttpRoute{200, "application/json", "{}"});
  CurlWebClient web{ss::web::WebTimeouts{.connectSeconds = 60, .totalSeconds = 60}};
  auto hung = web.downloadPicture(server.url("/hung.png"));
  // Makes sure the hung request has reached the server before the others start; otherwise they
  // might finish first and the test would prove nothing.
  server.waitUntilHolding("/hung.png", 1);
  auto red = web.downloadPicture(server.url("/red.png"));
  auto feed = web.downloadText(server.url("/feed.json"));
  // Waits for single downloads, because waitForDownloads would also wait for the hung picture
  // until its 60-second time-out.
  web.waitFor(*red);
  web.waitFor(*feed);
  EXPECT_EQ(red->error(), "");
  EXPECT_EQ(red->picture().width, 16);
  EXPECT_EQ(feed->text(), "{}");
  // The hung picture is still waiting for its server, which never let go.
  EXPECT_FALSE(hung->done());
  EXPECT_EQ(server.holding("/hung.png"), 1);
}

TEST(WebClientParallel, NoMoreThanTheLimitRunAtOnce) {
  TestHttpServer server;
  server.serve("/held", HttpRoute{.body = "ok", .hold = true});
  // The last argument is the number of downloads that may run at once. With 2 places and 3
  // downloads, exactly one has to queue.
  CurlWebClient web{ss::web::WebTimeouts{.connectSeconds = 60, .totalSeconds = 60}, 2};
  std::vector<ss::web::DownloadHandle> all;
  for (int i = 0; i < 3; ++i) all.push_back(web.downloadText(server.url("/held")));
  server.waitUntilHolding("/held", 2);
  EXPECT_EQ(server.requests("/held"), 2);  // the third waits for a free place
  // The test counts on the release also letting through the third request, which reaches the
  // server only after a place is free. If it were held, waitForDownloads would run into the
  // time-out.
  server.release("/held");
  web.waitForDownloads();
  EXPECT_EQ(server.requests("/held"), 3);
  for (const auto& d : all) EXPECT_EQ(d->text(), "ok") << d->error();
}

TEST(WebClientTimeouts, ADrippingServerHitsTheLowSpeedLimit) {
  TestHttpServer server;
  server.serve("/drip", HttpRoute{.body = std::string(100000, 'x'), .dripSeconds = 0.05});
  // The connect and total limits are a minute, so the rule of 1000 bytes per second over one
  // second is the one that must end this download.
  CurlWebClient web{ss::web::WebTimeouts{
      .connectSeconds = 60, .totalSeconds = 60, .lowSpeedBytesPerSecond = 1000, .lowSpeedSeconds = 1}};
  auto drip = web.downloadText(server.url("/drip"));
  web.waitForDownloads();
  EXPECT_NE(drip->error().find("too slow"), std::string::npos) << drip->error();
  // A body shorter than the 100,000 bytes served shows that the transfer was cut off and did not
  // run to its end.
  EXPECT_LT(drip->bytes().size(), 100000u);
}

TEST_F(WebClientTest, EveryDownloadGetsItsOwnAnswer) {
  // More downloads than run at once, so some wait for a place.
  constexpr int kCount = 3 * CurlWebClient::kDefaultParallelDownloads;
  // Each route answers with its own number, so an answer delivered to the wrong handle shows up as
  // a wrong text.
  for (int i = 0; i < kCount; ++i)
    server.serve("/t" + std::to_string(i), HttpRoute{200, "text/plain", std::to_string(i)});
  std::vector<ss::web::DownloadHandle> all;
  for (int i = 0; i < kCount; ++i) all.push_back(web.downloadText(server.url("/t" + std::to_string(i))));
  web.waitForDownloads();
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)]->text(), std::to_string(i));
}

TEST(WebClientShutdown, EndsWithinItsTimeoutsAndFailsWhatWasQueued) {
  TestHttpServer server;
  server.serve("/slow", HttpRoute{200, "text/plain", "late", 5.0});
  // Declared outside the block so that the handles outlive the client. The closing brace destroys
  // the client, and both handles must still be readable and finished after that.
  ss::web::DownloadHandle first, queued;
  {
    CurlWebClient web{ss::web::WebTimeouts{1.0, 0.3}};
    first = web.downloadText(server.url("/slow"));
    queued = web.downloadText(server.url("/slow"));
  }
  ASSERT_TRUE(first->done());
  ASSERT_TRUE(queued->done());
  EXPECT_FALSE(first->error().empty());
  EXPECT_FALSE(queued->error().empty());
}

TEST(WebClientShutdown, DoesNotWaitForAHungServer) {
  TestHttpServer server;
  server.serve("/hung", HttpRoute{.hold = true});
  server.serve("/hung.png", HttpRoute{.contentType = "image/png", .hold = true});
  // Time-outs far beyond the test: only shutdown itself can end these downloads.
  auto web = std::make_unique<CurlWebClient>(
      ss::web::WebTimeouts{
          .connectSeconds = 600, .totalSeconds = 600, .lowSpeedBytesPerSecond = 1, .lowSpeedSeconds = 600},
      2);
  // The first two downloads fill both places, so the third never reaches the server. That is why
  // the server is expected to hold only one request for /hung, although two downloads ask for it.
  auto text = web->downloadText(server.url("/hung"));
  auto picture = web->downloadPicture(server.url("/hung.png"));
  auto waiting = web->downloadText(server.url("/hung"));  // beyond the two places
  server.waitUntilHolding("/hung", 1);
  server.waitUntilHolding("/hung.png", 1);

  // Only the destruction of the client is timed. The steady clock is used because changes to the
  // system time do not move it.
  const auto before = std::chrono::steady_clock::now();
  web.reset();
  const auto took = std::chrono::steady_clock::now() - before;

  // A download that never started must report the same cancellation as the two that were running.
  for (const auto& d : {text, picture, waiting}) {
    SCOPED_TRACE(d->url());
    ASSERT_TRUE(d->done());
    EXPECT_NE(d->error().find("cancelled"), std::string::npos) << d->error();
  }
  // The server still holds both connections: the client let go without waiting for it.
  EXPECT_EQ(server.holding("/hung"), 1);
  EXPECT_EQ(server.holding("/hung.png"), 1);
  EXPECT_LT(took, std::chrono::seconds(1));
}

TEST(PictureCodec, JpegCacheFileRoundTripsAndFailsCleanly) {
  ss::testing::TempDir dir;
  CurlWebClient web;
  std::string error;
  // The file is read as characters while the decoder takes a vector of bytes, so the lambda copies
  // it over.
  auto green = web.decodePicture(
      [] {
        auto s = ss::testing::readFileBytes(kFixtures + "green.png");
        return std::vector<std::uint8_t>(s.begin(), s.end());
      }(),
      error);
  ASSERT_EQ(error, "");
  const auto file = dir.path() / "icon.jpg";
  ASSERT_TRUE(web.writeJpeg(green, file, 75, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "icon.jpg.part"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "icon.jpg");  // no temporary file left beside it
  auto bytes = ss::testing::readFileBytes(file.string());
  // Stops the test before the two index accesses below if the file is too short.
  ASSERT_GE(bytes.size(), 2u);
  // char may be signed, in which case 0xFF would read as -1 and the comparison would fail without
  // the cast.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);  // JPEG start-of-image marker
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  auto back = web.decodePicture(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
  ASSERT_EQ(back.width, 12);
  // JPEG is lossy, so the green value may come back as anything from 192 to 208.
  EXPECT_NEAR(back.rgba[1], 200, 8);

  // The writer does not create missing folders; it returns false and fills in the error text.
  EXPECT_FALSE(web.writeJpeg(green, dir.path() / "no-such-folder" / "x.jpg", 75, error));
  EXPECT_FALSE(error.empty());
  // A picture without pixels is refused before a file appears. The error text still holds the
  // previous failure here, so only the result and the missing file are checked.
  EXPECT_FALSE(web.writeJpeg(ss::web::Picture{}, dir.path() / "empty.jpg", 75, error));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "empty.jpg"));
  EXPECT_TRUE(web.decodePicture({}, error).empty());
}

TEST(Reachability, CanBeFixedForTests) {
  CurlWebClient web;
  // The value set here must win over the real state of the machine's network, so both answers are
  // tried.
  web.setReachable(false);
  EXPECT_FALSE(web.networkReachable());
  web.setReachable(true);
  EXPECT_TRUE(web.networkReachable());
}

}  // namespace
