// The selection screens and the level's video offers as the player gets them: the
// shipped scenes run by the program itself, with its desktop services (house ads,
// the UI system routing keys, the desktop opener and share bridge, the log-file
// analytics), headless and stepped frame by frame.

#include <algorithm>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "app/Program.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/promo/FacebookScript.h"
#include "game/promo/HouseAdTitles.h"
#include "game/promo/JSON_D.h"
#include "game/promo/JSON_Interstitials.h"
#include "game/promo/LocalInterstitialCall.h"
#include "game/state/Keys.h"
#include "game/GameTypes.h"
#include "platform/audio/AudioSourceComponent.h"
#include "platform/audio/SilentAudio.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/services/HouseAdOverlay.h"
#include "platform/services/UrlOpener.h"
#include "platform/services/DesktopShareBridge.h"
#include "platform/services/DesktopShareOverlay.h"
#include "platform/services/SocialNetwork.h"
#include "platform/ui/UiComponents.h"
#include "tests/support/TempDir.h"

#include <SDL.h>

namespace {

using Card = ss::HouseAdMediation::Card;
using ss::input::Key;

// Simulated time advances in fixed steps of a sixtieth of a second, whatever the real speed of the
// machine, so seconds(0.5f) is 30 steps.
constexpr float kFrame = 1.0f / 60.0f;

// Fixture that owns one program at a time, its data folder and its settings. A test changes
// `settings` first, then calls start(), then drives the world through keys, mouse or direct
// clicks, and reads the result from preferences, logs and scene state. Tests that run several
// cases stop the program between them but keep the same data folder, so saved values and logged
// events carry over.
class ShippedGame : public ::testing::Test {
 protected:
  // The tests write process-wide statics such as MissionSelection::MissionSelect and
  // HealthManager::failcount, so the reset runs on both sides of a test to keep one from leaking
  // into the next.
  ShippedGame() { resetAllStatics(); }
  ~ShippedGame() override { resetAllStatics(); }

  /// Starts the program on `scene` (with `level` for the gameplay scene).
  void start(const std::string& scene, std::optional<int> level = std::nullopt) {
    // Both the options and `settings` are handed over when the program is made, so a test's
    // changes to `settings` belong before this call.
    app::Options o;
    o.headless = true;
    o.dataDir = data.path().string();
    o.scene = scene;
    o.level = level;
    // The new program is built before the assignment destroys an old one. Tests that start again
    // call program.reset() first, so two programs never share the data folder.
    program = std::make_unique<app::Program>(o, settings);
    program->world().log().setEcho(std::getenv("STEELSHIFT_TEST_ECHO") != nullptr);
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // its next line.
    ASSERT_TRUE(program->loadFirstScene());
    frames(5);
  }
  ss::World& world() { return program->world(); }
  // This and the next accessor dereference what the world returns without a check, so they need a
  // program that has been started.
  ss::PreferenceStore& prefs() { return *world().service<ss::PreferenceStore>(); }
  ss::HouseAdMediation& ads() { return *world().service<ss::HouseAdMediation>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Waiting before every step keeps the outcome independent of how fast the disk is: a read
      // under way is finished before the frame runs, not some frames later.
      world().scenes().waitForBackgroundReads();
      world().step(kFrame);
    }
  }
  // Adding 0.5 rounds to the nearest frame. 0.4 seconds is 24 frames, and a quotient that comes
  // out as 23.9999 would otherwise be cut to 23.
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
  /// A key pressed in one frame and released in the next, through the input system.
  void tapKey(Key key) {
    auto* input = world().system<ss::InputSystem>();
    // The change is queued and a frame is run before the release is queued, so there is one step
    // in which the key is down. The key is captured by value because the lambda outlives this
    // statement.
    input->queue([key](ss::input::InputState& s) { s.pressKey(key); });
    frames(1);
    input->queue([key](ss::input::InputState& s) { s.releaseKey(key); });
    frames(1);
  }
  /// A mouse press at `at` (window pixels) in one frame and its release in the next.
  void mouseClickAt(glm::vec2 at) {
    auto* input = world().system<ss::InputSystem>();
    // The pointer moves before it goes down, so the press lands at `at` and not where the pointer
    // was left by an earlier click.
    input->queue([at](ss::input::InputState& s) {
      s.movePointer(at);
      s.pointerDown();
    });
    frames(1);
    input->queue([](ss::input::InputState& s) { s.pointerUp(); });
    frames(1);
  }
  /// The same on the middle of the UI object at `path`.
  void mouseClickOn(const std::string& path) {
    // The rectangle holds x, y, width and height in that order. For {100, 200, 80, 40} the click
    // goes to (140, 220). The object must exist and have a RectTransform, as neither is checked
    // here.
    const glm::vec4 r = world().findByPath(path)->getComponent<ss::RectTransform>()->screenRect;
    mouseClickAt({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
  }
  // Calls the button's Click() directly, past the input system. Whether the pointer could reach
  // the button is therefore not tested; mouseClickOn() is the one to use for that.
  void click(const std::string& path) {
    ss::GameObject* o = world().findByPath(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_NE(o->getComponent<ss::Button>(), nullptr) << path;
    o->getComponent<ss::Button>()->Click();
  }
  // A path that finds nothing counts as not visible, so EXPECT_FALSE(visible(...)) also passes
  // when the object does not exist or the path is misspelt.
  bool visible(const std::string& path) {
    ss::GameObject* o = world().findByPath(path);
    return o && o->activeInHierarchy();
  }
  /// Times the design event `event` was written to the analytics log.
  int designEvents(const std::string& event) {
    // The log lies in the data folder and keeps growing across the programs of one test, which is
    // why callers often subtract an earlier count. A log that cannot be opened counts as zero
    // events.
    std::ifstream in(data.path() / "analytics.log");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      // Only what follows the first tab is compared, and it must match in full: a longer event
      // that merely begins with `event` is not counted, nor is a line without a tab.
      const auto tab = line.find('\t');
      n += tab != std::string::npos && line.substr(tab + 1) == event;
    }
    return n;
  }
  int clicks() {
    // Only the silent backend keeps a list of the one-shots played. With any other backend the
    // cast gives null and the count is 0.
    auto* audio = dynamic_cast<ss::audio::SilentAudio*>(world().service<ss::audio::AudioSystem>());
    int n = 0;
    if (audio)
      for (const auto& played : audio->oneShotsPlayed()) n += played == "click";
    return n;
  }

  /// Makes the desktop opener a script that notes what it was handed and exits with
  /// `status` (the machine has no browser or picture viewer to hand things to).
  void openerExits(int status) {
    const auto script = tools.path() / "opener";
    // The stream is a temporary, so the script is written out and closed by the end of this
    // statement, before it is made executable and run. The script appends with >>, so each call
    // adds one line and earlier ones stay until a test removes the file.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened().string() << "'\nexit " << status
                          << "\n";
    ::chmod(script.c_str(), 0755);
    // Takes effect for programs started after this call, so it comes before start().
    settings.opener = script.string();
  }
  std::filesystem::path opened() const { return tools.path() / "opened.txt"; }
  // An opener that was never run leaves no file, and the result is then an empty list rather than
  // an error.
  std::vector<std::string> openedLines() const {
    std::ifstream in(opened());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  /// Forgets the saved progress of an earlier run in this test (the program must be stopped).
  void freshProgress() {
    // The -wal and -shm files are SQLite's companions to the database. Committed changes may still
    // sit in the -wal file, so all three go together. Removing a file that does not exist is not
    // an error.
    for (const char* f : {"progress.db", "progress.db-wal", "progress.db-shm"})
      std::filesystem::remove(data.path() / f);
  }
  /// Lets the opener programs started so far finish, then runs the frames that read them.
  void openersDone() {
    // This waits in real time for the opener processes to end. The frames come afterwards because
    // the program can act on an exit status only in a step that runs once it is there.
    world().service<ss::DesktopUrlOpener>()->waitForOpeners();
    frames(2);
  }

  // One folder for the whole test: preferences, analytics log and screenshot outlive a
  // program.reset() and are seen by the next program.
  ss::testing::TempDir data;
  // Kept apart from `data`, so the opener script and its record do not mix with the files the game
  // writes.
  ss::testing::TempDir tools;
  app::Settings settings;
  // Declared last and so destroyed first, while the folders and settings it was started with still
  // exist.
  std::unique_ptr<app::Program> program;
};

// --- the gun shop ---

TEST_F(ShippedGame, AClickOnTheGunShopsBuyButtonBuysOnceAndClicksOnce) {
  // The click reached both the 3D buy button (by the ray from the camera) and the
  // see-through button laid over it for the keyboard and the gamepad: it took the price twice.
  start("gunSelection");
  // Enough for two purchases at 100 each, so a double charge would show: one purchase leaves 150,
  // two would leave 50.
  prefs().setInt(keys::CashPref, 250);
  frames(2);
  const auto chimes = [&] {
    auto* audio = dynamic_cast<ss::audio::SilentAudio*>(world().service<ss::audio::AudioSystem>());
    return static_cast<int>(std::count(audio->oneShotsPlayed().begin(), audio->oneShotsPlayed().end(), "purchase"));
  };
  // The 3D button must be showing, so that both targets lie under the click and the test really
  // covers the case of two receivers.
  ASSERT_TRUE(visible("Rack/Gun4Buy"));
  mouseClickOn("Canvas/Picks/Buy4");
  frames(1);
  EXPECT_EQ(prefs().getInt(keys::Gun4), 1);
  EXPECT_EQ(prefs().getInt(keys::CashPref), 150) << "gun 4 costs 100";
  EXPECT_EQ(chimes(), 1);
  EXPECT_EQ(clicks(), 1) << "one click for one tap";
  mouseClickOn("Canvas/Picks/Pick4");
  frames(1);
  // Guns are stored counting from zero: Pick4 saves 3.
  EXPECT_EQ(prefs().getInt(keys::TankSelected), 3) << "the bought gun is taken";
  // The count runs from the program's start: one click for buying and one for picking.
  EXPECT_EQ(clicks(), 2);
  EXPECT_TRUE(visible("Canvas/Loading"));
}

// The counterpart of the purchase above: with 50 in cash, pressing a locked gun gives the click
// sound but neither selects it nor starts loading, so TankSelected still reads 0.
TEST_F(ShippedGame, AClickOnAGunStillToBeBoughtOnlyClicks) {
  start("gunSelection");
  prefs().setInt(keys::CashPref, 50);
  frames(2);
  mouseClickOn("Canvas/Picks/Pick5");
  frames(1);
  EXPECT_EQ(clicks(), 1);
  EXPECT_FALSE(visible("Canvas/Loading"));
  EXPECT_EQ(prefs().getInt(keys::TankSelected), 0);
}

// --- rewarded videos on the selection screens ---

TEST_F(ShippedGame, OneRewardedVideoOpensExactlyOneMissionOrLevel) {
  // Each screen runs with and without a video to show. Both ways must end in one more open entry
  // and one completed event; they differ in when the reward comes and in which card is on screen.
  const struct {
    const char* scene;
    const char* key;
    bool videoAvailable;
    const char* completedEvent;
  } cases[] = {
      {"missionSelection", keys::MissionOpen, true,
       "RewardedVideo:MissionSelectionScreen:unlock_missions:VideoCompleted"},
      {"levelSelection", keys::LevelOpen, true, "RewardedVideo:LevelSelectionScreen:unlock_levels:VideoCompleted"},
      {"missionSelection", keys::MissionOpen, false,
       "RewardedVideo:MissionSelectionScreen:unlock_missions:VideoCompleted"},
      {"levelSelection", keys::LevelOpen, false, "RewardedVideo:LevelSelectionScreen:unlock_levels:VideoCompleted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.videoAvailable ? ", video" : ", no video"));
    resetAllStatics();
    // Set after the reset, which could otherwise undo it, and before start(), so the scene loads
    // with a mission chosen.
    MissionSelection::MissionSelect = 1;
    settings.rewardedVideoAvailable = c.videoAvailable;
    start(c.scene);
    // Written anew in each case because the data folder is shared: the first missionSelection run
    // leaves 3 behind, and the second must again start from 2.
    prefs().setInt(c.key, 2);
    // The cases without a video log the same event names as those with one, and the log still
    // holds the earlier lines, so only the growth is checked.
    const int completedBefore = designEvents(c.completedEvent);
    tapKey(Key::V);  // the WATCH VIDEO button's key, routed by the UI system
    if (c.videoAvailable) {
      EXPECT_EQ(ads().state().card, Card::RewardedVideo);
      EXPECT_EQ(prefs().getInt(c.key), 2) << "the reward waits for the end of the video";
    } else {
      EXPECT_EQ(ads().state().card, Card::Interstitial);
      EXPECT_EQ(prefs().getInt(c.key), 3) << "without a video the reward comes at once";
    }
    // Runs two seconds past the video's end, time for a second reward to show up if one were
    // given. The video card closes by itself, while the interstitial stays because nothing here
    // asks it to close.
    seconds(settings.rewardedVideoSeconds + 2.0f);
    EXPECT_EQ(ads().state().card, c.videoAvailable ? Card::None : Card::Interstitial);
    EXPECT_EQ(prefs().getInt(c.key), 3) << "one video, one reward";
    EXPECT_EQ(designEvents(c.completedEvent) - completedBefore, 1);
    program.reset();
  }
}

// --- the level's video offers ---

class ShippedLevel : public ShippedGame {
 protected:
  // Valid only while a scene with a GameSetup object is loaded, as after play().
  GameSetup& setup() { return *world().findObjectOfType<GameSetup>(); }
  /// Level 1 in play.
  void play() {
    // The level opens on its mission statement, and the Play button there has to be pressed before
    // the tests can treat the level as running.
    start("levels", 1);
    click("Canvas/MissionStatement/Play");
    frames(2);
  }
};

TEST_F(ShippedLevel, OneContinueTapRestartsTheLevelAtMostOnce) {
  for (const bool videoAvailable : {true, false}) {
    SCOPED_TRACE(videoAvailable ? "video" : "no video");
    resetAllStatics();
    settings.rewardedVideoAvailable = videoAvailable;
    play();
    setup().GameOver(0.0f);
    frames(3);
    ASSERT_TRUE(visible("Canvas/GameOverDialog"));
    ASSERT_EQ(ads().state().card, Card::Interstitial) << "the failure shows an interstitial";
    // The interstitial accepts a close request only after this time, so the wait comes before
    // requestClose(), which must then return true.
    seconds(settings.interstitialCloseAfterSeconds);
    ASSERT_TRUE(ads().requestClose());
    frames(2);

    // Both baselines are taken after the failure and its interstitial are over, so what is counted
    // below comes from the continue tap alone.
    const int loads = world().scenes().loadCount();
    const int continuesBefore = designEvents("RewardedVideo:LevelFailRewardedVido:VideoComplete");
    click("Canvas/GameOverDialog/Video");
    frames(1);
    EXPECT_EQ(world().scenes().loadCount(), loads + (videoAvailable ? 0 : 1))
        << "with a video the restart waits for it; without one it comes at once";
    // Three seconds beyond the video leave room for a second restart to happen and be counted.
    // Without a video the restart has already taken place, and the count must simply stay where it
    // is.
    seconds(settings.rewardedVideoSeconds + 3.0f);
    EXPECT_EQ(world().scenes().loadCount(), loads + 1) << "one tap, one restart";
    EXPECT_EQ(designEvents("RewardedVideo:LevelFailRewardedVido:VideoComplete") - continuesBefore, 1);
    EXPECT_EQ(world().scenes().activeSceneName(), "levels");
    EXPECT_EQ(LevelSelection::LevelSelect, 1) << "the continue replays the same level";
    program.reset();
  }
}

TEST_F(ShippedLevel, OneNextLevelVideoMovesOnExactlyOneLevel) {
  play();
  // Puts the game straight into the state of three failures instead of losing the level three
  // times. The count must be back at 0 once the video has moved the player on.
  HealthManager::failcount = 3;
  setup().next_level_rewardedVideo();
  frames(1);
  ASSERT_TRUE(visible("Canvas/NextLevelPanel"));
  const int loads = world().scenes().loadCount();
  click("Canvas/NextLevelPanel/Video");
  frames(1);
  EXPECT_EQ(ads().state().card, Card::RewardedVideo);
  // Opening the video must not load anything yet; the single load comes after it ends, together
  // with LevelSelect and LevelOpen going to 2.
  EXPECT_EQ(world().scenes().loadCount(), loads);
  seconds(settings.rewardedVideoSeconds + 3.0f);
  EXPECT_EQ(LevelSelection::LevelSelect, 2);
  EXPECT_EQ(world().scenes().loadCount(), loads + 1);
  EXPECT_EQ(prefs().getInt(keys::LevelOpen), 2);
  EXPECT_EQ(designEvents("RewardedVideo:NextLevelVideo:VideoComplete"), 1);
  EXPECT_EQ(HealthManager::failcount, 0);
}

// --- the back key ---

// --- music and sounds ---

/// Every audio source on a live object that has the clip `clip` and is playing.
std::vector<ss::AudioSource*> playing(ss::World& world, const std::string& clip) {
  std::vector<ss::AudioSource*> found;
  for (const auto& object : world.objects()) {
    auto* source = object->getComponent<ss::AudioSource>();
    // A source matches by its clip name or by the name of the clip it holds, as either may be the
    // one that is set. Sources on inactive objects are left out even if they report that they are
    // playing. The pointers returned are valid only as long as their objects live.
    if (source && object->activeInHierarchy() && source->isPlaying() &&
        (source->clipName == clip || (source->clip() && source->clip()->name == clip))) {
      found.push_back(source);
    }
  }
  return found;
}

TEST_F(ShippedGame, TheMenuMusicPlaysOnAcrossTheMenusAndGivesWayToTheLevelsOwn) {
  start("main");
  ASSERT_EQ(playing(world(), "menuMusic").size(), 1u);
  // The addresses of the component and of its backend source are kept for comparison. A screen
  // that destroyed the music and started it afresh would still have exactly one source playing,
  // but not this same one.
  ss::AudioSource* music = playing(world(), "menuMusic").front();
  const auto* backendSource = music->source.get();
  for (const char* screen : {"robotSelection", "gunSelection", "missionSelection", "levelSelection"}) {
    SCOPED_TRACE(screen);
    world().scenes().loadNow(screen);
    frames(5);
    // The same music goes on: not restarted, not doubled.
    ASSERT_EQ(playing(world(), "menuMusic").size(), 1u);
    EXPECT_EQ(playing(world(), "menuMusic").front(), music);
    EXPECT_EQ(music->source.get(), backendSource);
  }
  // The second half starts from a fresh main menu, so that going straight from there into a level
  // is tested without the selection screens in between.
  program.reset();
  resetAllStatics();
  start("main");
  world().scenes().loadNow("levels");
  frames(5);
  EXPECT_TRUE(playing(world(), "menuMusic").empty());
  EXPECT_EQ(playing(world(), "gamePlay").size(), 1u);
}

TEST_F(ShippedLevel, EveryShotSoundsAsItLeavesTheGun) {
  play();
  auto* input = world().system<ss::InputSystem>();
  input->queue([](ss::input::InputState& s) { s.pressKey(Key::Space); });
  int heard = 0;
  // Space stays down for at most 90 frames, a second and a half. The sources are looked at after
  // each frame because a short sound could start and end between rarer checks, and the loop stops
  // at the first shot heard.
  for (int i = 0; i < 90 && heard == 0; ++i) {
    frames(1);
    heard = static_cast<int>(playing(world(), "shoot").size());
  }
  input->queue([](ss::input::InputState& s) { s.releaseKey(Key::Space); });
  frames(1);
  EXPECT_GE(heard, 1) << "a shot was fired and heard";
}

TEST_F(ShippedGame, EscapeNeverLeavesAShippedScreenOnTheDesktop) {
  // One row per screen. A null `opens` means that no dialog is checked for, and in every row the
  // scene must stay and nothing may be loaded.
  const struct {
    const char* scene;
    std::optional<int> level;
    const char* opens;  // what the back key shows, if anything
    int clicks;         // selection clicks it plays (-1: the screen has its own sound)
  } cases[] = {
      {"consent", {}, nullptr, 0},
      {"main", {}, "Canvas/ExitDialogue", 0},
      {"robotSelection", {}, nullptr, 0},
      {"gunSelection", {}, nullptr, 0},
      {"missionSelection", {}, nullptr, 1},
      {"levelSelection", {}, nullptr, 1},
      {"levels", 1, "Canvas/PauseDialog", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    resetAllStatics();
    MissionSelection::MissionSelect = 1;
    start(c.scene, c.level);
    // Tests whether a level was given, not whether its number is nonzero. Only the gameplay row
    // has one, and its mission statement must be dismissed first.
    if (c.level) {
      click("Canvas/MissionStatement/Play");
      frames(2);
    }
    // Some screens may show an interstitial on arrival. It is closed first, so that Escape is
    // tested on the screen and not on the card over it.
    if (ads().state().card == Card::Interstitial) {
      seconds(settings.interstitialCloseAfterSeconds);
      ads().requestClose();
      frames(2);
    }
    // Taken after the Play click and the closing of the card, so neither counts towards what
    // Escape does.
    const int loads = world().scenes().loadCount();
    const int before = clicks();
    tapKey(Key::Escape);
    // Half a second, so that a scene change that starts a little after the key press is caught
    // too.
    frames(30);
    EXPECT_EQ(world().scenes().activeSceneName(), c.scene);
    EXPECT_EQ(world().scenes().loadCount(), loads);
    if (c.opens) {
      EXPECT_TRUE(visible(c.opens));
    }
    if (c.clicks >= 0) {
      EXPECT_EQ(clicks() - before, c.clicks);
    }
    program.reset();
  }
}

TEST_F(ShippedGame, TheBackButtonsStillLeaveByClickAndGamepad) {
  const struct {
    const char* scene;
    const char* back;
  } cases[] = {
      {"robotSelection", "main"}, {"missionSelection", "gunSelection"}, {"levelSelection", "missionSelection"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    // Every screen is left twice, once by its Back button and once by the gamepad's East button,
    // each time from a fresh program, since leaving replaces the scene.
    for (const bool pad : {false, true}) {
      resetAllStatics();
      MissionSelection::MissionSelect = 1;
      start(c.scene);
      if (pad) {
        auto* input = world().system<ss::InputSystem>();
        input->queue([](ss::input::InputState& s) { s.setGamepadButton(ss::input::GamepadButton::East, true); });
        frames(1);
        input->queue([](ss::input::InputState& s) { s.setGamepadButton(ss::input::GamepadButton::East, false); });
      } else {
        click("Canvas/Back");
      }
      frames(3);
      EXPECT_EQ(world().scenes().activeSceneName(), c.back) << (pad ? "gamepad B" : "click");
      program.reset();
    }
  }
}

// --- sharing ---

TEST_F(ShippedGame, TheStorePageShareOpensEverythingOnlyWhenTheBrowserTookThePage) {
  const struct {
    const char* name;
    int openerStatus;  // -1: no opener program at all
    bool rewarded;
  } cases[] = {{"browser took it", 0, true}, {"opener failed", 3, false}, {"no opener", -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetAllStatics();
    std::filesystem::remove(opened());
    // The first case unlocks everything and saves it in the shared folder. Without this the
    // failing cases would start with 6 missions open and could not show that nothing was unlocked.
    freshProgress();
    // With a status of 0 or more the opener runs and reports it. With -1 the setting names a file
    // that is never created, so the program cannot be started at all.
    if (c.openerStatus >= 0)
      openerExits(c.openerStatus);
    else
      settings.opener = (tools.path() / "no-such-opener").string();
    start("missionSelection");
    // 7 is neither the fully unlocked value nor a likely default, so finding 7 afterwards shows
    // that a failed share left the progress alone.
    prefs().setInt(keys::LevelOpen, 7);
    const int fails = designEvents("FacebookSharing:Reward:fail");
    const int loads = world().scenes().loadCount();
    tapKey(Key::S);  // SHARE: OPEN ALL
    openersDone();
    // The address difference is the case's index, so the expected total is 1, 2, then 3 as the log
    // grows over the runs. It works because `c` is a reference into the array; a copy would break
    // it.
    EXPECT_EQ(designEvents("FacebookSharing:SharingButtonClick"), 1 + (&c - cases));
    if (c.openerStatus >= 0) {
      EXPECT_EQ(openedLines(), std::vector<std::string>{ss::DesktopSocialNetwork::sharePageFor(settings.storePageUrl)});
    }
    EXPECT_EQ(prefs().getInt(keys::MissionOpen), c.rewarded ? 6 : 1);
    EXPECT_EQ(prefs().getInt(keys::LevelOpen), c.rewarded ? 30 : 7);
    EXPECT_EQ(designEvents("FacebookSharing:Reward:fail") - fails, c.rewarded ? 0 : 1);
    EXPECT_EQ(world().scenes().loadCount(), loads + (c.rewarded ? 1 : 0)) << "a share reloads the screen";
    EXPECT_EQ(world().scenes().activeSceneName(), "missionSelection");
    // A rewarded share has reloaded the scene, so the button is looked up again only after the new
    // one has had frames to set itself up.
    frames(2);
    auto* mission6 = world().findByPath("Canvas/Missions/Mission6")->getComponent<ss::Button>();
    EXPECT_EQ(mission6->interactable, c.rewarded);
    EXPECT_EQ(world().service<ss::DesktopShareBridge>()->notice().visible, !c.rewarded)
        << "the player is told when no browser took the page";
    if (!c.rewarded) {
      EXPECT_TRUE(world().log().containsFragment("cannot open \"" +
                                                 ss::DesktopSocialNetwork::sharePageFor(settings.storePageUrl)));
    }
    program.reset();
  }
}

TEST_F(ShippedGame, TheMainMenuShareOpensTheSharePageToo) {
  openerExits(0);
  start("main");
  click("Canvas/Share");
  openersDone();
  EXPECT_EQ(openedLines(), std::vector<std::string>{ss::DesktopSocialNetwork::sharePageFor(settings.storePageUrl)});
  EXPECT_EQ(prefs().getInt(keys::MissionOpen), 6);
  EXPECT_EQ(prefs().getInt(keys::LevelOpen), 30);
  EXPECT_EQ(designEvents("FacebookSharing:Reward:UnlockAllLevels"), 1);
  EXPECT_EQ(world().scenes().activeSceneName(), "main");
}

TEST_F(ShippedGame, AMainMenuLinkNoBrowserTookSaysSoWithItsAddressAndOneTakenSaysNothing) {
  // Without a browser, Rate us, More games, Facebook, YouTube and Privacy seemed to do nothing.
  const struct {
    const char* button;
    const char* page;
    // A pointer to a member, so the table can name a setting without holding its value;
    // settings.*link.url reads the address when it is compared.
    std::string app::Settings::*url;
  } links[] = {{"Canvas/Feedback", "store page", &app::Settings::storePageUrl},
               {"Canvas/MoreApps", "developer page", &app::Settings::developerPageUrl},
               {"Canvas/Facebook", "social-network page", &app::Settings::socialPageUrl},
               {"Canvas/YouTube", "video channel", &app::Settings::videoChannelUrl},
               {"Canvas/Privacy", "privacy policy", &app::Settings::privacyPageUrl}};
  for (const int status : {1, 0}) {
    openerExits(status);
    for (const auto& link : links) {
      SCOPED_TRACE(std::string(link.button) + (status ? ", no browser" : ", a browser"));
      // Each link gets a fresh main menu, so a notice left by the previous link cannot pass for
      // this one's.
      program.reset();
      start("main");
      click(link.button);
      openersDone();
      // The record is never cleared in this test and gains a line per link, so only the last line
      // belongs to the current press.
      ASSERT_EQ(openedLines().back(), settings.*link.url) << "the address was handed over";
      if (status == 0) {
        EXPECT_FALSE(visible("Canvas/LinkNotice"));
        continue;
      }
      ASSERT_TRUE(visible("Canvas/LinkNotice"));
      const std::string message = world().findByPath("Canvas/LinkNotice/Message")->getComponent<ss::Text>()->text;
      EXPECT_EQ(message, "No browser could open the " + std::string(link.page) + ".\n" + settings.*link.url);
      // The two waits bracket the notice's life: still there after 7.5 seconds, gone after 8.5. A
      // change to its duration must stay within those bounds or change this test.
      seconds(7.5f);
      EXPECT_TRUE(visible("Canvas/LinkNotice")) << "long enough to read";
      seconds(1.0f);
      EXPECT_FALSE(visible("Canvas/LinkNotice")) << "and then out of the way";
    }
  }
}

TEST_F(ShippedGame, APromotionIconOrPanelLinkNoBrowserTookSaysSoOverThePanels) {
  // The studio's other games in the icon strip and on the promotional panels open their
  // store pages too: without a browser their presses seemed to do nothing.
  openerExits(1);
  start("main");
  seconds(1.0f);  // the strip and the panels fill from the game's own feeds
  auto* strip = world().findObjectOfType<JSON_D>();
  auto* panels = world().findObjectOfType<JSON_Interstitials>();
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(panels, nullptr);
  ASSERT_FALSE(strip->someClass.empty());
  // The promotional panel's row (the exit panel's entries have buttons of their own).
  const auto row = std::find_if(panels->someAdsClass.begin(), panels->someAdsClass.end(),
                                [](const parseAds& a) { return a.assingedButton.get() != nullptr; });
  ASSERT_NE(row, panels->someAdsClass.end());
  // The links are copied out, but the buttons are plain pointers into the loaded scene, so the
  // table holds only while the main menu stays loaded. The strip is pressed first, while the panel
  // is still closed.
  const struct {
    const char* where;
    std::string link;
    ss::GameObject* button;
  } presses[] = {{"icon strip", strip->someClass.front().link, strip->someClass.front().assingedButton.get()},
                 {"promotional panel", row->link, row->assingedButton.get()}};
  for (const auto& press : presses) {
    SCOPED_TRACE(press.where);
    ASSERT_NE(press.button, nullptr);
    // The notice of the press before must be gone, or the check after this press would be
    // satisfied by the old one.
    ASSERT_FALSE(visible("Canvas/LinkNotice"));
    if (press.button == row->assingedButton.get()) {
      click("Canvas/AdIconPanel/SeeAll");
      frames(2);
      ASSERT_TRUE(press.button->activeInHierarchy()) << "See all shows the panel";
    }
    ASSERT_TRUE(press.button->activeInHierarchy());
    press.button->getComponent<ss::Button>()->Click();
    openersDone();
    ASSERT_EQ(openedLines().back(), press.link) << "the address was handed over";
    ASSERT_TRUE(visible("Canvas/LinkNotice"));
    EXPECT_EQ(world().findByPath("Canvas/LinkNotice/Message")->getComponent<ss::Text>()->text,
              "No browser could open the game's page.\n" + press.link);
    EXPECT_TRUE(world().log().containsFragment("could not open the game's page " + press.link));
    seconds(8.5f);
    EXPECT_FALSE(visible("Canvas/LinkNotice")) << "and then out of the way";
  }
  // The panels cover the whole screen: the notice is drawn after (over) them.
  const auto& layers = world().findByPath("Canvas")->transform().children();
  const auto at = [&layers](const char* name) {
    return std::find_if(layers.begin(), layers.end(),
                        [name](ss::Transform* t) { return t->gameObject().name() == name; });
  };
  // Both are positions in the canvas's list of children, so greater means later. A name not found
  // would give the end of the list, but LinkNotice has been seen above, and a missing PromoPanels
  // would make the check fail.
  EXPECT_GT(at("LinkNotice"), at("PromoPanels"));
}

TEST_F(ShippedGame, TheHouseInterstitialsCallToActionOpensThePromotedGamesPageOrSaysItDidNot) {
  for (const int status : {1, 0}) {
    SCOPED_TRACE(status ? "no browser" : "a browser");
    openerExits(status);
    program.reset();
    start("main");
    ads().showInterstitial(0);
    frames(2);
    // The overlay works out its own layout from the window size rather than from scene objects, so
    // the click position is asked of it and not looked up by path.
    const glm::vec4 action = ss::HouseAdOverlay::callToActionRect({settings.windowWidth, settings.windowHeight});
    mouseClickAt({action.x + action.z * 0.5f, action.y + action.w * 0.5f});
    openersDone();
    ASSERT_FALSE(openedLines().empty());
    EXPECT_EQ(openedLines().back(), promo::houseAdGames()[0].link);
    EXPECT_EQ(ads().state().card, ss::HouseAdMediation::Card::Interstitial) << "the card stays";
    std::vector<ss::render::OverlayCommand> out;
    // Nothing is drawn in a headless run, so the overlay's drawing commands are collected and
    // searched for the message instead. It must appear when the opener failed and be absent when
    // it succeeded.
    world().system<ss::HouseAdOverlay>()->appendOverlay(world(), {settings.windowWidth, settings.windowHeight}, out);
    bool said = false;
    for (const auto& c : out)
      if (const auto* t = std::get_if<ss::render::OverlayText>(&c))
        said = said || t->text == ss::HouseAdOverlay::kPageNotOpened;
    EXPECT_EQ(said, status != 0);
  }
}

TEST_F(ShippedGame, TheLevelScreensShareGoesThroughItsForwarderToTheSharePage) {
  openerExits(0);
  MissionSelection::MissionSelect = 1;
  start("levelSelection");
  // Both halves of the share must be in the shipped scene: the script that does the sharing and
  // the component on the button that passes the press to it.
  ASSERT_NE(world().findObjectOfType<FacebookDemo>(), nullptr);
  ASSERT_NE(world().findByPath("Canvas/Share")->getComponent<facebooksharing>(), nullptr);
  prefs().setInt(keys::LevelOpen, 2);
  const int loads = world().scenes().loadCount();
  tapKey(Key::S);  // SHARE: OPEN ALL
  openersDone();
  EXPECT_EQ(openedLines(), std::vector<std::string>{ss::DesktopSocialNetwork::sharePageFor(settings.storePageUrl)})
      << "the button's link is the store page";
  EXPECT_EQ(prefs().getInt(keys::MissionOpen), 6);
  EXPECT_EQ(prefs().getInt(keys::LevelOpen), 30);
  EXPECT_EQ(designEvents("FacebookSharing:Reward:UnlockAllLevels"), 1);
  EXPECT_EQ(world().scenes().loadCount(), loads + 1) << "a share reloads the screen";
  EXPECT_EQ(world().scenes().activeSceneName(), "levelSelection");
  frames(2);
  // Level 5 lies beyond the 2 levels set as open above, so a usable button shows that the reloaded
  // screen has picked up the reward.
  EXPECT_TRUE(world().findByPath("Canvas/Levels/Level5")->getComponent<ss::Button>()->interactable);
}

TEST_F(ShippedGame, SeeAllShowsTheMarkedInterstitialPanel) {
  start("main");
  ss::GameObject* marked = world().findByPath("Canvas/PromoPanels/InterstitialPanel");
  ASSERT_NE(marked, nullptr);
  ASSERT_NE(marked->getComponent<OnInterstitialCalled>(), nullptr);
  // The static reference must be set once the scene has run, even though the panel itself is still
  // inactive, as the next check shows.
  EXPECT_EQ(LocalInterstitialCall::InterstAdCanvas.get(), marked) << "the panel See all shows is the marked one";
  EXPECT_FALSE(marked->activeSelf());
}

TEST_F(ShippedGame, AScreenshotShareWithoutADisplaySaysSoAndGoesOn) {
  openerExits(0);
  start("missionSelection");
  tapKey(Key::C);  // SHARE SCREENSHOT
  seconds(0.5f);
  // A reference, not a copy, so the later checks of `visible` read the bridge's current state
  // after more frames have run.
  const auto& notice = world().service<ss::DesktopShareBridge>()->notice();
  EXPECT_TRUE(notice.visible);
  EXPECT_EQ(notice.title, "Screenshot not saved");
  EXPECT_TRUE(openedLines().empty()) << "nothing is handed to the desktop";
  // Half a second has already passed since the key press, so this full duration runs a little
  // beyond the notice's end.
  seconds(ss::DesktopShareBridge::kNoticeSeconds);
  EXPECT_FALSE(notice.visible) << "the notice goes by itself";

  tapKey(Key::C);
  seconds(0.5f);
  ASSERT_TRUE(notice.visible);
  // The second notice is closed by a click in its middle, with the rectangle worked out from the
  // window size.
  const glm::vec4 card = ss::DesktopShareOverlay::noticeRect({settings.windowWidth, settings.windowHeight});
  mouseClickAt({card.x + card.z * 0.5f, card.y + card.w * 0.5f});
  EXPECT_FALSE(notice.visible) << "a click on the notice closes it";
  EXPECT_EQ(world().scenes().activeSceneName(), "missionSelection");
}

/// The PNG's width and height from its header, or (0, 0).
std::pair<int, int> pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach exactly to the end of the height: an 8-byte signature, the first chunk's length
  // and type at 4 bytes each, then width and height. A missing or shorter file fails the read and
  // gives (0, 0).
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores numbers with the highest byte first. The bytes 0, 0, 5, 0 give 5 << 8, which is
  // 1280.
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

TEST_F(ShippedGame, AScreenshotShareHandsThePictureToTheDesktopOrNamesIt) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  for (const int status : {0, 3}) {
    SCOPED_TRACE("opener exits " + std::to_string(status));
    resetAllStatics();
    std::filesystem::remove(opened());
    openerExits(status);
    // Repeats the steps of start() by hand because that helper always runs headless, and here real
    // frames are needed for a picture.
    app::Options o;
    o.headless = false;  // a window on the (virtual) display, so frames are really drawn
    o.dataDir = data.path().string();
    o.scene = "missionSelection";
    program = std::make_unique<app::Program>(o, settings);
    ASSERT_TRUE(program->loadFirstScene());
    frames(3);
    tapKey(Key::C);
    seconds(0.4f);
    const auto picture = data.path() / "screenshot.png";
    EXPECT_EQ(pngSize(picture), std::make_pair(2 * settings.windowWidth, 2 * settings.windowHeight))
        << "captured at twice the screen's size";
    openersDone();
    EXPECT_EQ(openedLines(), std::vector<std::string>{picture.string()});
    const auto& notice = world().service<ss::DesktopShareBridge>()->notice();
    EXPECT_EQ(notice.visible, status != 0) << "a notice only when the desktop did not take the picture";
    if (status != 0) {
      // When the desktop did not take the picture, the player must still be able to find it, so
      // its full path has to be in the notice and on the clipboard.
      EXPECT_NE(notice.body.find(picture.string()), std::string::npos) << notice.body;
      // SDL hands over a string that the caller must release with SDL_free. The null check comes
      // first because a std::string cannot be built from a null pointer.
      char* clip = SDL_GetClipboardText();
      EXPECT_EQ(std::string(clip ? clip : ""), picture.string()) << "the path is on the clipboard";
      SDL_free(clip);
    }
    program.reset();
  }
}

}  // namespace
