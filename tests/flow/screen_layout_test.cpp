// Every shipped screen laid out on the window sizes a player meets (a 16:9 laptop,
// a 20:9 phone, a 4:3 tablet, a small 4:3 window, a low 20:9 window and a phone held
// upright): each control a press can
// reach lies inside the window, no two such controls cover each other, no button hides
// under another one or under the mini-map's corner view, none sits
// under the banner strip while the banner shows, every label on them is big
// enough to read and fits its control, and the key hints shown for the keyboard or a
// gamepad stay in the window and cover no label.

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/GameTypes.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/SceneComponents.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/services/HouseAdOverlay.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiPointerHandler.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kSmallestReadablePixels = 12;

struct ScreenState {
  const char* scene;
  const char* state;
  /// Canvas children shown alone (every other child of "Canvas" hidden); empty keeps the scene as it opens.
  std::vector<std::string> showOnly;
  /// Frames to run before looking (the main menu's first visit fills its loading bar first).
  int frames = 10;
  /// Buttons clicked, in order, before looking (each followed by a few frames).
  std::vector<std::string> clicks = {};
};

std::string describe(const glm::vec4& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << " " << r.z << "x" << r.w << ")";
  return s.str();
}

std::string pathOf(ss::GameObject& o) {
  std::string p = o.name();
  for (ss::Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

bool isAncestor(ss::GameObject& maybeParent, ss::GameObject& o) {
  for (ss::Transform* t = o.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &maybeParent) return true;
  return false;
}

bool intersects(const glm::vec4& a, const glm::vec4& b, float* w = nullptr, float* h = nullptr) {
  const float iw = std::min(a.x + a.z, b.x + b.z) - std::max(a.x, b.x);
  const float ih = std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y);
  if (w) *w = iw;
  if (h) *h = ih;
  return iw > 1.0f && ih > 1.0f;
}

class ScreenLayout : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  void open(const ScreenState& s) {
    resetAllStatics();
    LevelSelection::LevelSelect = 1;
    MissionSelection::MissionSelect = 1;
    app::Options o;
    o.headless = true;
    o.dataDir = data.path().string();
    app::Settings settings;
    settings.windowWidth = GetParam().x;
    settings.windowHeight = GetParam().y;
    program = std::make_unique<app::Program>(o, settings);
    ui = ss::UiSystem::of(program->world());
    ASSERT_NE(ui, nullptr);
    program->world().scenes().loadBuildList();
    program->world().scenes().loadNow(s.scene);
    step(s.frames);
    if (!s.showOnly.empty()) {
      ss::GameObject* canvas = program->world().findByPath("Canvas");
      ASSERT_NE(canvas, nullptr) << s.scene;
      for (ss::Transform* child : canvas->transform().children()) {
        const std::string& name = child->gameObject().name();
        child->gameObject().setActive(std::find(s.showOnly.begin(), s.showOnly.end(), name) != s.showOnly.end());
      }
      step(2);
    }
    for (const std::string& path : s.clicks) {
      ss::GameObject* o = program->world().findByPath(path);
      ASSERT_TRUE(o && o->getComponent<ss::Button>()) << path;
      o->getComponent<ss::Button>()->Click();
      step(5);
    }
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) program->world().step(1.0f / 60.0f);
  }

  /// What a player would find wrong with the screen as it stands. With `opened` (a click
  /// opened a dialog or panel over the screen) the buttons under it are meant to be covered.
  std::vector<std::string> faults(bool opened) {
    std::vector<std::string> out;
    const glm::ivec2 size = GetParam();
    const glm::vec4 window{0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)};
    struct Control {
      ss::GameObject* object;
      glm::vec4 rect;
    };
    std::vector<Control> reachable;
    for (const ss::UiElement& e : ui->elements()) {
      ss::GameObject* o = e.object.get();
      if (!o || !o->activeInHierarchy() || e.rect.z <= 0.0f || e.rect.w <= 0.0f) continue;
      glm::vec4 visible = e.rect;
      if (e.clip) {
        // Inside a scroll view only the part in its viewport counts.
        const float x0 = std::max(visible.x, e.clip->x), y0 = std::max(visible.y, e.clip->y);
        const float x1 = std::min(visible.x + visible.z, e.clip->x + e.clip->z);
        const float y1 = std::min(visible.y + visible.w, e.clip->y + e.clip->w);
        if (x1 - x0 < 2.0f || y1 - y0 < 2.0f) continue;
        visible = {x0, y0, x1 - x0, y1 - y0};
      }
      const glm::vec2 centre{visible.x + visible.z * 0.5f, visible.y + visible.w * 0.5f};
      ss::GameObject* top = ui->controlAt(centre);
      // A button whose middle another button of the same screen covers is one the player cannot press.
      if (!opened && top && top != o && o->getComponent<ss::Button>() && top->getComponent<ss::Button>() &&
          !isAncestor(*o, *top) && !isAncestor(*top, *o))
        out.push_back(pathOf(*o) + " " + describe(visible) + " lies under " + pathOf(*top));
      if (top != o) continue;  // behind a dialog, or not a control
      reachable.push_back({o, visible});
    }
    for (const Control& c : reachable) {
      const glm::vec4& r = c.rect;
      if (r.x < -1.0f || r.y < -1.0f || r.x + r.z > window.z + 1.0f || r.y + r.w > window.w + 1.0f)
        out.push_back(pathOf(*c.object) + " " + describe(r) + " leaves the window");
    }
    for (size_t i = 0; i < reachable.size(); ++i)
      for (size_t j = i + 1; j < reachable.size(); ++j) {
        Control& a = reachable[i];
        Control& b = reachable[j];
        if (isAncestor(*a.object, *b.object) || isAncestor(*b.object, *a.object)) continue;
        float w = 0, h = 0;
        if (intersects(a.rect, b.rect, &w, &h))
          out.push_back(pathOf(*a.object) + " " + describe(a.rect) + " and " + pathOf(*b.object) + " " +
                        describe(b.rect) + " overlap by " + std::to_string(int(w)) + "x" + std::to_string(int(h)));
      }
    // A camera drawn into a corner of the screen (the mini-map) covers whatever control lies under it.
    for (const auto& object : program->world().objects()) {
      const ss::Camera* camera = object->getComponent<ss::Camera>();
      if (!camera || !camera->enabled() || !object->activeInHierarchy()) continue;
      const glm::vec4 v = camera->viewport;
      if (v.z >= 1.0f && v.w >= 1.0f) continue;
      const glm::vec4 inset{v.x * window.z, (1.0f - v.y - v.w) * window.w, v.z * window.z, v.w * window.w};
      for (const Control& c : reachable)
        if (intersects(c.rect, inset))
          out.push_back(pathOf(*c.object) + " " + describe(c.rect) + " lies under the view of camera " +
                        pathOf(camera->gameObject()) + " " + describe(inset));
    }
    auto* house = program->world().service<ss::HouseAdMediation>();
    if (house && house->state().bannerVisible) {
      const glm::vec4 banner = ss::HouseAdOverlay::bannerRect(size);
      for (const Control& c : reachable)
        if (intersects(c.rect, banner))
          out.push_back(pathOf(*c.object) + " " + describe(c.rect) + " lies under the banner");
    }
    // Labels of the reachable controls.
    std::vector<Label> labels;
    for (const ss::UiElement& e : ui->elements()) {
      ss::GameObject* o = e.object.get();
      if (!o || !o->activeInHierarchy()) continue;
      const ss::Text* text = o->getComponent<ss::Text>();
      if (!text || text->text.empty() || !text->enabled()) continue;
      const bool onControl = std::any_of(reachable.begin(), reachable.end(),
                                         [&](const Control& c) { return c.object == o || isAncestor(*c.object, *o); });
      if (!onControl) continue;
      const int pixels = static_cast<int>(std::lround(text->fontSize * e.scale));
      if (pixels < kSmallestReadablePixels)
        out.push_back(pathOf(*o) + " \"" + text->text + "\" is " + std::to_string(pixels) + " px high");
      const auto style = text->bold ? ss::render::FontStyle::Bold : ss::render::FontStyle::Regular;
      const int longest = [&] {
        int widest = 0;
        std::istringstream lines(text->text);
        for (std::string line; std::getline(lines, line);)
          widest = std::max(widest, fonts.measure(line, style, pixels).x);
        return widest;
      }();
      if (longest > e.rect.z + 2.0f)
        out.push_back(pathOf(*o) + " \"" + text->text + "\" is " + std::to_string(longest) + " px wide in " +
                      std::to_string(int(e.rect.z)) + " px");
      labels.push_back({pathOf(*o) + " \"" + text->text + "\"", inkBox(*text, e, pixels, style)});
    }
    // The key caps: what painting with hints adds after painting without them.
    for (const auto hints : {ss::UiPaintContext::Hints::Keyboard, ss::UiPaintContext::Hints::Gamepad}) {
      ss::UiPaintContext plain;
      std::vector<ss::render::OverlayCommand> without, with;
      ss::paintUi(ui->elements(), plain, without);
      ss::UiPaintContext hinted;
      hinted.hints = hints;
      ss::paintUi(ui->elements(), hinted, with);
      for (std::size_t i = without.size(); i < with.size(); ++i) {
        const auto* cap = std::get_if<ss::render::OverlayQuad>(&with[i]);
        if (!cap || i + 1 >= with.size()) continue;
        const auto* hint = std::get_if<ss::render::OverlayText>(&with[i + 1]);
        const glm::vec4 r{cap->rect.x, cap->rect.y, cap->rect.width, cap->rect.height};
        const std::string name = "the hint \"" + (hint ? hint->text : std::string("?")) + "\" " + describe(r);
        if (r.x < -1.0f || r.y < -1.0f || r.x + r.z > window.z + 1.0f || r.y + r.w > window.w + 1.0f)
          out.push_back(name + " leaves the window");
        for (const Label& label : labels)
          if (intersects(r, label.box)) out.push_back(name + " covers " + label.name + " " + describe(label.box));
      }
    }
    return out;
  }

  struct Label {
    std::string name;
    glm::vec4 box;
  };
  /// Where the lines of `text` are drawn in its rectangle, as measured in the game's font.
  glm::vec4 inkBox(const ss::Text& text, const ss::UiElement& e, int pixels, ss::render::FontStyle style) {
    float width = 0.0f, height = 0.0f;
    int count = 0;
    std::istringstream lines(text.text);
    for (std::string line; std::getline(lines, line); ++count) {
      const glm::ivec2 size = fonts.measure(line.empty() ? " " : line, style, pixels);
      width = std::max(width, static_cast<float>(size.x));
      if (count == 0) height = static_cast<float>(size.y);
    }
    const float x = text.alignment == "left"    ? e.rect.x
                    : text.alignment == "right" ? e.rect.x + e.rect.z - width
                                                : e.rect.x + (e.rect.z - width) * 0.5f;
    const float all = height * static_cast<float>(std::max(1, count));
    const float y = text.verticalAlignment == "top"      ? e.rect.y
                    : text.verticalAlignment == "bottom" ? e.rect.y + e.rect.w - all
                                                         : e.rect.y + (e.rect.w - all) * 0.5f;
    return {x, y, width, all};
  }

  ss::testing::TempDir data;
  std::unique_ptr<app::Program> program;
  ss::UiSystem* ui = nullptr;
  ss::render::FontLibrary fonts;
};

const std::vector<ScreenState>& screens() {
  static const std::vector<ScreenState> all = {
      {"consent", "terms", {}, 5},
      {"main", "menu", {}, 120},
      {"main", "exit dialog", {}, 120, {"Canvas/Exit"}},
      {"main", "promotional panel", {}, 120, {"Canvas/AdIconPanel/SeeAll"}},
      {"robotSelection", "robots", {}},
      {"gunSelection", "guns", {}},
      {"missionSelection", "missions", {}},
      {"levelSelection", "levels", {}},
      {"story1", "voiced story", {}},
      {"story2", "typewriter", {}},
      {"levels", "mission statement", {"MissionStatement"}},
      {"levels", "how to play", {"HowToPlay"}},
      {"levels", "robot play", {"HUD", "RobotControls"}},
      {"levels", "bike play", {"HUD", "BikeControls"}},
      {"levels", "pause", {"PauseDialog"}},
      {"levels", "win", {"SuccessDialog"}},
      {"levels", "time up", {"TimeUpDialog"}},
      {"levels", "game over", {"GameOverDialog"}},
      {"levels", "crash", {"CrashDialog"}},
      {"levels", "next level offer", {"NextLevelPanel"}},
      {"levels", "car panel", {"CarPanel"}},
  };
  return all;
}

TEST_P(ScreenLayout, NoControlCoversAnotherOrLeavesTheWindowAndEveryLabelReads) {
  for (const ScreenState& s : screens()) {
    SCOPED_TRACE(std::string(s.scene) + ": " + s.state);
    open(s);
    for (const std::string& f : faults(!s.clicks.empty())) ADD_FAILURE() << s.scene << " (" << s.state << "): " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         ::testing::Values(glm::ivec2{1280, 720}, glm::ivec2{2400, 1080}, glm::ivec2{1024, 768},
                                           glm::ivec2{800, 600}, glm::ivec2{1280, 576}, glm::ivec2{720, 1280}),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
