// Canvas scaling and RectTransform layout against the screen.

#include <cctype>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TestWorld.h"

namespace ss {
namespace {

// May be computed at run time, and k and the layout table read it during their own initialisation.
// Variables in one file are set up from top to bottom, so this has to stay above them.
const float kRoot2 = std::sqrt(2.0f);

TEST(CanvasScale, BlendsWidthAndHeightFactorsInLogSpace) {
  // 2560x720 against 1280x720 has a width factor of 2 and a height factor of 1. Match 0 takes the
  // width's, match 1 the height's, and 0.5 gives the square root of 2 x 1, about 1.414, where a
  // plain average would give 1.5. A screen of zero width has no logarithm, and the scale is then
  // 1.
  struct Case {
    glm::vec2 screen;
    float match;
    float scale;
  } cases[] = {
      {{1280, 720}, 0.5f, 1.0f},         {{1920, 1080}, 0.0f, 1.5f}, {{1920, 1080}, 1.0f, 1.5f},
      {{2560, 720}, 0.0f, 2.0f},         {{2560, 720}, 1.0f, 1.0f},  {{2560, 720}, 0.5f, kRoot2},
      {{640, 720}, 0.5f, 1.0f / kRoot2}, {{0, 720}, 0.5f, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(canvasScaleFactor({1280, 720}, c.screen, c.match), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST(CanvasScale, ExpandKeepsTheWholeReferenceAreaOnScreen) {
  // The smaller of the two factors wins: 2400x1080 gives 1.875 and 1.5, so 1.5, and 1024x768 gives
  // 0.8 and 1.067, so 0.8.
  struct Case {
    glm::vec2 screen;
    float scale;
  } cases[] = {
      {{1280, 720}, 1.0f}, {{2400, 1080}, 1.5f}, {{1024, 768}, 0.8f}, {{800, 600}, 0.625f}, {{720, 1280}, 0.5625f}};
  Canvas canvas;
  canvas.screenMatchMode = "expand";
  for (const auto& c : cases) {
    const float scale = canvasScaleFactor(canvas, c.screen);
    EXPECT_NEAR(scale, c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
    // The margin of 0.01 pixel absorbs float rounding where one side fits exactly.
    EXPECT_LE(1280.0f * scale, c.screen.x + 0.01f);
    EXPECT_LE(720.0f * scale, c.screen.y + 0.01f);
  }
}

// Positions and anchors have y pointing up from the bottom, while the expected rectangles are
// left, top, width and height in pixels with y pointing down.
struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  glm::vec4 atReference;  // 1280x720, scale 1
  glm::vec4 atFullHd;     // 1920x1080, scale 1.5
  glm::vec4 atWide;       // 2560x720, scale sqrt(2)
};

const float k = kRoot2;
// Centred at 1920x1080, 100x50 grows by 1.5 to 150x75, so its left is 960 - 75 = 885 and its top
// 540 - 37.5 = 502.5. With stretched anchors the size is added to the span between them: 1280 - 40
// = 1240. The bottom strip starts 30 up and is 100 high, so its top is 720 - 30 - 100 = 590.
const LayoutCase kLayoutCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {590, 335, 100, 50},
     {885, 502.5f, 150, 75},
     {1280 - 50 * k, 360 - 25 * k, 100 * k, 50 * k}},
    {"top-left corner",
     {0, 1},
     {0, 1},
     {0, 1},
     {10, -20},
     {200, 40},
     {10, 20, 200, 40},
     {15, 30, 300, 60},
     {10 * k, 20 * k, 200 * k, 40 * k}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -20},
     {20, 10, 1240, 700},
     {30, 15, 1860, 1050},
     {20 * k, 10 * k, 2560 - 40 * k, 720 - 20 * k}},
    {"bottom strip",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 30},
     {0, 100},
     {0, 590, 1280, 100},
     {0, 885, 1920, 150},
     {0, 720 - 130 * k, 2560, 100 * k}},
    {"right edge",
     {1, 0.5f},
     {1, 0.5f},
     {1, 0.5f},
     {-10, 0},
     {80, 80},
     {1190, 320, 80, 80},
     {1785, 480, 120, 120},
     {2560 - 90 * k, 360 - 40 * k, 80 * k, 80 * k}},
};

class CanvasLayout : public ::testing::TestWithParam<LayoutCase> {};

void expectRect(const glm::vec4& got, const glm::vec4& want, const char* where) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << where << " component " << i;
}

TEST_P(CanvasLayout, PlacesTheRectangleOnEachScreen) {
  const LayoutCase& c = GetParam();
  testing::TestWorld t;
  registerUiTypes(t.world().registry());
  GameObject* canvas = t.world().createObject("Canvas");
  canvas->addComponent<Canvas>();
  GameObject* box = t.world().createObject("Box", &canvas->transform());
  auto* rt = box->addComponent<RectTransform>();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->pivot = c.pivot;
  rt->anchoredPosition = c.position;
  rt->sizeDelta = c.sizeDelta;
  // A child without a RectTransform takes its parent's rectangle.
  GameObject* label = t.world().createObject("Label", &box->transform());

  const struct {
    glm::vec2 screen;
    glm::vec4 want;
    const char* where;
  } screens[] = {{{1280, 720}, c.atReference, "1280x720"},
                 {{1920, 1080}, c.atFullHd, "1920x1080"},
                 {{2560, 720}, c.atWide, "2560x720"}};
  // One world is laid out three times, so a rectangle left over from the screen before would be
  // caught.
  for (const auto& s : screens) {
    const auto elements = layoutCanvases(t.world(), s.screen);
    expectRect(rt->screenRect, s.want, s.where);
    // The list runs parent before child: canvas, box, label. A wrong count has to stop the test
    // here, because the third entry is read next.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[2].object.get(), label);
    expectRect(elements[2].rect, s.want, s.where);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasLayout, ::testing::ValuesIn(kLayoutCases), [](const auto& info) {
  std::string n = info.param.name;
  // gtest accepts only letters, digits and underscores, so "top-left corner" becomes
  // "top_left_corner". The cast matters because isalnum is undefined for negative char values.
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(CanvasLayoutTree, ChildrenLayOutInsideTheirParentAndHiddenOnesAreLeftOut) {
  testing::TestWorld t;
  GameObject* canvas = t.world().createObject("Canvas");
  canvas->addComponent<Canvas>();
  GameObject* panel = t.world().createObject("Panel", &canvas->transform());
  auto* p = panel->addComponent<RectTransform>();
  p->anchorMin = {0, 0};
  p->anchorMax = {0, 0};
  p->pivot = {0, 0};
  p->sizeDelta = {400, 200};  // bottom-left: screen (0, 520, 400, 200)
  GameObject* inner = t.world().createObject("Inner", &panel->transform());
  auto* i = inner->addComponent<RectTransform>();
  i->anchorMin = {0.5f, 0.5f};
  i->anchorMax = {1, 1};
  // With no extra size, the rectangle is exactly the area between the anchors: the upper right
  // quarter of the 400x200 panel. Its left is 0 + 200, its top is the panel's own 520, and it
  // measures 200x100.
  i->sizeDelta = {0, 0};
  GameObject* hidden = t.world().createObject("Hidden", &panel->transform());
  hidden->addComponent<RectTransform>();
  hidden->setActive(false);
  // A root object of its own, so this covers a switched-off canvas, while Hidden covers a
  // switched-off child of a visible one.
  GameObject* off = t.world().createObject("OffCanvas");
  off->addComponent<Canvas>();
  off->setActive(false);

  const auto elements = layoutCanvases(t.world(), {1280, 720});
  expectRect(i->screenRect, {200, 520, 200, 100}, "inner");
  ASSERT_EQ(elements.size(), 3u) << "canvas, panel, inner: hidden objects and canvases are not laid out";
}

TEST(CanvasLayoutTree, ABottomStripKeptForTheBannerPushesTheCanvasUpAndScalesItToWhatIsLeft) {
  testing::TestWorld t;
  GameObject* canvas = t.world().createObject("Canvas");
  canvas->addComponent<Canvas>()->screenMatchMode = "expand";
  GameObject* corner = t.world().createObject("Corner", &canvas->transform());
  auto* r = corner->addComponent<RectTransform>();
  r->anchorMin = {1, 0};
  r->anchorMax = {1, 0};
  r->pivot = {1, 0};
  r->sizeDelta = {200, 100};  // bottom-right corner

  const auto plain = layoutCanvases(t.world(), {1280, 720});
  expectRect(r->screenRect, {1080, 620, 200, 100}, "no strip");
  // The width factor stays 1 and the height factor drops to 648 / 720 = 0.9, so expand picks 0.9.
  // The 200x100 corner shrinks to 180x90, with its left at 1280 - 180 = 1100 and its top at 648 -
  // 90 = 558.
  const auto strip = layoutCanvases(t.world(), {1280, 720}, 72.0f);
  // 648 pixels are left: the canvas scales by 0.9 and its bottom edge sits on the strip.
  expectRect(r->screenRect, {1100, 558, 180, 90}, "above a 72-pixel strip");
  EXPECT_NEAR(strip[0].scale, 0.9f, 1e-5f);
}

}  // namespace
}  // namespace ss
