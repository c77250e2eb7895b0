// The web client against a real HTTP server on 127.0.0.1: texts, pictures,
// error answers, slow and broken servers, and the JPEG cache writer.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/web/CurlWebClient.h"
#include "tests/platform/web/TestHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using ss::testing::HttpRoute;
using ss::testing::TestHttpServer;
using ss::web::CurlWebClient;

const std::string kFixtures = STEELSHIFT_FIXTURE_DIR "/promo/";

class WebClientTest : public ::testing::Test {
 protected:
  TestHttpServer server;
  CurlWebClient web{ss::web::WebTimeouts{2.0, 0.5}};
};

TEST_F(WebClientTest, TextDownloadDeliversTheBodyOnceDone) {
  server.serve("/feed.json", HttpRoute{200, "application/json", R"({"buttons": []})"});
  auto feed = web.downloadText(server.url("/feed.json"));
  web.waitForDownloads();
  ASSERT_TRUE(feed->done());
  EXPECT_EQ(feed->error(), "");
  EXPECT_EQ(feed->status(), 200);
  EXPECT_EQ(feed->text(), R"({"buttons": []})");
  EXPECT_EQ(server.requests("/feed.json"), 1);
}

TEST_F(WebClientTest, FailedDownloadsFinishWithAnErrorText) {
  server.serve("/slow", HttpRoute{200, "text/plain", "late", 5.0});
  server.serve("/broken", HttpRoute{200, "text/plain", std::string(4000, 'x'), 0.0, true});
  server.serve("/gone", HttpRoute{500, "text/plain", "oops"});
  struct Case {
    std::string url;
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto d = web.downloadText(c.url);
    web.waitForDownloads();
    ASSERT_TRUE(d->done());
    EXPECT_FALSE(d->error().empty());
    EXPECT_NE(d->error().find(c.errorContains), std::string::npos) << d->error();
  }
}

TEST_F(WebClientTest, PictureDownloadDecodesPng) {
  server.serve("/red.png", HttpRoute{200, "image/png", ss::testing::readFileBytes(kFixtures + "red.png")});
  server.serve("/notapicture.png", HttpRoute{200, "image/png", "<html>login page</html>"});
  auto red = web.downloadPicture(server.url("/red.png"));
  auto bad = web.downloadPicture(server.url("/notapicture.png"));
  web.waitForDownloads();
  ASSERT_EQ(red->error(), "");
  EXPECT_EQ(red->picture().width, 16);
  EXPECT_EQ(red->picture().height, 8);
  EXPECT_EQ(red->picture().rgba[0], 220);
  EXPECT_EQ(red->picture().rgba[1], 20);
  EXPECT_EQ(red->picture().rgba[3], 255);
  EXPECT_NE(bad->error().find("could not be decoded"), std::string::npos) << bad->error();
  EXPECT_TRUE(bad->picture().empty());
}

TEST_F(WebClientTest, DownloadsAreServedInTheOrderAskedFor) {
  for (int i = 0; i < 4; ++i) server.serve("/t" + std::to_string(i), HttpRoute{200, "text/plain", std::to_string(i)});
  std::vector<ss::web::DownloadHandle> all;
  for (int i = 0; i < 4; ++i) all.push_back(web.downloadText(server.url("/t" + std::to_string(i))));
  web.waitForDownloads();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)]->text(), std::to_string(i));
}

TEST(WebClientShutdown, EndsWithinItsTimeoutsAndFailsWhatWasQueued) {
  TestHttpServer server;
  server.serve("/slow", HttpRoute{200, "text/plain", "late", 5.0});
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

TEST(PictureCodec, JpegCacheFileRoundTripsAndFailsCleanly) {
  ss::testing::TempDir dir;
  CurlWebClient web;
  std::string error;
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
  auto bytes = ss::testing::readFileBytes(file.string());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);  // JPEG start-of-image marker
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  auto back = web.decodePicture(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
  ASSERT_EQ(back.width, 12);
  EXPECT_NEAR(back.rgba[1], 200, 8);

  EXPECT_FALSE(web.writeJpeg(green, dir.path() / "no-such-folder" / "x.jpg", 75, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(web.writeJpeg(ss::web::Picture{}, dir.path() / "empty.jpg", 75, error));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "empty.jpg"));
  EXPECT_TRUE(web.decodePicture({}, error).empty());
}

TEST(Reachability, CanBeFixedForTests) {
  CurlWebClient web;
  web.setReachable(false);
  EXPECT_FALSE(web.networkReachable());
  web.setReachable(true);
  EXPECT_TRUE(web.networkReachable());
}

}  // namespace
