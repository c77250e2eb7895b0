// The stand-in start screen: levels open up to "LevelOpen", the chosen one starts.

#include <gtest/gtest.h>

#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/menus/StartScreen.h"
#include "game/state/Keys.h"
#include "tests/support/GameWorld.h"

using ss::testing::GameWorld;

namespace {

// Stores a progress count and 240 cash, loads the "consent" scene and hands the tests its
// StartScreen, which they check through buttons, prefs and the static level and mission choice.
class StartScreenTest : public ::testing::Test {
 protected:
  void open(int levelOpen) {
    // A negative count writes nothing, so the screen meets prefs without the key.
    if (levelOpen >= 0) g.prefs().setInt(keys::LevelOpen, levelOpen);
    g.prefs().setInt(keys::CashPref, 240);
    g.world().scenes().loadNow("consent");
    g.step(0.02f);
    screen = g.world().findObjectOfType<StartScreen>();
    ASSERT_NE(screen, nullptr);
  }
  bool interactable(int level) {
    return g.find("Canvas/Levels/Level" + std::to_string(level))->getComponent<ss::Button>()->interactable;
  }
  GameWorld g;
  StartScreen* screen = nullptr;
};

TEST_F(StartScreenTest, OpensLevelsUpToTheStoredCountHeldInOneToThirty) {
  // The -1 row has to come first: later rows leave their count in the same prefs, and the key
  // would no longer be absent.
  const struct { int stored, open; } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {7, 7}, {31, 30}};
  for (const auto& c : cases) {
    open(c.stored);
    for (int level = 1; level <= 30; ++level)
      EXPECT_EQ(interactable(level), level <= c.open) << "stored " << c.stored << ", level " << level;
  }
  EXPECT_EQ(g.prefs().getInt(keys::LevelOpen), 31) << "the screen never writes progress";
  EXPECT_EQ(g.find("Canvas/Cash")->getComponent<ss::Text>()->text, "Cash 240");
}

TEST_F(StartScreenTest, AnOpenLevelStartsTheGameplaySceneWithItsMission) {
  open(8);
  g.click("Canvas/Levels/Level7");
  g.step(0.02f);
  EXPECT_EQ(LevelSelection::LevelSelect, 7);
  // Five levels make a mission, so level 7 gives (7 - 1) / 5 + 1 = 2.
  EXPECT_EQ(MissionSelection::MissionSelect, 2);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "levels");
}

TEST_F(StartScreenTest, ALockedLevelDoesNothing) {
  open(3);
  // Called directly, so the refusal must come from the screen itself and not from the button.
  screen->PlayLevel(4);
  g.step(0.02f);
  EXPECT_EQ(LevelSelection::LevelSelect, 0);
  EXPECT_EQ(g.world().scenes().activeSceneName(), "consent");
}

}  // namespace
