// The mission story and the typewriter on the shipped story scenes: the story keeps the
// pace of its committed voice clips line by line and page by page and hands over to the
// main camera object; skip works by mouse, touch, keys and gamepad; the typewriter types
// its scene's text one character and one click every 0.1 s and hides 1 s after; level
// selection passes through the story scenes into the level. Also a real window's
// screenshot of a story and of a typewriter.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/menus/MissionStory.h"
#include "game/menus/TextTyping.h"
#include "game/state/Keys.h"
#include "game/GameTypes.h"
#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/GameObject.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/menus/MenuScenes.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TempDir.h"

using ss::testing::GameWorld;

namespace {

// The frame counts in these tests rest on this step: 5 frames are the 0.1 s between typed
// characters, and 50 frames are the 1 s before the typewriter hides.
constexpr float kFrame = 0.02f;

// Runs story scenes frame by frame in a headless world. The helpers look objects up by path on
// every call, so they stay valid after a test loads another scene.
class StoryTest : public ::testing::Test {
 protected:
  // The UI system has to be there before a scene loads, because tests read screen rectangles and
  // painted text from it.
  StoryTest() { g.world().addSystem(std::make_unique<ss::UiSystem>()); }

  /// Loads a story scene: its first frame shows the story (or the typewriter), which
  /// begins on the second.
  void open(const std::string& scene) {
    g.world().scenes().loadNow(scene);
    g.step(kFrame, 2);
  }
  bool shown(const std::string& path) {
    ss::GameObject* o = g.find(path);
    // A missing object fails the test as well as returning false; otherwise
    // EXPECT_FALSE(shown(...)) would pass on a misspelt path.
    if (!o) ADD_FAILURE() << "no object " << path << " in " << g.world().scenes().activeSceneName();
    return o && o->activeInHierarchy();
  }
  MissionStory& story() { return *g.find("Story")->getComponent<MissionStory>(); }
  TextTyping& typewriter() { return *g.find("MainCamera/Canvas/Typewriter")->getComponent<TextTyping>(); }
  const std::string& board() { return g.find("MainCamera/Canvas/Typewriter/Board")->getComponent<ss::Text>()->text; }
  double now() { return g.world().time().time; }
  /// Steps single frames until `done` holds, at most `seconds`; false when it never does.
  bool stepUntil(const std::function<bool()>& done, float seconds) {
    // The condition is tested before each step, so nothing is stepped when it already holds, and
    // stepping stops on the very frame that made it true. Callers rely on that to count frames
    // from there. With 1 s the bound is 50 frames.
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) g.step(kFrame);
    return done();
  }
  /// Centre of the element at `path` on the screen, in window pixels.
  glm::vec2 centreOf(const std::string& path) {
    // The rectangle holds left, top, width and height, so half the size is added to the corner.
    const glm::vec4 r = g.find(path)->getComponent<ss::RectTransform>()->screenRect;
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
  }

  GameWorld g;
};

/// The object named `name` anywhere in a scene file's tree (the test fails without one).
nlohmann::json& objectNamed(nlohmann::json& scene, const std::string& name) {
  // Searches depth first and returns the first match, an object before its children. The lambda
  // has to be a std::function because it calls itself.
  std::function<nlohmann::json*(nlohmann::json&)> search = [&](nlohmann::json& objects) -> nlohmann::json* {
    for (auto& o : objects) {
      if (o.value("name", "") == name) return &o;
      if (o.contains("children"))
        if (nlohmann::json* found = search(o["children"])) return found;
    }
    return nullptr;
  };
  nlohmann::json* found = search(scene["objects"]);
  EXPECT_NE(found, nullptr) << "no object " << name;
  // Gives the caller a valid reference after the failure is recorded. A found object is returned
  // by reference into the scene, so edits through it change the JSON that is loaded later.
  static nlohmann::json none;
  return found ? *found : none;
}

/// The component of type `type` in a scene file's object.
nlohmann::json& componentOf(nlohmann::json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c;
  ADD_FAILURE() << "no component " << type;
  static nlohmann::json none;
  return none;
}

/// Which page and which line of a story are visible; a failure when more than one page,
/// or more than one line, is.
struct Showing {
  // -1 means that no page, or no line, is visible.
  int page = -1, line = -1;
  bool operator==(const Showing&) const = default;
};

// Reads the visible state from the objects and not from the story's counters, so the two can be
// checked independently. Its expectations run on every call, which makes a stepUntil condition
// that uses it check each frame passed.
Showing showing(MissionStory& s) {
  Showing out;
  int pages = 0, lines = 0;
  // Indexed by page like Images, so a story may have at most four pages here.
  const std::vector<ss::Ref<ss::GameObject>>* texts[] = {&s.text1, &s.text2, &s.text3, &s.text4};
  for (std::size_t p = 0; p < s.Images.size(); ++p) {
    if (!s.Images[p]->activeSelf()) continue;
    ++pages;
    out.page = static_cast<int>(p);
    for (std::size_t j = 0; j < texts[p]->size(); ++j)
      if ((*texts[p])[j]->activeInHierarchy()) {
        ++lines;
        out.line = static_cast<int>(j);
      }
  }
  EXPECT_EQ(pages, 1) << "exactly one page is shown";
  EXPECT_LE(lines, 1) << "a line's text is shown alone";
  return out;
}

// --- the voiced story ---

TEST_F(StoryTest, TheStoryKeepsThePaceOfItsClipsLineByLineAndPageByPageThenShowsTheMainCamera) {
  // Mission 2's story has two pages of three and two lines; missions 1 and 4 have three pages.
  for (const std::string scene : {"story6", "story1", "story16"}) {
    SCOPED_TRACE(scene);
    open(scene);
    MissionStory& s = story();
    ASSERT_GE(s.Images.size(), 2u);
    // Keeps the page index inside the four-entry arrays used below and in showing().
    ASSERT_LE(s.Images.size(), 4u);
    EXPECT_FALSE(shown("MainCamera")) << "the main camera object waits for the story's end";
    auto* source = g.find("Story")->getComponent<ss::AudioSource>();
    const std::vector<ss::audio::ClipPtr>* clips[] = {&s.audioClip1, &s.audioClip2, &s.audioClip3, &s.audioClip4};

    // open() has just stepped the frame on which the first line began, so its time is measured
    // from now.
    double lineStarted = now();
    int linesPlayed = 0;
    for (std::size_t p = 0; p < s.Images.size(); ++p) {
      for (std::size_t j = 0; j < clips[p]->size(); ++j) {
        const ss::audio::ClipPtr& clip = (*clips[p])[j];
        SCOPED_TRACE("page " + std::to_string(p + 1) + ", line " + std::to_string(j + 1));
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->lengthSeconds, 1.0) << "a spoken line from the committed clip " << clip->name;
        const Showing line{static_cast<int>(p), static_cast<int>(j)};
        EXPECT_EQ(showing(s), line);
        EXPECT_EQ(source->clip(), clip) << "the line's own clip plays through the story's audio source";
        EXPECT_TRUE(source->isPlaying());
        // The line stays until its clip has played out, and the next one follows on the frame after.
        ASSERT_TRUE(stepUntil([&] { return !shown("Story") || !(showing(s) == line); }, 20.0f));
        const double lasted = now() - lineStarted;
        // The small tolerance absorbs rounding in the summed frame times. Two frames are allowed
        // on top, one to notice that the clip has ended and one to move on: a 1.50 s clip must
        // hold its line for 1.50 to 1.54 s.
        EXPECT_GE(lasted, clip->lengthSeconds - 1e-4);
        EXPECT_LE(lasted, clip->lengthSeconds + 2 * kFrame + 1e-4);
        lineStarted = now();
        ++linesPlayed;
        if (!shown("Story")) break;
      }
    }
    // Counts the clips of all four lists, even those beyond the last picture, so a clip assigned
    // to a page that does not exist fails the comparison.
    int clipCount = 0;
    for (const auto* page : clips) clipCount += static_cast<int>(page->size());
    EXPECT_EQ(linesPlayed, clipCount) << "every clip played once, in order";
    EXPECT_FALSE(shown("Story")) << "the story hides on the frame after its last clip";
    EXPECT_TRUE(shown("MainCamera"));
    EXPECT_TRUE(g.log().contains("Complete"));
  }
}

TEST_F(StoryTest, SkipEndsTheStoryAtOnceByMouseTouchReturnAndGamepad) {
  auto& input = g.input();
  // Each entry carries out one complete way of pressing skip, including the frames it needs, so
  // the loop below can apply the same checks to all of them.
  const struct {
    const char* how;
    std::function<void()> press;
  } ways[] = {
      {"mouse",
       [&] {
         // Press and release each get a frame of their own, as a click needs both to be seen. The
         // world is stepped directly here, so beginFrame() is called by hand after each step to
         // start the next frame's input.
         input.movePointer(centreOf("Story/Canvas/Skip"));
         input.pointerDown();
         g.world().step(kFrame);
         input.beginFrame();
         input.pointerUp();
         g.world().step(kFrame);
         input.beginFrame();
       }},
      {"touch",
       [&] {
         // The position is taken once, before the press, and the touch ends with the same finger
         // id it began with, so both events belong to one tap.
         const glm::vec2 at = centreOf("Story/Canvas/Skip");
         input.touchBegin(7, at);
         g.world().step(kFrame);
         input.beginFrame();
         input.touchEnd(7, at);
         g.world().step(kFrame);
         input.beginFrame();
       }},
      {"Return",
       [&] {
         input.pressKey(ss::input::Key::Return);
         g.step(kFrame);
       }},
      {"gamepad A",
       [&] {
         input.setGamepadButton(ss::input::GamepadButton::South, true);
         g.step(kFrame);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // Loads the scene afresh for each way, since the one before left the story hidden.
    open("story6");
    g.step(kFrame, 10);
    ASSERT_EQ(story().audioCount, 0) << "still on the first line";
    // Kept for comparison after the skip: a story that still ran on would put another clip in the
    // source.
    const ss::audio::ClipPtr first = g.find("Story")->getComponent<ss::AudioSource>()->clip();
    way.press();
    EXPECT_FALSE(shown("Story"));
    EXPECT_TRUE(shown("MainCamera"));
    // Ten seconds of game time, in which a story that was hidden but not stopped could advance its
    // counters or change its clip.
    g.step(0.5f, 20);
    EXPECT_EQ(story().audioCount, 0) << "no further line";
    EXPECT_EQ(story().imageCount, 0);
    EXPECT_EQ(g.find("Story")->getComponent<ss::AudioSource>()->clip(), first) << "no further clip started";
    // The story logs this when it plays to its end, so its absence tells a skip from a normal
    // finish.
    EXPECT_FALSE(g.log().contains("Complete"));
  }
}

TEST_F(StoryTest, TheBackKeyDoesNotLeaveTheStoryOnTheDesktop) {
  open("story6");
  g.pressBack();
  g.step(kFrame);
  // The gamepad's East button is tried as well as the back key; South is the one that skips.
  g.input().setGamepadButton(ss::input::GamepadButton::East, true);
  g.step(kFrame);
  EXPECT_TRUE(shown("Story"));
  EXPECT_FALSE(shown("MainCamera"));
  EXPECT_EQ(story().audioCount, 0);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "story6");
}

// --- the typewriter ---

TEST_F(StoryTest, TheTypewriterTypesOneCharacterAndOneClickEveryTenthOfASecondThenHidesAndTheLevelFollows) {
  // Set by hand because the scene is loaded without passing through level selection; the end of
  // the test checks that the story left it alone.
  LevelSelection::LevelSelect = 6;
  open("story6");
  g.click("Story/Canvas/Skip");
  // Stops on the frame that shows the board, which is where the 0.1 s count starts. An extra step
  // before the loop below would shift each character by a frame.
  ASSERT_TRUE(stepUntil([&] { return shown("MainCamera/Canvas/Typewriter/Board"); }, 1.0f))
      << "the board is shown when typing starts";
  const std::string expected =
      "Cop: Your brother is involved in drug dealing? \nRB: yes.\nCop: where he is?\n"
      "RB: you can find him on country side sea port.\n";
  ASSERT_EQ(typewriter().StoryText, expected) << "the drug-dealing dialogue is scene 6's text";
  EXPECT_EQ(board(), "");
  // Four frames make 0.08 s and must add nothing; the fifth reaches 0.1 s and adds exactly one
  // character and one click. Line breaks count as characters too.
  for (std::size_t n = 1; n <= expected.size(); ++n) {
    g.step(kFrame, 4);
    ASSERT_EQ(board().size(), n - 1) << "not before 0.1 s";
    g.step(kFrame);
    ASSERT_EQ(board(), expected.substr(0, n));
    ASSERT_EQ(g.oneShots("story/type"), static_cast<int>(n)) << "one click per character";
  }
  // Despite its name the flag turns true when typing is over. The last character does not set it:
  // the next tick, five frames later, finds nothing left to type, clicks once more and sets it.
  EXPECT_FALSE(typewriter().isMissionTyping);
  g.step(kFrame, 5);
  EXPECT_TRUE(typewriter().isMissionTyping);
  EXPECT_EQ(g.oneShots("story/type"), static_cast<int>(expected.size()) + 1)
      << "one more click after the last character";
  EXPECT_EQ(board(), expected);
  // The second runs from the tick that set the flag: after 50 frames the typewriter is still
  // shown, and the 51st hides it.
  g.step(kFrame, 50);
  EXPECT_TRUE(shown("MainCamera/Canvas/Typewriter")) << "shown until a second has passed";
  g.step(kFrame);
  EXPECT_FALSE(shown("MainCamera/Canvas/Typewriter")) << "hidden 1 s after the text is complete";
  // The level is read in the background, so without this wait the next step might come before the
  // file is ready and the result would depend on disk speed.
  g.world().scenes().waitForBackgroundReads();
  g.step(kFrame);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "levels") << "the level follows its story";
  EXPECT_EQ(LevelSelection::LevelSelect, 6);
}

TEST_F(StoryTest, TheTypedLinesStartAtTheTopOfTheirFrameAndStayPutAsMoreLinesComeIn) {
  // The board centred its block of lines: every line break moved the lines already
  // typed up by half a line while the player read them.
  LevelSelection::LevelSelect = 6;
  open("story6");
  g.click("Story/Canvas/Skip");
  ASSERT_TRUE(stepUntil([&] { return shown("MainCamera/Canvas/Typewriter/Board"); }, 1.0f));
  auto* ui = ss::UiSystem::of(g.world());
  // Where the first line is drawn, in window pixels from the top.
  const auto firstLine = [&]() {
    // Paints the UI into a command list and takes the first text that begins with "Cop:". The
    // third line of the dialogue begins that way too, so it is paint order that picks the first.
    // Returns -1 when there is none.
    std::vector<ss::render::OverlayCommand> out;
    ss::paintUi(ui->elements(), ss::UiPaintContext{}, out);
    for (const auto& command : out)
      if (const auto* line = std::get_if<ss::render::OverlayText>(&command); line && line->text.rfind("Cop:", 0) == 0)
        return line->position.y;
    return -1.0f;
  };
  // "Cop: " is five characters, so by now the prefix that firstLine() looks for is complete.
  ASSERT_TRUE(stepUntil([&] { return board().size() >= 5; }, 2.0f));
  const float alone = firstLine();
  const glm::vec4 frame = g.find("MainCamera/Canvas/Typewriter/Board")->getComponent<ss::RectTransform>()->screenRect;
  EXPECT_NEAR(alone, frame.y, 0.5f) << "the first line starts at the top of the board";
  // The third line break is character 75 of the text, about 7.5 s into the typing and well within
  // the bound.
  ASSERT_TRUE(stepUntil([&] { return std::count(board().begin(), board().end(), '\n') >= 3; }, 20.0f));
  g.step(kFrame, 3);
  EXPECT_FLOAT_EQ(firstLine(), alone) << "and stays there with three more lines under it";
}

TEST_F(StoryTest, TheTypewriterTakesItsTextFromTheNumberInTheSceneName) {
  nlohmann::json scene11 = menus_test::gameScene("story11");
  const std::string configured11 = componentOf(objectNamed(scene11, "Typewriter"), "TextTyping")["StoryText"];
  // An empty configured text would make the fallback row below prove nothing.
  ASSERT_FALSE(configured11.empty());
  // The file supplies the objects and the name supplies the number, so loading one file under two
  // names shows that the text follows the name.
  const struct {
    const char* file;
    const char* name;
    std::string text;
  } cases[] = {
      {"story2", "story1", "Cop: Where is MR. RB \nPrisoner: He is in the city club, catch him if u can."},
      {"story2", "story2", "Cop: Mr. RB finally you are busted."},
      {"story9", "story9", "Mr. RB's brother is arrested"},
      {"story17", "story17", "Explosives smuggling accused person is arrested"},
      {"story17", "story16",
       "Cop: Who is involved in explosives smuggling.\nRB: Dr. jay\nCOP: where we can find him\nRB: Main city "
       "buliding"},
      {"story11", "story3", configured11},                 // no text of its own: the configured one
      {"story11", "story6", TextTyping::storyTextFor(6)},  // the table wins over the configured text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as " + c.name);
    // Taken anew for each row, because the line below edits it.
    nlohmann::json scene = menus_test::gameScene(c.file);
    // Scenes with a story start the typewriter hidden; show it at once here.
    objectNamed(scene, "MainCamera")["active"] = true;
    g.world().scenes().loadFromJson(scene, c.name, std::string(c.file) + ".json");
    g.step(kFrame);
    EXPECT_EQ(typewriter().StoryText, c.text);
  }
}

TEST_F(StoryTest, AnEmptyTextEndsAtTheFirstStepAndTypingAppendsToWhatTheBoardShows) {
  nlohmann::json scene = menus_test::gameScene("story2");
  // Something already on the board tells appending from overwriting, which an empty board cannot.
  componentOf(objectNamed(scene, "Board"), "Text")["text"] = "> ";

  g.world().scenes().loadFromJson(scene, "story3", "story2.json");  // scene 3: the configured text, empty
  g.step(kFrame, 2);
  EXPECT_TRUE(shown("MainCamera/Canvas/Typewriter/Board"));
  // Five frames reach the first tick, which has no character to add: it only clicks and sets the
  // flag.
  g.step(kFrame, 5);
  EXPECT_TRUE(typewriter().isMissionTyping) << "the first step finds the text complete";
  EXPECT_EQ(g.oneShots("story/type"), 1);
  g.step(kFrame, 49);
  EXPECT_TRUE(shown("MainCamera/Canvas/Typewriter"));
  // Together with the 49 frames above this makes 51, the same 1 s and one frame as after a typed
  // text.
  g.step(kFrame, 2);
  EXPECT_FALSE(shown("MainCamera/Canvas/Typewriter")) << "hidden about 1.1 s after it was shown";

  g.world().scenes().loadFromJson(scene, "story2", "story2.json");
  g.step(kFrame, 2);
  // 25 frames are 0.5 s, so the five characters "Cop: " follow the "> " that was there.
  g.step(kFrame, 5 * 5);
  EXPECT_EQ(board(), "> Cop: ") << "characters are appended to the board's text";
}

TEST_F(StoryTest, SkipHidesTheTypewriterAtOnceAndTheLevelLoads) {
  LevelSelection::LevelSelect = 2;
  open("story2");
  g.step(kFrame, 10);
  g.click("MainCamera/Canvas/Typewriter/Skip");
  EXPECT_FALSE(shown("MainCamera/Canvas/Typewriter")) << "hidden at once";
  // Ten frames are 0.2 s, time for about two characters. Fewer than five shows that skip does not
  // fill in the rest of the text.
  EXPECT_LT(board().size(), 5u);

  // Starts again to skip by key and look at the scene right after that single frame, with no wait
  // for background reads.
  open("story2");
  g.step(kFrame, 10);
  g.input().pressKey(ss::input::Key::Return);
  g.step(kFrame);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "levels") << "the level loads at the end of the skip's frame";
}

// --- the road from level selection ---

TEST_F(StoryTest, LevelSelectionPassesThroughTheLevelsStoryScene) {
  // The scene number is (mission - 1) * 5 + button: mission 2, button 4 gives story9, and mission
  // 6, button 1 gives story26. The last three rows are levels 3, 7 and 30, which have no story and
  // go straight to the level.
  const struct {
    int mission, button;
    const char* scene;
  } cases[] = {{1, 1, "story1"},  {1, 2, "story2"},  {2, 1, "story6"},  {2, 4, "story9"},
               {3, 1, "story11"}, {4, 1, "story16"}, {4, 2, "story17"}, {5, 1, "story21"},
               {6, 1, "story26"}, {1, 3, "levels"},  {2, 2, "levels"},  {6, 5, "levels"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    // Opens all levels, up to mission 6's fifth button, level 30, so that no row presses a locked
    // one.
    g.prefs().setInt(keys::LevelOpen, 30);
    MissionSelection::MissionSelect = c.mission;
    open("levelSelection");
    g.click("Canvas/Levels/Level" + std::to_string(c.button));
    g.step(kFrame);
    EXPECT_EQ(g.world().scenes().activeSceneName(), c.scene);
  }
}

TEST_F(StoryTest, AFirstLevelsStoryLeadsIntoThatLevel) {
  g.prefs().setInt(keys::LevelOpen, 30);
  MissionSelection::MissionSelect = 1;
  open("levelSelection");
  g.click("Canvas/Levels/Level1");
  g.step(kFrame);
  ASSERT_EQ(g.world().scenes().activeSceneName(), "story1");
  // The story begins on the scene's second frame, so one more step is needed before its skip
  // button can be clicked.
  g.step(kFrame);
  g.click("Story/Canvas/Skip");
  g.step(kFrame);
  g.click("MainCamera/Canvas/Typewriter/Skip");
  g.world().scenes().waitForBackgroundReads();
  g.step(kFrame, 2);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "levels");
  EXPECT_EQ(LevelSelection::LevelSelect, 1);
  EXPECT_TRUE(g.find("Canvas/MissionStatement")->activeSelf()) << "level 1 opens on its mission statement";
}

// --- with the program's own services ---

TEST(StoryWithTheDesktopAds, TheStoryBeginsOnlyOnceTheLevelChoicesInterstitialIsClosed) {
  // This test has no fixture and builds the whole program, so statics left by earlier tests are
  // cleared by hand.
  resetAllStatics();
  ss::testing::TempDir data;
  app::Options o;
  o.headless = true;
  // A temporary directory keeps saved settings and progress of other runs out of the test.
  o.dataDir = data.path().string();
  app::Program program(o, app::Settings{});
  ss::World& w = program.world();
  w.log().setEcho(false);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) w.step(1.0f / 60.0f);
  };
  MissionSelection::MissionSelect = 1;
  w.scenes().loadNow("levelSelection");
  frames(3);
  w.findByPath("Canvas/Levels/Level1")->getComponent<ss::Button>()->Click();
  frames(2);
  ASSERT_EQ(w.scenes().activeSceneName(), "story1");
  auto* house = w.service<ss::HouseAdMediation>();
  ASSERT_NE(house, nullptr);
  // Blocked input is the sign that the ad is open. Without this check the hidden story below could
  // have another cause.
  ASSERT_TRUE(house->blocksInput()) << "choosing a level shows an interstitial";
  frames(60);
  EXPECT_FALSE(w.findByPath("Story")->activeSelf()) << "no line is spoken under the ad";
  EXPECT_FALSE(w.findByPath("MainCamera")->activeSelf());
  frames(90);
  // The request can be refused, so its result is asserted. It comes 150 frames, or 2.5 s, after
  // the ad was seen open.
  ASSERT_TRUE(house->requestClose());
  frames(3);
  EXPECT_TRUE(w.findByPath("Story")->activeSelf());
  EXPECT_TRUE(w.findByPath("Story/Canvas/Page1/Line1")->activeSelf()) << "the story begins at its first line";
  EXPECT_EQ(w.findByPath("Story")->getComponent<MissionStory>()->audioCount, 0);
}

// --- in a real window ---

struct Picture {
  SDL_Surface* surface = nullptr;
  ~Picture() {
    if (surface) SDL_FreeSurface(surface);
  }
  glm::vec3 at(int x, int y) const {
    Uint8 r, g, b;
    // Reads four bytes per pixel, which holds because take() converts to ARGB8888. Rows are found
    // by pitch, which is in bytes and may include padding. Coordinates are not checked and must
    // lie inside the picture.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * 4), surface->format, &r, &g, &b);
    return glm::vec3(r, g, b) / 255.0f;
  }
  /// How many pixels of the rectangle satisfy `test`.
  int count(int x0, int y0, int x1, int y1, const std::function<bool(glm::vec3)>& test) const {
    int n = 0;
    // Looks at every second pixel in both directions, so about a quarter of the area is counted.
    // The moon's rectangle of 90 by 65 pixels gives 45 * 33 = 1485 samples, and the tests'
    // thresholds are in samples.
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) n += test(at(x, y));
    return n;
  }
};

class StoryScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so nothing is launched without a
    // display.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  }
  // Runs the real program as a separate process and loads the picture it saves. The fixed step
  // makes the moment exact: the screenshot shows the scene after frames * 0.02 s, however fast the
  // machine is.
  void take(const std::string& scene, int frames, Picture& p) {
    const std::string png = (out.path() / (scene + ".png")).string();
    const std::string cmd = std::string(STEELSHIFT_PROGRAM) + " --data-dir " + data.path().string() +
                            " --window 1280x720 --fixed-dt 0.02 --scene " + scene + " --frames " +
                            std::to_string(frames) + " --screenshot " + png + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    SDL_Surface* raw = IMG_Load(png.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // The loaded file may have another pixel layout, and Picture::at() reads only 32-bit pixels.
    // The raw surface is freed here; the converted one belongs to the picture.
    p.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(p.surface->w, 1280);
    ASSERT_EQ(p.surface->h, 720);
  }
  ss::testing::TempDir data, out;
};

bool whiteish(glm::vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
// Blue separates the two tests: white needs more than 0.8 of it and gold less than 0.4, so no
// pixel counts as both.
bool gold(glm::vec3 c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.4f; }

TEST_F(StoryScreenshot, TheStoryShowsItsPictureItsSpokenLineTheMissionAndSkip) {
  Picture p;
  // 30 frames are 0.6 s, and the story's clips last more than 1 s, so the first line is still on
  // screen.
  take("story1", 30, p);
  // The first page: Steel City at night, its moon high on the right.
  const glm::vec3 sky = p.at(640, 40);
  EXPECT_LT(sky.r, 0.2f);
  EXPECT_LT(sky.r, sky.b) << "a night-blue sky";
  EXPECT_GT(p.count(1020, 95, 1110, 160, whiteish), 200) << "the moon";
  EXPECT_GT(p.count(60, 616, 1220, 690, whiteish), 150) << "the spoken line's text in its caption strip";
  EXPECT_GT(p.count(36, 30, 300, 84, gold), 80) << "the mission's title";
  const glm::vec3 skip = p.at(1086, 80);
  EXPECT_NEAR(skip.r, 0.18f, 0.08f) << "the skip button, in the menus' blue";
  EXPECT_GT(skip.b, skip.r + 0.2f) << "the skip button, in the menus' blue";
}

TEST_F(StoryScreenshot, TheTypewriterShowsTheTextTypedSoFar) {
  Picture p;
  // The scene's text has 35 characters and needs about 3.5 s, so at this moment the end of the
  // line is still missing.
  take("story2", 150, p);  // 3 s: about thirty characters typed
  EXPECT_GT(p.count(60, 40, 400, 94, gold), 80) << "the level's heading";
  // The first line at the top of the frame (the board starts 20% down the screen).
  const auto typed = [](glm::vec3 c) { return c.g > 0.7f && c.r > 0.6f; };
  EXPECT_GT(p.count(80, 140, 900, 200, typed), 150) << "the typed text";
  EXPECT_EQ(p.count(900, 140, 1200, 200, [](glm::vec3 c) { return c.g > 0.7f; }), 0)
      << "the rest of the line is not typed yet";
  // Text centred in its frame would appear in this band, so it must be empty while the line sits
  // at the top.
  EXPECT_EQ(p.count(80, 300, 1200, 420, typed), 0) << "nothing typed in the middle of the frame";
}

}  // namespace
