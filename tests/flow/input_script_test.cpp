// Input scripts: timed inputs replayed through the input queue SDL's events reach. The
// reader names the file and line of every fault; the program runs a script headless and
// windowed, waits on what the screen shows and saves pictures at chosen steps.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "game/level/FightHud.h"
#include "tests/flow/FlowSupport.h"
#include "tests/flow/LevelProgram.h"
#include "tests/support/TempDir.h"

namespace {

using app::InputScript;
using app::InputScriptError;
using Kind = app::InputScriptStep::Kind;

// The fixture directory is a macro that must expand to a string literal, since it is joined to the
// rest of the path by literal concatenation at compile time.
const std::string kFirstRide = STEELSHIFT_FIXTURE_DIR "/scripts/first_ride.txt";
const std::string kScreenshotScripts = STEELSHIFT_FIXTURE_DIR "/../../tools/screenshots";

// Parses a script held in memory. The name passed along stands in for the file name, so a refused
// line is reported as "test.txt:LINE: ...", thrown as an InputScriptError.
InputScript read(const std::string& text) {
  std::istringstream in(text);
  return InputScript::parse(in, "test.txt");
}

// Returns the whole file as text. A file that cannot be opened gives an empty string and no error,
// so a wrong path shows up only in the checks made on the text or on the run that uses it.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(InputScriptReader, ReadsEveryKindOfStepWithItsValues) {
  const InputScript s = read(
      "# a comment line\n"
      "\n"
      "wait frame 12\n"
      "wait shown Canvas/PauseDialog timeout 4.5   # trailing comment\n"
      "key tap Escape\n"
      "mouse click 0.25 0.75\n"
      "touch move 3 1 0\n"
      "pad axis LeftY -0.5\n"
      "pad button Start down\n"
      "click Canvas/Play\n"
      "close ad\n"
      "shot out.png\n");
  // Twelve lines go in, but the comment line and the blank one make no step, so ten remain.
  ASSERT_EQ(s.steps().size(), 10u);
  const auto& st = s.steps();
  EXPECT_EQ(st[0].kind, Kind::WaitFrame);
  EXPECT_EQ(st[0].number, 12.0);
  EXPECT_EQ(st[0].line, 3);
  EXPECT_EQ(st[1].kind, Kind::WaitShown);
  EXPECT_EQ(st[1].name, "Canvas/PauseDialog");
  EXPECT_DOUBLE_EQ(st[1].timeout, 4.5);
  // The step keeps its own words without the trailing comment and the spaces before it; failed
  // runs quote this text back, as the tests of timed-out waits below expect.
  EXPECT_EQ(st[1].text, "wait shown Canvas/PauseDialog timeout 4.5");
  EXPECT_EQ(st[2].kind, Kind::KeyTap);
  EXPECT_EQ(st[2].key, ss::input::Key::Escape);
  EXPECT_EQ(st[3].kind, Kind::MouseClick);
  // Exact comparison is fine here because 0.25 and 0.75 have exact binary values.
  EXPECT_EQ(st[3].position, glm::vec2(0.25f, 0.75f));
  EXPECT_EQ(st[4].kind, Kind::TouchMove);
  EXPECT_EQ(st[4].touchId, 3);
  EXPECT_EQ(st[5].kind, Kind::PadAxis);
  EXPECT_EQ(st[5].axis, ss::input::GamepadAxis::LeftY);
  EXPECT_DOUBLE_EQ(st[5].number, -0.5);
  EXPECT_EQ(st[6].button, ss::input::GamepadButton::Start);
  EXPECT_TRUE(st[6].down);
  EXPECT_EQ(st[7].kind, Kind::ClickObject);
  EXPECT_EQ(st[8].kind, Kind::CloseAd);
  EXPECT_DOUBLE_EQ(st[8].timeout, 30.0) << "the default timeout";
  EXPECT_TRUE(s.takesShots());
}

TEST(InputScriptReader, PressesTheD_padTheSticksAndTheGuideButton) {
  using B = ss::input::GamepadButton;
  // Each name is paired with the button it must select, so two names mapped to the same or swapped
  // buttons fail on the line that says which.
  const std::pair<const char*, B> cases[] = {{"DPadUp", B::DPadUp},       {"DPadDown", B::DPadDown},
                                             {"DPadLeft", B::DPadLeft},   {"DPadRight", B::DPadRight},
                                             {"LeftStick", B::LeftStick}, {"Guide", B::Guide}};
  for (const auto& [name, button] : cases) {
    const InputScript s = read(std::string("pad button ") + name + " up\n");
    ASSERT_EQ(s.steps().size(), 1u) << name;
    EXPECT_EQ(s.steps()[0].kind, Kind::PadButton) << name;
    EXPECT_EQ(s.steps()[0].button, button) << name;
    // Complements the "Start down" step of the test above: "up" must come out as a release, not
    // merely as a button step.
    EXPECT_FALSE(s.steps()[0].down) << name;
  }
}

TEST(InputScriptReader, ReadsTheAimStepsWithTheirDistanceAndTimeout) {
  const InputScript s = read("aim enemy\naim car within 32.5 timeout 40\naim enemy timeout 5\naim off\n");
  ASSERT_EQ(s.steps().size(), 4u);
  const auto& st = s.steps();
  for (const auto& step : st) EXPECT_EQ(step.kind, Kind::Aim);
  EXPECT_EQ(st[0].name, "enemy");
  // The number of an aim step holds its "within" distance in metres, and zero stands for a step
  // that gave none.
  EXPECT_EQ(st[0].number, 0.0) << "any distance";
  EXPECT_DOUBLE_EQ(st[0].timeout, 30.0);
  EXPECT_EQ(st[1].name, "car");
  EXPECT_DOUBLE_EQ(st[1].number, 32.5);
  EXPECT_DOUBLE_EQ(st[1].timeout, 40.0);
  // A timeout is accepted without a "within" before it; the two clauses are independent.
  EXPECT_DOUBLE_EQ(st[2].timeout, 5.0);
  EXPECT_EQ(st[3].name, "off");
}

TEST(InputScriptReader, ABadLineIsRefusedNamingTheFileTheLineAndTheFault) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"jump 3", "test.txt:2: unknown step \"jump\""},
      {"key down Hyper", "test.txt:2: unknown key \"Hyper\""},
      {"key press W", "test.txt:2: expected key down, up or tap"},
      {"mouse click 1.5 0.5", "test.txt:2: window coordinates run from 0 to 1"},
      {"mouse click 0.5", "test.txt:2: missing y (0..1)"},
      {"wait frame 2.5", "test.txt:2: expected a frame number as a whole number"},
      {"wait frames -1", "test.txt:2: a number of frames must not be negative"},
      {"wait seconds soon", "test.txt:2: expected seconds, got \"soon\""},
      {"wait shown", "test.txt:2: missing an object path"},
      {"wait shown Canvas/X after 3", "test.txt:2: expected \"timeout SECONDS\""},
      {"wait forever", "test.txt:2: unknown wait \"forever\""},
      {"pad button Turbo down", "test.txt:2: unknown gamepad button \"Turbo\""},
      {"pad axis LeftX 2", "test.txt:2: axis values run from -1 to 1"},
      {"shot", "test.txt:2: missing a PNG file"},
      {"quit now", "test.txt:2: unexpected \"now\""},
      {"aim robot", "test.txt:2: expected aim enemy, car or off, got \"robot\""},
      {"aim enemy within", "test.txt:2: missing metres"},
      {"aim car within -3", "test.txt:2: metres must not be negative"},
      {"aim enemy timeout", "test.txt:2: missing timeout seconds"},
      {"aim off timeout 3", "test.txt:2: unexpected \"timeout\""},
  };
  for (const auto& c : cases) {
    try {
      read(std::string("wait frame 1\n") + c.text + "\n");
      // Reached only if the parser did not throw. The failure is not fatal, so the remaining cases
      // are still tried.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const InputScriptError& e) {
      // Looks for the expected message inside the exception's text, so wording before or after it
      // does not matter.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << ": " << e.what();
    }
  }
}

// Runs the real program on a script written for the test. Each test gets a fresh fixture and so a
// fresh temporary folder, which holds the script, the program's data and the pictures. The exit
// codes checked below are 0 for a script that ran through, 2 for a script refused on reading and 3
// for a step that failed during the run.
class InputScriptRun : public ::testing::Test {
 protected:
  // The stream is a temporary, so the file is flushed and closed at the end of that statement,
  // before the program opens it. A second call in the same test replaces the first script.
  std::filesystem::path write(const std::string& text) {
    const auto path = dir.path() / "script.txt";
    std::ofstream(path) << text;
    return path;
  }
  // Runs without a window at a fixed 0.02 s per frame, so 50 frames make one second of game time.
  // Further arguments follow the script's path, and the data folder is shared by all runs of one
  // test.
  ss::testing::GameRun run(const std::filesystem::path& script, const std::string& extra = "") {
    return ss::testing::runProgram("--headless --fixed-dt 0.02 --input-script " + script.string() + " " + extra,
                                   dir.path() / "data");
  }
  ss::testing::TempDir dir;
};

TEST_F(InputScriptRun, ABadLineStopsTheProgramBeforeItStarts) {
  // The fault is on the last line, after two valid ones: the script must be read to its end before
  // anything is run.
  const auto r = run(write("wait frame 1\nkey down W\nmouse wiggle\n"));
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("script.txt:3: expected mouse move, down, up or click"), std::string::npos) << r.output;
}

TEST_F(InputScriptRun, AWaitThatTimesOutFailsTheRunNamingItsLineAndWhatIsOnTheScreen) {
  const auto r =
      run(write("wait scene consent timeout 2\nwait frames 3\nwait shown Canvas/NoSuchPanel timeout 1\nquit\n"));
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find("script.txt:3: \"wait shown Canvas/NoSuchPanel timeout 1\": still waiting after 1 s "
                          "(scene \"consent\")"),
            std::string::npos)
      << r.output;
}

TEST_F(InputScriptRun, AFrameLimitBeforeTheScriptsEndFailsTheRunNamingTheStepLeft) {
  const auto r = run(write("wait frames 3\nwait frame 500\nkey tap Return\n"), "--frames 100");
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find("script.txt:2: \"wait frame 500\": the run ended"), std::string::npos) << r.output;
}

TEST_F(InputScriptRun, AClickOnSomethingNotShownFailsTheRun) {
  // The wait puts the consent scene up first, so the click fails because its target is not on that
  // screen, not because nothing has loaded yet.
  const auto r = run(write("wait scene consent timeout 2\nclick Canvas/ExitDialogue/Yes\n"));
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find("script.txt:2: \"click Canvas/ExitDialogue/Yes\": \"Canvas/ExitDialogue/Yes\" is not shown"),
            std::string::npos)
      << r.output;
}

TEST_F(InputScriptRun, AShotOfAHeadlessRunSavesThePicture) {
  // Calls the runner directly because the shot's relative file name needs a folder to land in: the
  // last argument is the test's own folder, where the picture is looked for afterwards.
  const auto r =
      ss::testing::runProgram("--headless --fixed-dt 0.02 --input-script " +
                                  write("wait shown Canvas/TermsPanel timeout 5\nshot consent.png\n").string(),
                              dir.path() / "data", false, dir.path());
  if (r.output.find("cannot open a window") != std::string::npos) {
    // No off-screen drawing here: the shot must fail, naming its line.
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("script.txt:2: \"shot consent.png\""), std::string::npos) << r.output;
    // The test ends here as passed, not skipped, since the refusal itself has been checked.
    return;
  }
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ss::testing::Picture p;
  ASSERT_TRUE(ss::testing::loadPicture(p, (dir.path() / "consent.png").string()));
  EXPECT_EQ(p.width(), 1280);
  EXPECT_EQ(p.height(), 720);
}

/// A script's text without its "shot" lines (which need a drawing window).
std::string withoutShots(const std::string& text) {
  // A search from position 0 matches only at the line's start, so an indented shot or the word
  // inside a comment stays. Dropped lines move up those after them: a line number in a failure
  // counts in the shortened script, not in the file it came from.
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("shot ", 0) != 0) out += line + "\n";
  return out;
}

TEST_F(InputScriptRun, TheScriptsOfTheFightAndTheExplodingCarPicturesReachTheirViews) {
  // tools/make_screenshots.sh runs these with the same arguments; their own waits check the
  // view (a round of the player's in flight, the car's explosion) and fail the run if not.
  const struct {
    const char* script;
    const char* arguments;
  } views[] = {{"fight.txt", "--scene levels --level 1"}, {"vehicle_exploding.txt", "--scene levels --level 3"}};
  for (const auto& v : views) {
    // Each pass overwrites script.txt and uses the same data folder, so the second script starts
    // with whatever data the first run left there.
    const auto r = run(write(withoutShots(readFile(kScreenshotScripts + "/" + v.script))), v.arguments);
    EXPECT_EQ(r.exitCode, 0) << v.script << "\n" << r.output;
  }
}

TEST(InputScriptAim, TheViewTurnsOntoTheNearestEnemyFollowsItAndTheFingerLiftsWithoutFiring) {
  flowtest::LevelProgram level(3);
  level.parkTheCars();
  level.play();
  const FightHud& hud = *level.find("FightHud")->getComponent<FightHud>();
  // Needed for the loop below to prove anything: with the crosshair already on a robot it would
  // end after no frames at all.
  ASSERT_FALSE(hud.onEnemy) << "the level starts looking down an empty street";
  app::InputScriptPlayer player(level.world(), read("aim enemy timeout 10\nwait seconds 2\naim off\nwait seconds 1\n"));
  std::int64_t frame = 0;
  // One frame of the game: the script's input goes in first, so the frame that follows already
  // sees it. The result is empty while the script is running and holds an exit code once it has
  // ended or failed.
  const auto step = [&] {
    const auto code = player.beforeFrame(frame++);
    level.frames(1);
    return code;
  };
  while (!hud.onEnemy && frame < 60 * 10) ASSERT_FALSE(step().has_value()) << player.error();
  ASSERT_TRUE(hud.onEnemy) << "the crosshair reached an enemy robot in " << frame << " frames";
  // The robot walks its patrol meanwhile; the view keeps the crosshair on it.
  int offTarget = 0;
  // At 60 frames a second these are 1.5 s, inside the script's two-second wait, so the aim is
  // still held and "aim off" has not come yet.
  for (int i = 0; i < 90; ++i) {
    ASSERT_FALSE(step().has_value()) << player.error();
    offTarget += hud.onEnemy ? 0 : 1;
  }
  EXPECT_LE(offTarget, 3) << "frames of the 90 that lost the robot";
  std::optional<int> code;
  // About half a second of the first wait and the whole last second remain, some 90 frames; 300
  // leave ample room. The loop stops at the first code, so the player is not stepped after its
  // end.
  for (int i = 0; i < 60 * 5 && !code; ++i) code = step();
  // An empty optional does not equal 0, so a script that never finished fails here as well as one
  // that ended with an error.
  ASSERT_EQ(code, 0) << player.error();
  EXPECT_TRUE(level.input().touches().empty()) << "the finger is up again";
  // The script's final second lies between the finger's release and this count, which gives a shot
  // set off by the release time to appear.
  EXPECT_EQ(level.roundsFired("Projectile"), 0) << "a drag to look fires nothing, nor its release";
}

TEST_F(InputScriptRun, TheFirstRideRunsHeadlessThroughTheMenusIntoALevelAndBack) {
  // The committed example without its pictures, headless: every wait is met, the pause
  // dialog opens and closes through its buttons and the run ends on the main menu.
  const auto r = run(write(withoutShots(readFile(kFirstRide))));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The log is read after the program has exited, from the data folder given to it, and shows that
  // the level began and that pausing and resuming went through their buttons.
  const std::string events = readFile(dir.path() / "data" / "analytics.log");
  for (const char* e : {"LevelProgression:1_started", "UINavigation:LevelPaused:pause_btn_clicked",
                        "UINavigation:LevelResumed:resume_btn_clicked"})
    EXPECT_NE(events.find(e), std::string::npos) << e << "\n" << events;
}

TEST_F(InputScriptRun, TheFirstRideWindowedSavesPicturesOfWhatTheScreenShows) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  // Other windows on a shared test display take the focus; the pauses here are the script's own.
  const auto settings = dir.path() / "settings.toml";
  std::ofstream(settings) << "[window]\npause_on_focus_loss = false\n";
  // Here the script runs whole, shots included, and its relative picture names land in the test's
  // folder through the last argument.
  const auto r = ss::testing::runProgram(
      "--window 640x360 --fixed-dt 0.05 --settings " + settings.string() + " --input-script " + kFirstRide,
      dir.path() / "data", true, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.output;

  // Points in window coordinates (0..1) and the colour channel that must stand out there.
  const struct {
    const char* picture;
    const char* what;
    glm::vec2 at;
    int channel;  // 0 red, 1 green, 2 blue
  } expectations[] = {
      {"main-menu.png", "the green Play button", {0.5f, 0.345f}, 1},
      {"mission-statement.png", "the blue Play button of the mission statement", {0.4f, 0.69f}, 2},
      // Beside the white pause glyph in its middle.
      {"riding.png", "the HUD's blue pause button", {0.963f, 0.078f}, 2},
      {"paused.png", "the blue Resume button", {0.5f, 0.44f}, 2},
  };
  // No colour is negative, so the first picture is always far enough from this starting value; the
  // comparison counts from the second one on.
  glm::vec3 previous(-1.0f);
  for (const auto& e : expectations) {
    ss::testing::Picture p;
    ASSERT_TRUE(ss::testing::loadPicture(p, (dir.path() / e.picture).string())) << e.picture;
    ASSERT_EQ(p.width(), 640);
    ASSERT_EQ(p.height(), 360);
    // Turns the fraction into a pixel: the Play button at (0.5, 0.345) gives 320 and 124 in a
    // 640x360 picture.
    const int x = static_cast<int>(e.at.x * 640), y = static_cast<int>(e.at.y * 360);
    // Averages a small patch round the point, so one odd pixel does not decide the result.
    const glm::vec3 c = p.mean(x - 3, y - 3, x + 3, y + 3);
    for (int other = 0; other < 3; ++other) {
      if (other != e.channel) {
        // The expected channel must lead both others by a clear margin, which white, grey or a
        // dark screen cannot do.
        EXPECT_GT(c[e.channel], c[other] + 0.15f) << e.picture << ": " << e.what;
      }
    }
    const glm::vec3 whole = p.mean(0, 0, 640, 360);
    // Guards against the same frame being saved under every name.
    EXPECT_GT(glm::length(whole - previous), 0.01f) << e.picture << " differs from the picture before";
    previous = whole;
  }
  // The ride was on the keyboard, so the bike's on-screen throttle gave way; paused, it stays hidden.
  for (const char* picture : {"riding.png", "paused.png"}) {
    ss::testing::Picture p;
    ASSERT_TRUE(ss::testing::loadPicture(p, (dir.path() / picture).string()));
    // A patch round pixel (576, 248), fixed for the 640x360 window; another window size would need
    // other numbers.
    const glm::vec3 go = p.mean(573, 245, 579, 251);
    // The reverse of the margin above: green must not stand out from red where the throttle would
    // be drawn.
    EXPECT_LT(go.g, go.r + 0.15f) << picture << ": the on-screen throttle is hidden";
  }
}

}  // namespace
