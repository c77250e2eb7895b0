// Screen fitting of sprite-based screens: an object scaled and shifted by the device's
// aspect over the design aspect, and a background sprite stretched over the view; the
// menus' picture of the city covering screens of every shape at its own 16:9.

#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/menus/MultiResGameObject.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/menus/MenuScenes.h"
#include "tests/support/GameWorld.h"

namespace {

using nlohmann::json;

/// A scene with an orthographic main camera and one fitted object, on a screen of `screen` pixels.
struct Fitted {
  // Builds a whole scene in memory: the UI system first, so the screen size is known when the
  // scene loads, then a camera and one object whose fitting component is placed after any extra
  // ones. The object starts at (3, 1, 0) with scale (2, 1, 1) unless told otherwise; the expected
  // values in the tests are derived from these numbers.
  Fitted(glm::ivec2 screen, json fitting, json extraComponents = json::array(), json scale = {2, 1, 1}) {
    g.world().addSystem(std::make_unique<ss::UiSystem>(screen));
    fitting["type"] = "MultiResGameObject";
    json components = extraComponents;
    components.push_back(fitting);
    // In nlohmann's brace lists, a list made up only of string-and-value pairs becomes an object
    // and other lists become arrays. An added or dropped pair of braces therefore changes the
    // shape of the scene without a compile error.
    const json scene = {
        {"objects",
         {{{"name", "Camera"},
           {"tag", "MainCamera"},
           {"components", {{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", 5.0}}}}},
          {{"name", "Fitted"}, {"position", {3, 1, 0}}, {"scale", scale}, {"components", components}}}}};
    g.world().scenes().loadFromJson(scene, "fitting", "fitting.json");
    g.step(0.02f, 2);
  }
  ss::Transform& fitted() { return g.find("Fitted")->transform(); }
  ss::testing::GameWorld g;
};

TEST(ScreenFitting, ScalesAndShiftsByTheAspectOverTheDesignAspect) {
  struct Case {
    const char* what;
    json flags;
    glm::vec3 scale, position;
  } cases[] = {
      {"scale only", {{"MultiresScale", true}}, {2.1333333f, 1, 1}, {3, 1, 0}},
      {"scale, aspect kept",
       {{"MultiresScale", true}, {"maintainAspectRation", true}},
       {2.1333333f, 1.0666667f, 1},
       {3, 1, 0}},
      {"position only", {{"MultiresPosition", true}}, {2, 1, 1}, {3.2f, 1, 0}},
      {"nothing asked", json::object(), {2, 1, 1}, {3, 1, 0}},
  };
  // The device aspect is 1920 / 1080 = 1.7778 and the design aspect 800 / 480 = 1.6667, so the
  // factor is 1.0667. Scale x goes from 2 to 2.1333, scale y from 1 to 1.0667 only when the aspect
  // is kept, and position x from 3 to 3.2. Position y and scale z never change.
  for (const Case& c : cases) {
    json fitting = c.flags;
    fitting["DefaultScreenWidth"] = 800;
    fitting["DefaultScreenHeight"] = 480;
    // A new world for each row, since fitting changes the transform that the next row would start
    // from.
    Fitted f({1920, 1080}, fitting);
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(f.fitted().localScale().x, c.scale.x, 1e-4f);
    EXPECT_NEAR(f.fitted().localScale().y, c.scale.y, 1e-4f);
    EXPECT_FLOAT_EQ(f.fitted().localScale().z, c.scale.z);
    EXPECT_NEAR(f.fitted().localPosition().x, c.position.x, 1e-4f);
    EXPECT_FLOAT_EQ(f.fitted().localPosition().y, c.position.y);
  }
}

TEST(ScreenFitting, ABackgroundSpriteCoversTheWholeViewAndABackgroundWithoutOneStaysAsItIs) {
  // An orthographic size of 5 gives a view 10 units high and 10 * 1.7778 = 17.778 wide. The sprite
  // measures 10 by 5, so it needs a scale of 1.7778 by 2. The starting scale of (2, 1) is
  // replaced, not multiplied.
  Fitted sprite({1920, 1080}, {{"isBackground", true}, {"MultiresPosition", true}},
                {{{"type", "SpriteRenderer"}, {"size", {10, 5}}}});
  EXPECT_NEAR(sprite.fitted().localScale().x, 1.7777778f, 1e-4f);
  EXPECT_NEAR(sprite.fitted().localScale().y, 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(sprite.fitted().localScale().z, 1.0f);
  EXPECT_FLOAT_EQ(sprite.fitted().localPosition().x, 3.0f) << "a background ignores the other flags";

  // With no sprite there is no size to stretch from, so the starting scale must survive.
  Fitted bare({1920, 1080}, {{"isBackground", true}});
  EXPECT_EQ(bare.fitted().localScale(), glm::vec3(2, 1, 1));
}

TEST(ScreenFitting, TheMenusCityPictureCoversEveryScreenShapeWithoutBeingSqueezed) {
  // A 4:3 tablet, a tall phone held upright, a wide phone, and the shape it was drawn for.
  const glm::ivec2 screens[] = {{1024, 768}, {720, 1280}, {1280, 576}, {1280, 720}};
  // The consent scene keeps its picture one level deeper than the other menus do.
  const struct {
    const char* scene;
    const char* picture;
  } menus[] = {{"consent", "Canvas/Background/Picture"},
               {"main", "Canvas/Backdrop"},
               {"missionSelection", "Canvas/Backdrop"},
               {"levelSelection", "Canvas/Backdrop"}};
  for (const auto& menu : menus) {
    for (const glm::ivec2 screen : screens) {
      SCOPED_TRACE(std::string(menu.scene) + " at " + std::to_string(screen.x) + "x" + std::to_string(screen.y));
      // The UI system takes the screen size when it is built, so each pair of menu and screen gets
      // its own world.
      ss::testing::GameWorld g{ss::testing::LevelFixture{}};
      g.world().addSystem(std::make_unique<ss::UiSystem>(screen));
      menus_test::loadGameScene(g, menu.scene, menu.scene);
      g.step(0.02f, 3);
      const ss::GameObject* picture = g.find(menu.picture);
      ASSERT_NE(picture, nullptr);
      // x and y are the rectangle's near corner, z its width and w its height, all in pixels. The
      // corner may be negative where the picture hangs over the edge.
      const glm::vec4 r = picture->getComponent<ss::RectTransform>()->screenRect;
      // On 1024x768, the smallest 16:9 picture that covers the height is 768 * 16 / 9 = 1365.3
      // wide, so about 170.7 pixels fall outside on either side. On 1280x576 the width decides:
      // the picture is 720 high and 144 rows are cut.
      EXPECT_NEAR(r.z / r.w, 16.0f / 9.0f, 0.01f) << "the picture keeps its shape";
      // Half a pixel of slack is allowed at each edge for rounding.
      EXPECT_LE(r.x, 0.5f);
      EXPECT_LE(r.y, 0.5f);
      EXPECT_GE(r.x + r.z, screen.x - 0.5f) << "and still covers the screen";
      EXPECT_GE(r.y + r.w, screen.y - 0.5f);
      // Only the horizontal cut has to be even; where the extra height of a wide screen goes is
      // left open.
      EXPECT_NEAR(r.x + r.z / 2, screen.x / 2.0f, 0.5f) << "cut evenly at both sides";
    }
  }
}

}  // namespace
