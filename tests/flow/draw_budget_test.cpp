// The shipped level drawn by the desktop renderer (Xvfb in the suite): hundreds of models
// (buildings, trees, lamps, cars, robots) cost a few dozen draws: every model shares the
// palette material, and the renderer merges the small meshes of one material into one draw.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "game/GameTypes.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiComponents.h"
#include "tests/support/TempDir.h"

namespace {

class DrawBudget : public ::testing::TestWithParam<int> {};

TEST_P(DrawBudget, TheShippedLevelBatchesEachModelIntoOneDraw) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  resetAllStatics();
  ss::testing::TempDir data;
  app::Options o;
  o.dataDir = data.path().string();
  o.scene = "levels";
  o.level = GetParam();  // five enemies: the busiest level of its mission
  o.fixedDt = 0.02f;
  app::Program program(o, app::Settings{});
  program.world().log().setEcho(false);
  ASSERT_TRUE(program.loadFirstScene());
  program.world().run(3, 0.02f);
  ss::GameObject* play = program.world().findByPath("Canvas/MissionStatement/Play");
  ASSERT_NE(play, nullptr);
  play->getComponent<ss::Button>()->Click();
  program.world().run(30, 0.02f);
  auto* render = program.world().system<ss::RenderSystem>();
  ASSERT_NE(render, nullptr);
  const auto stats = render->lastFrameStats();
  std::size_t shown = 0;
  for (const auto& object : program.world().objects()) {
    const auto* mesh = object->getComponent<ss::MeshRenderer>();
    shown += mesh && mesh->enabled() && object->activeInHierarchy();
  }
  ASSERT_GT(shown, 300u) << "the city's models are in the scene";
  // Three passes (shadows, the view, the mini-map) of a few dozen models and the HUD:
  // a draw per object and pass would be about a thousand; the budget is 50.
  EXPECT_GT(stats.drawCalls, 0u);
  EXPECT_LE(stats.drawCalls, 50u) << "for " << shown << " objects with meshes";
  // Drawn as grey boxes the models share one mesh and one material: no more draws.
  render->setGreyBox(true);
  program.world().run(2, 0.02f);
  EXPECT_GT(render->lastFrameStats().drawCalls, 0u);
  EXPECT_LE(render->lastFrameStats().drawCalls, stats.drawCalls);
}

// The last level of each mission, each under its mission's look.
INSTANTIATE_TEST_SUITE_P(EachMission, DrawBudget, ::testing::Values(5, 10, 15, 20, 25, 30),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
