// Sharing through the recording social network, the screenshot share through the
// recording share bridge, and the push start-up through the recording push service.

#include <gtest/gtest.h>

#include <fstream>

#include "game/promo/FacebookScript.h"
#include "game/promo/NativeShareScript.h"
#include "game/GameTypes.h"
#include "game/promo/TidecallStart.h"
#include "game/state/Keys.h"
#include "platform/core/SceneManager.h"
#include "game/state/GameLinks.h"
#include "platform/services/PromoSettings.h"
#include "platform/services/PushService.h"
#include "platform/services/ShareBridge.h"
#include "platform/services/SocialNetwork.h"
#include "platform/services/UrlOpener.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TempDir.h"

namespace {

// The services record calls instead of reaching a network, and the tests play the other side by
// invoking the stored callbacks by hand. Statics are reset before and after each test because
// FacebookScript::instance would otherwise carry over.
class SharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAllStatics();
    auto social = std::make_unique<ss::RecordingSocialNetwork>();
    // The plain pointer is taken before the move, which empties the unique_ptr. The world owns the
    // service from then on, so the pointer is good for as long as the world keeps that service.
    social_ = social.get();
    g.world().ownService<ss::SocialNetwork>(std::move(social));
    auto settings = std::make_unique<ss::PromoSettings>();
    settings->pushAppId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    g.world().ownService(std::move(settings));
    auto links = std::make_unique<ss::GameLinks>();
    links->storePageUrl = "https://store.example/steelshift";
    g.world().ownService(std::move(links));
    // A scene has to be active first, so that the reward's reload can be seen as one more load of
    // the same name.
    g.world().scenes().loadNow("SplashScreen");
  }
  void TearDown() override { resetAllStatics(); }

  FacebookScript& addFacebook(const std::string& name = "Facebook") {
    return *g.world().createObject(name)->addComponent<FacebookScript>();
  }

  ss::testing::GameWorld g{ss::testing::LevelFixture{}};
  ss::RecordingSocialNetwork* social_ = nullptr;
};

TEST_F(SharingTest, StartUpInitialisesOrActivatesTheSdk) {
  addFacebook();
  g.step(0.02f);
  ASSERT_EQ(social_->calls, std::vector<std::string>{"init"});
  // Completion is reported while initialized is still false, which must give only a log line. The
  // list checked below holds a single activateApp, so this first report added none.
  social_->initComplete();  // the SDK reports it did not come up
  EXPECT_TRUE(g.log().contains("Couldn't Initialize"));
  social_->initialized = true;
  social_->initComplete();
  EXPECT_EQ(social_->calls, (std::vector<std::string>{"init", "activateApp"}));

  // The argument tells whether the game is visible: false stops time at scale 0 and true sets it
  // back to 1.
  social_->hideGame(false);
  EXPECT_EQ(g.world().time().timeScale, 0.0f);
  social_->hideGame(true);
  EXPECT_EQ(g.world().time().timeScale, 1.0f);
}

TEST_F(SharingTest, AnInitialisedSdkIsOnlyActivatedAndASecondScriptRemovesItself) {
  // Set before the script exists, so start-up finds the SDK ready and goes straight to activateApp
  // without an init call.
  social_->initialized = true;
  FacebookScript& first = addFacebook();
  addFacebook("Facebook2");
  g.step(0.02f);
  EXPECT_EQ(FacebookScript::instance.get(), &first);
  // The second script takes its whole object with it, and the single activateApp below shows that
  // it did not touch the SDK before leaving.
  EXPECT_EQ(g.find("Facebook2"), nullptr);
  EXPECT_EQ(social_->calls, std::vector<std::string>{"activateApp"});
  g.world().scenes().loadNow("main");
  EXPECT_EQ(FacebookScript::instance.get(), &first);  // kept across loads
}

TEST_F(SharingTest, ShareResultsRewardOnlyAPlainSuccess) {
  struct Case {
    const char* name;
    ss::ShareResult result;
    bool rewarded;
    const char* logged;
  };
  // In each result the second field is the post id, the third the error and the fourth the cancel
  // mark. The reward needs the first two empty and the last false, so even a result with a post id
  // earns nothing.
  const Case cases[] = {
      {"success", {"{}", "", "", false}, true, "ShareLink success! else "},
      {"post id", {"{}", "1234_99", "", false}, false, "Error 1234_99"},
      {"cancelled", {"{}", "", "", true}, false, "ShareLink Error: "},
      {"failed", {"{}", "", "network down", false}, false, "ShareLink Error: network down"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Progress, time scale and events are set anew for each case, because the rewarded case runs
    // first and leaves 6, 30 and a running clock behind.
    g.prefs().setInt(keys::MissionOpen, 2);
    g.prefs().setInt(keys::LevelOpen, 7);
    g.world().setTimeScale(0.0f);
    g.analytics().events.clear();
    const int loads = g.world().scenes().loadCount();
    FacebookScript::FacebookShare(g.world(), "https://store.example/steelshift");
    ASSERT_TRUE(social_->shareResult);
    EXPECT_EQ(social_->shared.back().contentUrl, "https://store.example/steelshift");
    EXPECT_EQ(social_->shared.back().title, "");
    // The outcome arrives through the callback kept by the recording network. Until it is called,
    // the share has been asked for but not decided.
    social_->shareResult(c.result);
    g.step(0.02f);
    EXPECT_TRUE(g.log().contains(c.logged));
    EXPECT_TRUE(g.log().contains(std::string("Result Cancel: ") + (c.result.cancelled ? "True" : "False")));
    // The reward opens the last mission and the last level: 6 missions of 5 levels make 30.
    // Without it the stored 2 and 7 must stay untouched.
    EXPECT_EQ(g.prefs().getInt(keys::MissionOpen), c.rewarded ? 6 : 2);
    EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), c.rewarded ? 30 : 7);
    EXPECT_EQ(g.analytics().events, std::vector<std::string>{c.rewarded ? "FacebookSharing:Reward:UnlockAllLevels"
                                                                        : "FacebookSharing:Reward:fail"});
    // Success loads exactly one scene, and the active name is still SplashScreen, so it is a
    // reload of the current scene. The reload goes with time running again, while the other cases
    // stay paused at 0.
    EXPECT_EQ(g.world().scenes().loadCount(), loads + (c.rewarded ? 1 : 0));
    EXPECT_EQ(g.world().scenes().activeSceneName(), "SplashScreen");
    EXPECT_EQ(g.world().time().timeScale, c.rewarded ? 1.0f : 0.0f);
  }
}

TEST_F(SharingTest, TheShareButtonSharesTheStorePageThroughTheWebDialog) {
  auto* share = g.world().createObject("SharePanel")->addComponent<NativeShareScript>();
  share->ShareBtnPress();
  // The order is part of the check: the web dialog has to be chosen before the link is shared. No
  // FacebookScript object stands in this scene, so the button works without one.
  EXPECT_EQ(social_->calls, (std::vector<std::string>{"useWebShareDialog", "shareLink"}));
  EXPECT_EQ(social_->shared.at(0).contentUrl, "https://store.example/steelshift");
}

TEST_F(SharingTest, LogInRequestsAndDemoButtons) {
  auto* demo = g.world().createObject("Demo")->addComponent<FacebookDemo>();
  demo->OnLoginButtonClicked();
  EXPECT_EQ(social_->logInPermissions, (std::vector<std::string>{"public_profile", "email", "user_friends"}));
  demo->OnRequestButtonClicked("Play with me");
  EXPECT_EQ(social_->requestMessages, std::vector<std::string>{"Play with me"});
  // The first field is the error and the second the cancel mark. A cancelled request is logged as
  // an error with nothing after the colon, since no error text came with it.
  social_->requestResult(ss::AppRequestResult{"", true});
  EXPECT_TRUE(g.log().contains("AppRequest Error: "));
  social_->requestResult(ss::AppRequestResult{"", false});
  EXPECT_TRUE(g.log().contains("`app request success"));
  FacebookScript::FacebookLogOut(g.world());
  EXPECT_EQ(social_->calls.back(), "logOut");
}

class ScreenshotShareTest : public SharingTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it resets the statics and installs the other services,
    // and the bridge must be in the world before the tests use the script.
    SharingTest::SetUp();
    auto bridge = std::make_unique<ss::RecordingShareBridge>();
    bridge_ = bridge.get();
    g.world().ownService<ss::ShareBridge>(std::move(bridge));
    panel_ = g.world().createObject("SharePanel");
    share_ = panel_->addComponent<NativeShareScript>();
    // The panel to hide is the same object that carries the script, so hiding it also switches off
    // the script's own object.
    share_->CanvasShareObj = panel_;
  }
  ss::RecordingShareBridge* bridge_ = nullptr;
  ss::GameObject* panel_ = nullptr;
  NativeShareScript* share_ = nullptr;
};

TEST_F(ScreenshotShareTest, CapturesSharesAndHidesThePanelWhenThePlayerComesBack) {
  g.world().setTimeScale(0.0f);  // real-time waits go on while the game is paused
  share_->ShareScreenshot();
  // After 0.1 seconds the picture has been requested but nothing is shared yet. The intent is
  // there by 0.4 seconds, since the share waits in between for the capture.
  g.step(0.1f);
  ASSERT_EQ(bridge_->captures.size(), 1u);
  EXPECT_EQ(bridge_->captures[0], g.world().dataDir() / "screenshot.png");
  EXPECT_EQ(bridge_->captureSuperSize, 2);
  EXPECT_TRUE(bridge_->intents.empty());
  g.step(0.1f, 3);
  ASSERT_EQ(bridge_->intents.size(), 1u);
  const ss::ShareIntent& intent = bridge_->intents[0];
  EXPECT_EQ(intent.action, "android.intent.action.SEND");
  EXPECT_EQ(intent.streamUri, "file://" + (g.world().dataDir() / "screenshot.png").string());
  EXPECT_EQ(intent.text, "Can you beat my score?");
  EXPECT_EQ(intent.mimeType, "image/jpeg");
  EXPECT_EQ(intent.chooserTitle, "Share your new score");
  share_->OnApplicationFocus(false);  // the share sheet covers the game
  // Three seconds without focus must not hide the panel. It goes away only after focus returns and
  // a frame has run.
  g.step(0.5f, 6);
  EXPECT_TRUE(panel_->activeSelf());
  share_->OnApplicationFocus(true);
  g.step(0.02f);
  EXPECT_FALSE(panel_->activeSelf());
}

TEST_F(ScreenshotShareTest, InTheEditorNoShareSheetOpens) {
  bridge_->editor = true;
  share_->ShareScreenshot();
  // One second is well past the wait that precedes an intent on a device. The capture still
  // happens, and the panel closes here without any focus event.
  g.step(0.2f, 5);
  EXPECT_EQ(bridge_->captures.size(), 1u);
  EXPECT_TRUE(bridge_->intents.empty());
  EXPECT_FALSE(panel_->activeSelf());
}

TEST_F(SharingTest, PushStartsWithTheAppIdAndRecordsOpenedNotifications) {
  auto push = std::make_unique<ss::RecordingPushService>();
  ss::RecordingPushService* recorder = push.get();
  g.world().ownService<ss::PushService>(std::move(push));
  g.world().createObject("Push")->addComponent<TidecallStart>();
  g.step(0.02f);
  // The exact order is checked: the opened handler is registered between startInit and endInit,
  // and the display mode is set last.
  EXPECT_EQ(recorder->calls,
            (std::vector<std::string>{"startInit", "setNotificationOpenedHandler", "endInit", "setInFocusDisplaying"}));
  EXPECT_EQ(recorder->appId, "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(recorder->senderProjectNumber, "");
  EXPECT_EQ(recorder->inFocus, ss::PushInFocusDisplay::Notification);
  EXPECT_TRUE(g.log().contains("Push notifications initialised"));
  g.step(0.02f, 3);
  EXPECT_EQ(recorder->calls.size(), 4u);  // nothing on later frames
  recorder->openNotification(R"({"title": "New level"})");
  // A notification without a payload counts as opened just like one with a payload, hence two
  // events.
  recorder->openNotification();
  EXPECT_EQ(g.analytics().count("TidecallNotification:Opened"), 2);
}

TEST(DesktopServices, SharingOpensTheSharePageAndPushWritesItsLog) {
  ss::RecordingUrlOpener opener;
  ss::DesktopSocialNetwork social(opener);
  // Starts with values a good share must not report, so the checks below fail if the callback is
  // never called or leaves a field alone.
  ss::ShareResult got{"unset", "unset", "unset", true};
  social.shareLink(ss::ShareLink{"https://store.example/a b?x=1&y=2", "", "", ""},
                   [&](const ss::ShareResult& r) { got = r; });
  ASSERT_EQ(opener.opened.size(), 1u);
  // The whole address is percent-encoded into the u parameter. A bare & would end that parameter,
  // and y=2 would be read as belonging to the share page.
  EXPECT_EQ(opener.opened[0],
            "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fstore.example%2Fa%20b%3Fx%3D1%26y%3D2");
  EXPECT_EQ(got.error, "");
  EXPECT_EQ(got.postId, "");
  EXPECT_FALSE(got.cancelled);

  opener.answer = false;  // the browser could not be reached: the share is no success
  social.shareLink(ss::ShareLink{"https://store.example/a", "", "", ""}, [&](const ss::ShareResult& r) { got = r; });
  EXPECT_FALSE(got.error.empty());
  EXPECT_FALSE(got.cancelled);

  ss::testing::TempDir dir;
  ss::LogFilePushService push(dir.path() / "push.log");
  push.startInit("0f8fad5b-d9cb-469f-a165-70867728950e", "");
  push.endInit();
  // Read while the push service is still alive, so the line has to be in the file already and not
  // waiting for its destructor.
  std::ifstream in(dir.path() / "push.log");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "push start 0f8fad5b-d9cb-469f-a165-70867728950e");
}

}  // namespace
