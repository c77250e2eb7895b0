// The horizontal scroll view: dragging and the scroll bar move its content, and
// what lies outside the viewport is neither drawn nor pressed.

#include <gtest/gtest.h>

#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/UiTestScene.h"

namespace ss::uitest {
namespace {

// A 400 x 100 viewport in the middle of a 1280 x 720 screen (pixels 440..840 x 310..410)
// over a 1000-wide strip of five 180 x 50 buttons along its top; the lower half of the
// viewport is bare strip, where a drag starts on the view itself.
constexpr const char* kScene = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "Probe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Strip", "components": [
       {"type": "RectTransform", "sizeDelta": [400, 100]},
       {"type": "ScrollView", "content": {"ref": "Canvas/Strip/Content"}, "scrollbar": {"ref": "Canvas/Bar"}}],
     "children": [{"name": "Content", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [1000, 100]}],
       "children": [ITEMS]}]},
    {"name": "Bar", "components": [
       {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [400, 20]},
       {"type": "Image", "color": [0.2, 0.2, 0.2, 1]}, {"type": "Scrollbar"}]}]}
]})";

std::string scene() {
  std::string items;
  for (int i = 0; i < 5; ++i) {
    if (i) items += ",";
    items += R"({"name": "Item)" + std::to_string(i) + R"(", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
       "anchoredPosition": [)" +
             std::to_string(i * 200) + R"(, 0], "sizeDelta": [180, 50]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "Receiver"}, "component": "Probe",
       "method": "TakeInt", "arg": )" +
             std::to_string(i) + "}]}]}";
  }
  std::string s = kScene;
  s.replace(s.find("ITEMS"), 5, items);
  return s;
}

class ScrollViewTest : public ::testing::Test {
 protected:
  ScrollViewTest() : m(scene()) {
    view = m.find("Canvas/Strip")->getComponent<ScrollView>();
    m.frame();
  }
  void frame() { m.frame(); }
  void click(glm::vec2 p) { m.click(p); }
  float contentX() { return m.find("Canvas/Strip/Content")->getComponent<RectTransform>()->anchoredPosition.x; }
  Scrollbar& bar() { return *m.find("Canvas/Bar")->getComponent<Scrollbar>(); }

  MenuWorld m;
  input::InputState& input = m.input;
  ScrollView* view = nullptr;
  Probe*& probe = m.probe;
};

TEST_F(ScrollViewTest, TheValuePlacesTheContentAndTheBarShowsTheVisibleFraction) {
  EXPECT_FLOAT_EQ(view->overflow(), 600.0f);
  const struct {
    float value, x;
  } cases[] = {{0.0f, 0.0f}, {0.5f, -300.0f}, {1.0f, -600.0f}, {2.0f, -600.0f}, {-1.0f, 0.0f}};
  for (const auto& c : cases) {
    view->setValue(c.value);
    frame();
    EXPECT_FLOAT_EQ(contentX(), c.x) << c.value;
    EXPECT_FLOAT_EQ(bar().value(), view->value());
  }
  EXPECT_FLOAT_EQ(bar().size, 0.4f);
}

TEST_F(ScrollViewTest, DraggingTheViewMovesTheContentWithThePointerAndStopsAtTheEnds) {
  input.movePointer({800, 390});
  input.pointerDown();
  frame();
  input.movePointer({650, 390});
  frame();
  EXPECT_FLOAT_EQ(view->value(), 0.25f) << "150 of 600 pixels";
  frame();
  EXPECT_FLOAT_EQ(contentX(), -150.0f);
  input.movePointer({-2000, 390});
  frame();
  EXPECT_FLOAT_EQ(view->value(), 1.0f);
  input.pointerUp();
  frame();
  EXPECT_TRUE(probe->calls.empty()) << "a drag is not a click";
}

TEST_F(ScrollViewTest, DraggingTheScrollBarScrollsTheView) {
  input.movePointer({440, 460});  // the bar: 400 x 20 centred 100 pixels below the view
  input.pointerDown();
  frame();
  input.movePointer({840, 460});
  frame();
  frame();
  EXPECT_FLOAT_EQ(view->value(), 1.0f);
  EXPECT_FLOAT_EQ(contentX(), -600.0f);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewportIsClippedAndCannotBePressed) {
  click({1100, 335});  // where Item3 lies at value 0, right of the viewport
  EXPECT_TRUE(probe->calls.empty());
  view->setValue(1.0f);
  frame();
  click({500, 335});  // Item3 has scrolled into the viewport's left
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeInt 3"}));

  std::vector<render::OverlayCommand> out;
  m.ui->appendOverlay(m.world(), {1280, 720}, out);
  int clipped = 0;
  for (const auto& c : out)
    if (const auto* q = std::get_if<render::OverlayQuad>(&c); q && q->clip) {
      EXPECT_FLOAT_EQ(q->clip->x, 440.0f);
      EXPECT_FLOAT_EQ(q->clip->width, 400.0f);
      ++clipped;
    }
  EXPECT_EQ(clipped, 5) << "every item is clipped to the viewport; the bar is not";
}

}  // namespace
}  // namespace ss::uitest
