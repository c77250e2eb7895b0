// The help panel on the shipped gameplay scene, with the UI taking taps: it opens over
// the mission statement, its text fits inside it, and Back leaves the player on the
// mission statement, from which Play starts the level.

#include <gtest/gtest.h>

#include <cmath>

#include "game/level/GameSetup.h"
#include "platform/render/FontLibrary.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"
#include "tests/flow/LevelProgram.h"

namespace {

using flowtest::LevelProgram;

// Two cases work the help panel through LevelProgram, which taps widgets by path and reports what
// is shown. The first follows the panel's effect on the time scale, the pause flag and the
// neighbouring dialogs; the second measures the text rows and compares them with their own and the
// panel's rectangles. Both start with the same tap on Help and stop at once if the panel is not
// open.
TEST(LevelHelp, BackLeavesThePlayerOnTheMissionStatementAndPlayThenStarts) {
  LevelProgram level(1);
  level.tap("Canvas/MissionStatement/Help");
  ASSERT_TRUE(level.shown("Canvas/HowToPlay"));
  EXPECT_EQ(level.world().time().timeScale, 0.0f);

  level.tap("Canvas/HowToPlay/Close");
  EXPECT_FALSE(level.shown("Canvas/HowToPlay"));
  EXPECT_TRUE(level.shown("Canvas/MissionStatement")) << "back on the mission statement";
  EXPECT_FALSE(level.shown("Canvas/HUD")) << "play has not started under it";
  EXPECT_FALSE(level.shown("Canvas/RobotControls"));
  EXPECT_EQ(level.world().time().timeScale, 1.0f);
  EXPECT_TRUE(GameSetup::pauseActive) << "the back key still does nothing here";
  // The flag alone would not show that the key is really ignored, so a real one-frame press is
  // tried as well.
  level.holdKey(ss::input::Key::Escape, 1);
  EXPECT_FALSE(level.shown("Canvas/PauseDialog"));

  level.play();
  EXPECT_TRUE(level.shown("Canvas/HUD"));
  EXPECT_TRUE(level.shown("Canvas/RobotControls"));
  EXPECT_FALSE(level.shown("Canvas/HowToPlay"));
  EXPECT_FALSE(level.shown("Canvas/MissionStatement"));
}

TEST(LevelHelp, EveryLineOfTheHelpTextFitsInsideItsPanel) {
  LevelProgram level(1);
  level.tap("Canvas/MissionStatement/Help");
  ASSERT_TRUE(level.shown("Canvas/HowToPlay"));
  const glm::vec4 panel = level.screenRect("Canvas/HowToPlay");
  const ss::UiSystem* ui = ss::UiSystem::of(level.world());
  ASSERT_NE(ui, nullptr);
  ss::render::FontLibrary fonts;
  int lines = 0;
  float lowest = 0.0f;
  for (const auto& e : ui->elements()) {
    const ss::Text* text = e.object ? e.object->getComponent<ss::Text>() : nullptr;
    // Only direct children of Controls count as rows, so a title or button label elsewhere is left
    // out.
    if (!text || e.object->transform().parent() != &level.find("Canvas/HowToPlay/Controls")->transform()) continue;
    ++lines;
    // The font size is scaled to screen pixels before measuring: size 20 at scale 1.5 is measured
    // at 30.
    const int pixels = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * e.scale));
    const glm::ivec2 size = fonts.measure(text->text, ss::render::FontStyle::Regular, pixels);
    SCOPED_TRACE(text->text);
    EXPECT_LE(static_cast<float>(size.x), e.rect.z) << "the line is wider than its row";
    EXPECT_GE(e.rect.x, panel.x);
    EXPECT_LE(e.rect.x + e.rect.z, panel.x + panel.z);
    EXPECT_GE(e.rect.y, panel.y);
    EXPECT_GT(e.rect.y, lowest) << "rows run top to bottom without overlapping";
    // Half a pixel of slack lets rows touch: a row at 100 with height 30 gives 129.5, so the next
    // may start at 130 but not at 129.
    lowest = e.rect.y + e.rect.w - 0.5f;
  }
  EXPECT_GE(lines, 3);
  const glm::vec4 back = level.screenRect("Canvas/HowToPlay/Close");
  EXPECT_LE(lowest, back.y) << "the text ends above the Back button";
}

}  // namespace
