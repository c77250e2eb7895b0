// The player's forms wear the robot chosen on robot selection: the "Look<k>" parts of
// the chosen index are shown and the others hidden, at any depth; an index without a
// look of its own falls back to the first; other names are left alone.

#include <gtest/gtest.h>

#include "game/menus/PlayerSelection.h"
#include "game/player/ChosenRobotLook.h"
#include "tests/game/player/PlayerTestScene.h"

namespace {

using namespace playertest;

json robotWithLooks() {
  json joint = object("Torso", json::array(),
                      json::array({object("Look0"), object("Look1"), object("Look2"), object("Lookout")}));
  joint["children"][1]["active"] = false;
  joint["children"][2]["active"] = false;
  json head = object("Head", json::array(), json::array({object("Look0"), object("Look1")}));
  head["children"][1]["active"] = false;
  return object("Robot", json::array({{{"type", "ChosenRobotLook"}}}), json::array({joint, head}));
}

TEST(ChosenRobotLook, ShowsTheChosenRobotsPartsEverywhereAndFallsBackToTheFirst) {
  struct Case {
    int selected;
    int torso;  // the Torso look shown
    int head;   // the Head look shown
  };
  // Robot 2 has no head of its own in this model; an index beyond every look shows look 0.
  const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, -1}, {7, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("robot " + std::to_string(c.selected));
    ss::testing::GameWorld g;
    PlayerSelection::SelectCount = c.selected;
    build(g, json::array({robotWithLooks()}));
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(g.find("Robot/Torso/Look" + std::to_string(k))->activeSelf(), k == c.torso) << "torso look " << k;
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(g.find("Robot/Head/Look" + std::to_string(k))->activeSelf(), k == c.head) << "head look " << k;
    EXPECT_TRUE(g.find("Robot/Torso/Lookout")->activeSelf()) << "not a look";
    EXPECT_EQ(g.find("Robot")->getComponent<ChosenRobotLook>()->lookShown(), c.torso);
  }
}

}  // namespace
