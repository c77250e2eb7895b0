// The settings file against hand-made and hostile input: every value is range-checked
// before it is used, and every refusal names the file and the key (or the line).

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/TempDir.h"

namespace {

// Builds the oversized and deeply nested inputs below. A count of zero or less gives an empty
// string.
std::string repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// One refused input: `text` becomes the whole settings file, and `name` only labels a failure
// through SCOPED_TRACE.
struct SettingsCase {
  const char* name;
  std::string text;
  // Each fragment is searched for separately, so their order here doesn't matter. A leading ":1:"
  // or ":2:" pins the reported line.
  std::vector<std::string> fragments;  // the message holds each, besides the file name
};

// Each case breaks a limit on size, structure, range or characters, and must end in a
// SettingsError. Any other exception type would escape the loop and keep the later cases from
// running.
TEST(SettingsFile, HostileValuesAreRefusedNamingTheFileAndTheKey) {
  // The sizes choose which limit answers. 50,000 parts make about 100,000 bytes, over the 65536
  // cap, while 20,000 make about 40,000, so that file passes the size check and is refused for its
  // parts. The numbers beyond 32 bits would look valid if cut to 32 bits: 4294967456 is 2^32 +
  // 160, which would become the smallest allowed width, and -4294967000 would become a height of
  // 296.
  const SettingsCase cases[] = {
      {"a table header of 50,000 dotted parts", "[" + repeat("a.", 50000) + "a]\n", {"bigger than 65536 bytes"}},
      {"a table header of 20,000 dotted parts",
       "[" + repeat("a.", 20000) + "a]\n",
       {":1: a key has more than 16 dotted parts"}},
      {"a line of 5,000 characters",
       "[links]\nstore_page_url = \"" + repeat("x", 5000) + "\"\n",
       {":2: the line is longer than 4096"}},
      {"a table header of 1,000 dotted parts",
       "[" + repeat("a.", 1000) + "a]\n",
       {":1: a key has more than 16 dotted parts"}},
      {"a dotted key of 20 parts", "[window]\n" + repeat("a.", 20) + "b = 1\n", {":2: a key has more than"}},
      {"arrays nested 100 deep on one line",
       "[window]\nx = " + repeat("[", 100) + repeat("]", 100) + "\n",
       {":2: values are nested more than 16 deep"}},
      {"arrays nested 100 deep over many lines",
       "[window]\nx = " + repeat("[\n", 100) + repeat("]\n", 100),
       {"values are nested more than 16 deep"}},
      {"inline tables nested 100 deep",
       "[window]\nx = " + repeat("{a = ", 100) + "1" + repeat("}", 100) + "\n",
       {"values are nested more than 16 deep"}},
      {"a file of 100 KB", "[window]\n" + repeat("# just a comment, repeated\n", 4000), {"bigger than 65536 bytes"}},
      {"a width beyond 32 bits",
       "[window]\nwidth = 4294967456\n",
       {"window.width: expected a whole number from 160 to 16384"}},
      {"a negative height beyond 32 bits",
       "[window]\nheight = -4294967000\n",
       {"window.height: expected a whole number from 120"}},
      {"a volume of nan", "[audio]\nmaster_volume = nan\n", {"audio.master_volume: expected a number from 0 to 1"}},
      {"a volume of inf", "[audio]\nmaster_volume = inf\n", {"audio.master_volume: expected a number from 0 to 1"}},
      {"a volume above 1", "[audio]\nmaster_volume = 1.5\n", {"audio.master_volume: expected a number from 0 to 1"}},
      {"a rewarded video of nan seconds",
       "[ads]\nrewarded_video_seconds = nan\n",
       {"ads.rewarded_video_seconds: expected a number from 0"}},
      {"an interstitial closing after inf seconds",
       "[ads]\ninterstitial_close_after_seconds = +inf\n",
       {"ads.interstitial_close_after_seconds: expected a number from 0"}},
      {"a negative duration",
       "[ads]\nrewarded_video_seconds = -1\n",
       {"ads.rewarded_video_seconds: expected a number from 0"}},
      {"a negative interstitial interval",
       "[ads]\ninterstitial_interval_seconds = -90\n",
       {"ads.interstitial_interval_seconds: expected a number from 0"}},
      {"a NUL in a URL",
       "[links]\npromo_feed_url = \"http://127.0.0.1/promo.json\\u0000.evil\"\n",
       {"links.promo_feed_url: the text holds a control character"}},
      {"a line break in an identifier",
       "[push]\napp_id = \"abc\\ndef\"\n",
       {"push.app_id: the text holds a control character"}},
      {"an escape character in the splash video",
       "[splash]\nvideo = \"BRM\\u001b.mp4\"\n",
       {"splash.video: the text holds a control character"}},
  };
  ss::testing::TempDir folder("steelshift-settings");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder / "settings.toml";
    // Truncating matters because all cases reuse one path. The temporary stream closes at the end
    // of this statement, so the bytes are in the file before it is loaded.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    // Fresh for each case, so no value carries over from the one before.
    app::Settings settings;
    try {
      app::loadSettingsFile(file, settings);
      // Reached only when the load returned without throwing. It doesn't end the test, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const app::SettingsError& e) {
      const std::string message = e.what();
      // With a start position of 0, rfind can match only at the very beginning, so this checks
      // that the message starts with the file's path.
      EXPECT_EQ(message.rfind(file.string(), 0), 0u) << message;
      for (const auto& fragment : c.fragments) EXPECT_NE(message.find(fragment), std::string::npos) << message;
      // Keeps a refusal from echoing a huge input, such as the 5,000-character line, back in full.
      EXPECT_LT(message.size(), 400u) << "the message stays readable";
    }
  }
}

// The accepted side of the limits: 16384 and 120 are themselves allowed, and a whole number is
// accepted for the volume. The URL has more than 16 dots and the identifier more than 16 opening
// brackets, so a check that counted them inside quoted text would wrongly refuse this file.
TEST(SettingsFile, ValuesWithinTheirRangesAreRead) {
  ss::testing::TempDir folder("steelshift-settings");
  const auto file = folder / "settings.toml";
  std::ofstream(file)
      << "# a player's own settings\n"
         "[window]\nwidth = 16384\nheight = 120\n"
         "[render]\ngrey_box = true\n"
         "[audio]\nmaster_volume = 0 # silence\n"
         "[ads]\nrewarded_video_seconds = 3600.0\ninterstitial_interval_seconds = 0\n"
         "[links]\npromo_feed_url = '''http://127.0.0.1:9000/a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.json'''\n"
         "[push]\napp_id = \"[[[[[[[[[[[[[[[[[[[[{{{{{{{\"\n";
  app::Settings settings;
  app::loadSettingsFile(file, settings);
  EXPECT_EQ(settings.windowWidth, 16384);
  EXPECT_EQ(settings.windowHeight, 120);
  EXPECT_TRUE(settings.greyBox);
  // Exact comparison works here, since 0 and 3600 have exact float representations.
  EXPECT_EQ(settings.masterVolume, 0.0f);
  EXPECT_EQ(settings.rewardedVideoSeconds, 3600.0f);
  EXPECT_EQ(settings.interstitialIntervalSeconds, 0.0f) << "0 switches the interstitial cap off";
  EXPECT_EQ(settings.promoFeedUrl, "http://127.0.0.1:9000/a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.json");
  EXPECT_EQ(settings.pushAppId, "[[[[[[[[[[[[[[[[[[[[{{{{{{{") << "brackets and dots inside texts are plain text";
}

// Follows the switch from the command line or the settings through to the render system. Either
// source alone must turn it on, and with neither it stays off.
TEST(GreyBoxSwitch, TheOptionOrTheSettingDrawsTheModelsAsGreyBoxes) {
  struct Case {
    const char* what;
    bool option;
    bool setting;
  };
  for (const Case& c :
       {Case{"neither", false, false}, Case{"--grey-box", true, false}, Case{"[render] grey_box", false, true}}) {
    SCOPED_TRACE(c.what);
    // Headless, so this test needs no display check.
    std::vector<std::string> args = {"steelshift", "--headless"};
    if (c.option) args.push_back("--grey-box");
    std::vector<char*> argv;
    // The pointers refer to the strings inside `args`, so `args` must not grow after this loop: a
    // reallocation would leave them dangling.
    for (std::string& a : args) argv.push_back(a.data());
    app::Options options;
    // An empty result means parsing succeeded and the program should go on to start.
    ASSERT_FALSE(app::parseOptions(static_cast<int>(argv.size()), argv.data(), options).has_value());
    EXPECT_EQ(options.greyBox, c.option);
    // Declared before `program`, so it is destroyed after it and the folder outlives the program
    // using it.
    ss::testing::TempDir data("steelshift-grey-box");
    options.dataDir = data.path().string();
    app::Settings settings;
    settings.greyBox = c.setting;
    app::Program program(options, settings);
    auto* render = program.world().system<ss::RenderSystem>();
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->greyBox(), c.option || c.setting);
  }
}

}  // namespace
