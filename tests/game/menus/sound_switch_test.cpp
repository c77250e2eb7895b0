// The sound switch of the shipped main menu and pause dialog: a press mutes every sound
// and shows the off glyph, the choice holds across scenes and runs, and sound comes back
// at the volume the run started with.

#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/menus/SoundToggle.h"
#include "game/state/Keys.h"
#include "platform/ui/UiComponents.h"
#include "tests/game/menus/MenuScenes.h"

using ss::testing::GameWorld;
using ss::testing::LevelFixture;

namespace {

class SoundSwitchTest : public ::testing::Test {
 protected:
  void open(const char* scene = "main") {
    menus_test::loadGameScene(g, scene, scene);
    g.step(0.02f);
  }
  const std::string& glyph(const std::string& path) {
    return g.find(path + "/Icon")->getComponent<ss::Image>()->sprite;
  }
  GameWorld g{LevelFixture{}};
};

TEST_F(SoundSwitchTest, APressMutesEverySoundAndTheNextBringsItBackAtTheRunsVolume) {
  g.audio().setMasterVolume(0.8f);  // the settings' volume
  open();
  EXPECT_FLOAT_EQ(g.audio().masterVolume(), 0.8f);
  EXPECT_EQ(glyph("Canvas/Sound"), "ui/icons/sound_on.png");

  g.click("Canvas/Sound");
  EXPECT_FLOAT_EQ(g.audio().masterVolume(), 0.0f);
  EXPECT_EQ(g.prefs().getInt(keys::SoundOff), 1);
  EXPECT_EQ(glyph("Canvas/Sound"), "ui/icons/sound_off.png");

  // Back on the menu later in the run: still muted, and the switch says so.
  open();
  EXPECT_FLOAT_EQ(g.audio().masterVolume(), 0.0f);
  EXPECT_EQ(glyph("Canvas/Sound"), "ui/icons/sound_off.png");
  g.click("Canvas/Sound");
  EXPECT_FLOAT_EQ(g.audio().masterVolume(), 0.8f) << "not full volume: the settings' volume";
  EXPECT_EQ(g.prefs().getInt(keys::SoundOff), 0);
  EXPECT_EQ(glyph("Canvas/Sound"), "ui/icons/sound_on.png");
}

TEST_F(SoundSwitchTest, AMutedChoiceHoldsIntoTheNextRun) {
  g.prefs().setInt(keys::SoundOff, 1);
  g.audio().setMasterVolume(0.6f);
  resetAllStatics();  // a new run: nothing is known of the volume yet
  open();
  EXPECT_FLOAT_EQ(g.audio().masterVolume(), 0.0f);
  g.click("Canvas/Sound");
  EXPECT_FLOAT_EQ(g.audio().masterVolume(), 0.6f);
}

}  // namespace
