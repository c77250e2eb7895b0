// What the UI hands the renderer: quads and texts in hierarchy order, canvases by
// sorting order, fill and tint carried through.

#include <sstream>

#include <gtest/gtest.h>

#include "platform/ui/UiComponents.h"
#include "platform/ui/UiPainter.h"
#include "tests/platform/ui/UiTestScene.h"

namespace ss::uitest {
namespace {

/// One line per command: "quad x y w h" (with "fill F" when filled) or "text 'T' size".
std::vector<std::string> describe(const std::vector<render::OverlayCommand>& commands) {
  std::vector<std::string> out;
  for (const auto& c : commands) {
    std::ostringstream s;
    if (const auto* q = std::get_if<render::OverlayQuad>(&c)) {
      s << "quad " << q->rect.x << " " << q->rect.y << " " << q->rect.width << " " << q->rect.height;
      // Only a filled quad gets the "fill" suffix. Colour, texture, clip and text position are
      // left out of the line, so the tests read those from the command itself.
      if (q->fillMode != render::FillMode::None) s << " fill " << q->fill;
    } else {
      // std::get throws when the command is neither a quad nor a text, so a further kind of
      // command would fail the test here rather than be described wrongly.
      const auto& t = std::get<render::OverlayText>(c);
      s << "text '" << t.text << "' " << t.pixelSize;
    }
    out.push_back(s.str());
  }
  return out;
}

TEST(UiDrawing, ImagesTextsAndButtonsComeInHierarchyOrderWithFillAndTint) {
  MenuWorld m;
  std::vector<render::OverlayCommand> out;
  // No frame has run and no input was fed, so this is the idle menu. The 1280 x 720 screen equals
  // the canvas's reference size, which makes the scale 1 and the numbers below those of the scene.
  m.ui->appendOverlay(m.world(), {1280, 720}, out);
  EXPECT_EQ(describe(out), (std::vector<std::string>{
                               "quad 20 20 300 30 fill 0.5",  // gauge, half full
                               "quad 540 220 200 80",         // Play's image
                               "text 'Play' 32",              // its label over it
                               "quad 550 240 40 40",          // its icon
                               "quad 540 420 200 80",         // Locked
                               "quad 540 530 200 60",         // Back
                               "quad 440 640 400 40",         // Volume's track
                               "quad 440 640 80 40",          // and its handle at value 0
                           }));
  // The indices from here on follow the list above: 1 is Play's image, 2 its caption, 3 its icon
  // and 4 Locked. Adding a drawn object ahead of them in the menu scene shifts them all.
  EXPECT_EQ(std::get<render::OverlayText>(out[2]).color, glm::vec4(1.0f)) << "an idle button's caption is untinted";
  EXPECT_EQ(std::get<render::OverlayQuad>(out[3]).color, glm::vec4(1.0f)) << "and so is its icon";
  const auto& locked = std::get<render::OverlayQuad>(out[4]);
  EXPECT_EQ(locked.color, m.find("Canvas/Locked")->getComponent<Button>()->disabledTint)
      << "greyed: white times the tint";

  // Held down, Play is tinted by pressedTint, with its caption and icon, so the whole key
  // reads as pushed in; the text scales with the canvas.
  m.input.movePointer({640, 260});
  // There is no matching pointerUp, so Play is still held when the overlay is collected. The frame
  // has to run in between, because that is when the UI takes up the press.
  m.input.pointerDown();
  m.frame();
  // appendOverlay adds to the vector, so without this clear the indices would still reach the idle
  // commands.
  out.clear();
  // The screen is 1.5 times the reference in both directions, so the caption's 32 pixels become
  // 48. The press above was aimed in 1280 x 720 coordinates, the size MenuWorld gave the UI
  // system.
  m.ui->appendOverlay(m.world(), {1920, 1080}, out);
  const auto& play = std::get<render::OverlayQuad>(out[1]);
  const glm::vec4 pressed(0.75f, 0.75f, 0.75f, 1.0f);
  // The tint multiplies the image's own colour channel by channel: (0.2, 0.4, 0.8) becomes (0.15,
  // 0.3, 0.6) and alpha stays 1. The caption and icon are white, so they show the bare tint.
  EXPECT_EQ(play.color, glm::vec4(0.2f, 0.4f, 0.8f, 1.0f) * pressed);
  EXPECT_EQ(std::get<render::OverlayText>(out[2]).color, pressed);
  EXPECT_EQ(std::get<render::OverlayQuad>(out[3]).color, pressed);
  EXPECT_EQ(std::get<render::OverlayText>(out[2]).pixelSize, 48);
  EXPECT_EQ(std::get<render::OverlayText>(out[2]).align, render::TextAlign::Center);
}

TEST(UiDrawing, CanvasesDrawBySortingOrderAndSpritesAskTheTextureProvider) {
  testing::TestWorld t;
  // The scene names its component types as strings, so they are registered before it is loaded.
  registerUiTypes(t.world().registry());
  auto* ui = t.world().addSystem(std::make_unique<UiSystem>());
  t.loadSceneJson(R"({"objects": [
    {"name": "Popup", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
      {"name": "Card", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]},
                                      {"type": "Image", "sprite": "ui/card.png"}]}]},
    {"name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [
      {"name": "Score", "components": [{"type": "RectTransform", "sizeDelta": [20, 20]},
                                       {"type": "Text", "text": "0", "alignment": "left"}]}]}
  ]})");
  // The provider captures this list by reference, so it may only be called while the list is in
  // scope.
  std::vector<std::string> asked;
  ui->setTextureProvider([&](const std::string& sprite) {
    asked.push_back(sprite);
    return render::TextureId{42};
  });
  std::vector<render::OverlayCommand> out;
  ui->appendOverlay(t.world(), {1280, 720}, out);
  // One command for each drawable: the card's image and the score's text. Popup stands first in
  // the scene, but its sorting order 5 puts it after Hud's 0.
  ASSERT_EQ(out.size(), 2u);
  const auto& score = std::get<render::OverlayText>(out[0]);
  EXPECT_EQ(score.align, render::TextAlign::Left);
  // The 20 wide rectangle is centred on the 1280 wide screen, so it begins at 640 - 10 = 630.
  EXPECT_EQ(score.position.x, 630.0f) << "left-aligned text starts at the rectangle's left";
  EXPECT_EQ(std::get<render::OverlayQuad>(out[1]).texture, render::TextureId{42}) << "the popup draws last";
  EXPECT_EQ(asked, (std::vector<std::string>{"ui/card.png"}));
}

TEST(UiDrawing, ATextWithLineBreaksIsABlockOfLinesCentredInItsRectangle) {
  testing::TestWorld t;
  registerUiTypes(t.world().registry());
  auto* ui = t.world().addSystem(std::make_unique<UiSystem>());
  // In a raw string the \n stays two characters, and the JSON parser turns it into the line break.
  t.loadSceneJson(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Story", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
                                       {"type": "Text", "text": "one\ntwo\n\nfour\n", "fontSize": 20,
                                        "alignment": "left"}]}]}
  ]})");
  std::vector<render::OverlayCommand> out;
  ui->appendOverlay(t.world(), {1280, 720}, out);
  // Five lines of 20 px (the last two empty ones draw nothing), 100 px in all, centred in
  // the 200 px high rectangle at y 260..460: they start at y 310.
  ASSERT_EQ(describe(out), (std::vector<std::string>{"text 'one' 20", "text 'two' 20", "text 'four' 20"}));
  const float ys[] = {310, 330, 370};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& line = std::get<render::OverlayText>(out[i]);
    EXPECT_EQ(line.position.y, ys[i]) << i;
    EXPECT_EQ(line.position.x, 440.0f) << "every line starts at the left edge";
  }
}

TEST(UiDrawing, TheFocusRingSurroundsTheFocusedButtonAfterKeyboardNavigation) {
  MenuWorld m;
  std::vector<render::OverlayCommand> out;
  m.ui->appendOverlay(m.world(), {1280, 720}, out);
  // Nothing is focused yet, so this count is the screen alone. It serves below both as the index
  // of the ring's first side and as the size to return to.
  const std::size_t plain = out.size();
  m.tapKey(input::Key::Tab);
  out.clear();
  m.ui->appendOverlay(m.world(), {1280, 720}, out);
  // The ring's four sides come right after the screen; the keyboard's key hints follow them.
  ASSERT_GE(out.size(), plain + 4);
  // The ring lies 3 pixels outside Play, the first button Tab reaches: 540 - 3 = 537, 220 - 3 =
  // 217, and a width of 200 + 2 * 3 = 206.
  const auto& top = std::get<render::OverlayQuad>(out[plain]);
  EXPECT_EQ(top.rect.x, 537.0f);
  EXPECT_EQ(top.rect.y, 217.0f);
  EXPECT_EQ(top.rect.width, 206.0f);
  // This point is on no button, so the press changes nothing but the way of navigating. An equal
  // count afterwards means that the ring and the key hints are both gone.
  m.click({100, 400});
  out.clear();
  m.ui->appendOverlay(m.world(), {1280, 720}, out);
  EXPECT_EQ(out.size(), plain) << "any pointer press hands navigation back to the pointer";
}

TEST(UiDrawing, ButtonsShowTheKeyOrPadButtonThatPressesThem) {
  const struct {
    const char* shortcut;
    const char* pad;
    bool focused;
    const char* keyboard;
    const char* gamepad;
  } cases[] = {
      {"Return", "", false, "Enter", ""},
      {"Escape", "", false, "Esc", "B"},
      {"Escape", "East", false, "Esc", "B"},
      {"R", "North", false, "R", "Y"},
      {"", "West", false, "", "X"},
      {"", "", true, "Enter", "A"},
      {"", "", false, "", ""},
      {"P", "Start", false, "P", "Start"},
  };
  for (const auto& c : cases) {
    // A bare Button without object or world is enough here, as the hint is worked out from the two
    // shortcut names, the hint mode and the focus flag.
    Button b;
    b.shortcut = c.shortcut;
    b.gamepadShortcut = c.pad;
    // Escape gives "B" on a gamepad even without a gamepad shortcut, since the back button presses
    // Escape buttons too. Return gives no such pad hint. A focused button without shortcuts shows
    // the confirm key, "Enter" or "A".
    EXPECT_EQ(buttonHint(b, UiPaintContext::Hints::Keyboard, c.focused), c.keyboard) << c.shortcut << "/" << c.pad;
    EXPECT_EQ(buttonHint(b, UiPaintContext::Hints::Gamepad, c.focused), c.gamepad) << c.shortcut << "/" << c.pad;
    EXPECT_EQ(buttonHint(b, UiPaintContext::Hints::None, c.focused), "");
  }
}

}  // namespace
}  // namespace ss::uitest
