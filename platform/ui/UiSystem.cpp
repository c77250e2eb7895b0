/*
 * Turns mouse, touch, keyboard and gamepad input into presses, clicks and focus on the UI, and
 * hands the same layout to paintUi for drawing. Each frame onInput drops the finished presses,
 * rebuilds `elements_`, and then routes pointer, touches, shortcuts and focus in that order,
 * unless an ad card holds the input. A press is opened by beginPress, followed by dragPress and
 * closed once by endPress, with its control remembered from start to end. appendOverlay lays out
 * again at the size being drawn. Hit testing, focus movement and painting all read `elements_`, so
 * pointers into it last only until the next relayout.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/render/Renderer.h"
#include "platform/services/AdMediation.h"
#include "platform/ui/KeyByName.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiPointerHandler.h"

namespace ss {

namespace {

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the border of two adjacent controls hits just one of them.
bool contains(const glm::vec4& rect, glm::vec2 p) {
  return p.x >= rect.x && p.x < rect.x + rect.z && p.y >= rect.y && p.y < rect.y + rect.w;
}

glm::vec2 centre(const glm::vec4& rect) { return {rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f}; }

/// The first enabled pointer handler on `object` that takes presses now, as a component.
Component* pointerHandlerOn(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (!c->alive() || !c->enabled()) continue;
    // Returned as a Component so that a press can hold it in the same way as its other references;
    // callers cast it back to UiPointerHandler.
    if (auto* h = componentCast<UiPointerHandler>(c.get()); h && h->acceptsPointer()) return c.get();
  }
  return nullptr;
}

// A button that is not interactable still counts as a control, so it takes the press instead of
// letting it through to what lies beneath.
bool hasControl(const GameObject& object) {
  if (const Button* b = object.getComponent<Button>(); b && b->enabled()) return true;
  if (const Scrollbar* s = object.getComponent<Scrollbar>(); s && s->enabled()) return true;
  return pointerHandlerOn(object) != nullptr;
}

// Controls catch presses even without an image; a plain image does so only when its raycastTarget
// is set.
bool isRaycastTarget(const GameObject& object) {
  if (hasControl(object)) return true;
  const Image* image = object.getComponent<Image>();
  return image && image->enabled() && image->raycastTarget;
}

void moveScrollbar(Scrollbar& bar, const glm::vec4& rect, float x) {
  const float handle = rect.z * std::clamp(bar.size, 0.0f, 1.0f);
  const float travel = rect.z - handle;
  // A handle as wide as the bar has nowhere to go, and the division below would be by zero.
  if (travel <= 0.0f) return;
  // Centres the handle on the pointer. With x = 100, width 200 and size 0.25, the handle is 50 and
  // the travel 150, so a pointer at 200 gives (200 - 100 - 25) / 150 = 0.5.
  bar.setValue((x - rect.x - handle * 0.5f) / travel);
}

}  // namespace

UiSystem::UiSystem(glm::ivec2 screenSize) : screenSize_(screenSize) {}
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::of(World& world) { return world.system<UiSystem>(); }

// Texture ids and measured heights come from the renderer that made them, so both caches are
// emptied when it changes.
void UiSystem::useRenderer(render::Renderer* renderer) {
  renderer_ = renderer;
  textureCache_.clear();
  lineHeights_.clear();
}

// Replaces `elements_` as a whole. Any UiElement pointer or Hit taken before this call is invalid
// after it.
void UiSystem::relayout(World& world) {
  std::vector<Canvas*> roots;
  canvases_.forEach([&](Canvas& c) {
    // Only root canvases are passed on as starting points for the layout.
    if (isRootCanvas(c)) roots.push_back(&c);
  });
  const float inset = bottomInset_ ? bottomInset_(screenSize_) : 0.0f;
  elements_ = layoutCanvases(std::move(roots), glm::vec2(screenSize_), inset);
  // Touch stand-ins give way to the keyboard or gamepad the player took up.
  const auto* input = world.service<input::InputState>();
  hiddenTouchControls_.clear();
  // Without an input service the touch controls stay on screen.
  if (!input || input->onScreenControlsWanted()) return;
  const auto underTouchControls = [](const UiElement& e) {
    // Looks at the object itself and then at each parent, so one TouchControls component hides
    // everything below it.
    for (const Transform* t = e.object ? &e.object->transform() : nullptr; t; t = t->parent())
      if (const TouchControls* c = t->gameObject().getComponent<TouchControls>(); c && c->enabled()) return true;
    return false;
  };
  // Hidden, their buttons' keys still work (T still transforms).
  std::copy_if(elements_.begin(), elements_.end(), std::back_inserter(hiddenTouchControls_), underTouchControls);
  // Has to follow the copy above, which would otherwise find nothing left to keep. From here on
  // the hidden controls are neither drawn nor hit.
  std::erase_if(elements_, underTouchControls);
}

void UiSystem::onComponentEnabled(World&, Component& c) { canvases_.add(c); }

void UiSystem::onComponentDisabled(World&, Component& c) { canvases_.remove(c); }

// ---- the frame ----

void UiSystem::onInput(World& world) {
  if (mousePress_ && mousePress_->finished) mousePress_.reset();
  // Finished presses are kept through the frame they ended in, so touchConsumed still reports an
  // ended touch to systems that ask later in that frame.
  std::erase_if(touchPresses_, [](const auto& entry) { return entry.second.finished; });
  pressConsumedThisFrame_ = false;
  // Comes before any routing, because hit tests work on the rectangles built here.
  relayout(world);

  const AdMediation* ads = world.service<AdMediation>();
  const bool cardUp = ads && ads->blocksInput();
  // The frame a card closes is held too, so the press or back key that closed it
  // does not also reach the game's UI, whichever system saw it first.
  inputHeld_ = cardUp || adCardWasUp_;
  adCardWasUp_ = cardUp;

  const input::InputState* input = world.service<input::InputState>();
  if (!input) return;
  if (inputHeld_) {
    // Held controls are let go without a click, so no button stays pushed in behind the card.
    cancelAllPresses(world);
    bool anyPress = input->pointerPressed();
    for (const auto& t : input->touches()) anyPress = anyPress || t.phase == input::TouchPhase::Began;
    // A press that starts while input is held is reported as consumed even if it touched no
    // control.
    pressConsumedThisFrame_ = anyPress;
    return;
  }
  routePointer(world, *input);
  routeTouches(world, *input);
  // Shortcuts run before focus, because handleFocus must know whether Return has already clicked
  // something this frame.
  const bool returnUsed = handleShortcuts(world, *input);
  handleFocus(*input, returnUsed);
}

void UiSystem::appendOverlay(World& world, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) {
  screenSize_ = screenSize;
  // Laid out again so that changes made since onInput, and a new screen size, are seen in this
  // frame's picture.
  relayout(world);
  UiPaintContext context;
  context.texture = [this, &world](const std::string& sprite) { return textureFor(world, sprite); };
  if (renderer_) {
    context.lineHeight = [this](const std::string& text, render::FontStyle style, int pixelSize) {
      // Measured once per text, style and size: the same labels are painted every frame.
      std::string key = text;
      // A separator between the text and the numbers, so a text that ends in digits does not run
      // into the style and size.
      key += '\x1f';
      key += std::to_string(static_cast<int>(style)) + ':' + std::to_string(pixelSize);
      if (auto it = lineHeights_.find(key); it != lineHeights_.end()) return it->second;
      if (lineHeights_.size() > 512) lineHeights_.clear();  // changing texts (timers) must not pile up
      // Only the height is used; the painter places lines by their anchor and needs no width.
      const float height = static_cast<float>(renderer_->measureText(text, style, pixelSize).y);
      lineHeights_.emplace(std::move(key), height);
      return height;
    };
  }
  context.focused = focusedButton();
  context.showFocus = focusVisible_;
  if (const auto* input = world.service<input::InputState>()) {
    // Any other last device leaves the hints at None, so pointer and touch players see no key
    // caps.
    if (input->lastDevice() == input::InputDevice::Keyboard) context.hints = UiPaintContext::Hints::Keyboard;
    if (input->lastDevice() == input::InputDevice::Gamepad) context.hints = UiPaintContext::Hints::Gamepad;
  }
  paintUi(elements_, context, out);
}

void UiSystem::onSceneLoaded(World&) {
  // Presses are dropped without endPress, so neither onRelease nor onUiRelease is called for them.
  mousePress_.reset();
  touchPresses_.clear();
  focused_.reset();
  focusVisible_ = false;
}

// ---- queries ----

bool UiSystem::pointerOverUi(glm::vec2 screenPixels) const { return inputHeld_ || hitTest(screenPixels).has_value(); }

// Null has two meanings: nothing was hit, or a plain raycast target was hit that belongs to no
// control. Use pointerOverUi to tell whether the UI blocks the point.
GameObject* UiSystem::controlAt(glm::vec2 screenPixels) const {
  const auto hit = hitTest(screenPixels);
  return hit ? hit->control : nullptr;
}

// Only touches that began on the UI are in the map, so a finger that started in the world and slid
// over a button is not consumed.
bool UiSystem::touchConsumed(std::int64_t touchId) const { return inputHeld_ || touchPresses_.count(touchId) > 0; }

Button* UiSystem::focusedButton() const { return focused_.get(); }

// Passing null clears the focus and hides the ring with it.
void UiSystem::setFocus(Button* button) {
  focused_ = button;
  focusVisible_ = button != nullptr;
}

// ---- hit testing ----

std::optional<UiSystem::Hit> UiSystem::hitTest(glm::vec2 p) const {
  // Backwards through the drawing order, so what was painted last, and is therefore on top, is
  // found first.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    GameObject* object = it->object.get();
    // Activity is checked again here because an object may have been switched off after the layout
    // was made.
    if (!object || !object->activeInHierarchy() || !contains(it->rect, p) || !isRaycastTarget(*object)) continue;
    if (it->clip && !contains(*it->clip, p)) continue;  // scrolled out of its viewport
    Hit hit{&*it, nullptr};
    // A plain target inside a control (a button's label backdrop) presses that control.
    for (Transform* t = &object->transform(); t; t = t->parent()) {
      GameObject& candidate = t->gameObject();
      if (hasControl(candidate)) {
        hit.control = &candidate;
        break;
      }
      // Checked after the canvas's own object, so a control on the canvas itself still counts but
      // the search goes no higher.
      if (candidate.getComponent<Canvas>()) break;
    }
    // The topmost target ends the search even without a control, which is how a plain panel
    // shields the buttons under it.
    return hit;
  }
  return std::nullopt;
}

// A linear search. Null means the object is not in the current layout, for example because it is a
// hidden touch control, so callers need a fallback.
const UiElement* UiSystem::elementOf(const GameObject* object) const {
  for (const auto& e : elements_)
    if (e.object.get() == object) return &e;
  return nullptr;
}

// ---- presses ----

std::optional<UiSystem::Press> UiSystem::beginPress(World& world, std::int64_t pointerId, glm::vec2 position) {
  // Pointing at the screen hands navigation back to the pointer: the focus ring goes.
  focused_.reset();
  focusVisible_ = false;
  // Missing the UI gives no press at all, which leaves the pointer to the world; hitting a plain
  // target gives a press with no control.
  const auto hit = hitTest(position);
  if (!hit) return std::nullopt;
  pressConsumedThisFrame_ = true;
  Press press;
  press.pointerId = pointerId;
  press.lastPosition = position;
  GameObject* control = hit->control;
  if (!control) return press;  // blocks the world, nothing to call
  press.control = control;
  const UiElement* element = elementOf(control);
  // The control's own rectangle is wanted, not that of the child that was hit. The hit element
  // stands in if the control has none in the layout.
  const glm::vec4 rect = element ? element->rect : hit->element->rect;
  if (Button* button = control->getComponent<Button>(); button && button->enabled()) {
    press.button = button;
    // A press on a greyed button is taken but not armed: it runs no bindings, and endPress will
    // not click even if the button becomes interactable meanwhile.
    press.armed = button->interactable;
    if (press.armed) {
      button->pressed = true;
      invokeBindings(world.log(), button->onPress);
    }
  } else if (Scrollbar* bar = control->getComponent<Scrollbar>(); bar && bar->enabled()) {
    press.scrollbar = bar;
    // The handle jumps to the pointer on the press itself, without waiting for a drag.
    moveScrollbar(*bar, rect, position.x);
  } else if (Component* handler = pointerHandlerOn(*control)) {
    press.handler = handler;
    // The cast cannot give null, since pointerHandlerOn picked this component by the same
    // interface.
    dynamic_cast<UiPointerHandler*>(handler)->onUiPress(
        UiPointerEvent{pointerId, position, rect, element ? element->scale : hit->element->scale});
  }
  return press;
}

void UiSystem::dragPress(Press& press, glm::vec2 position) {
  // Stored before anything can return, so a later cancel ends the press at the place last seen.
  press.lastPosition = position;
  const UiElement* element = elementOf(press.control.get());
  if (!element) return;
  // Works on the control chosen at the start, wherever the pointer is now, so a scrollbar keeps
  // following after the pointer leaves it. Buttons do nothing on a drag.
  if (Scrollbar* bar = press.scrollbar.get()) moveScrollbar(*bar, element->rect, position.x);
  if (Component* handler = press.handler.get())
    dynamic_cast<UiPointerHandler*>(handler)->onUiDrag(
        UiPointerEvent{press.pointerId, position, element->rect, element->scale});
}

void UiSystem::endPress(World& world, Press& press, glm::vec2 position, bool canClick) {
  if (press.finished) return;
  // Set before any binding or handler runs, so a second call for this press returns at once and
  // nothing fires twice.
  press.finished = true;
  press.lastPosition = position;
  if (Button* button = press.button.get()) {
    // Cleared ahead of the checks below, so a button that was disabled while held does not stay
    // pushed in.
    button->pressed = false;
    if (!press.armed || !button->interactable || !button->isActiveAndEnabled()) return;
    bool overSameButton = false;
    // A cancelled press still runs onRelease but not onClick. For a real release only the end
    // position counts: sliding off the button and back onto it is a click.
    if (canClick) {
      const auto hit = hitTest(position);
      overSameButton = hit && hit->control == &button->gameObject();
    }
    invokeBindings(world.log(), button->onRelease);
    // onRelease may have removed the button, so the reference is asked again before onClick.
    if (overSameButton && press.button.get()) invokeBindings(world.log(), button->onClick);
    return;
  }
  if (Component* handler = press.handler.get()) {
    const UiElement* element = elementOf(press.control.get());
    // The release is sent even when the control has left the layout, with an empty rectangle and
    // scale 1, so a handler can end its own drag.
    dynamic_cast<UiPointerHandler*>(handler)->onUiRelease(UiPointerEvent{
        press.pointerId, position, element ? element->rect : glm::vec4(0.0f), element ? element->scale : 1.0f});
  }
}

// Entries are marked finished but not erased, which keeps the loop over the map valid; onInput
// removes them next frame. Presses already finished are skipped by endPress.
void UiSystem::cancelAllPresses(World& world) {
  if (mousePress_) endPress(world, *mousePress_, mousePress_->lastPosition, false);
  for (auto& [id, press] : touchPresses_) endPress(world, press, press.lastPosition, false);
}

void UiSystem::routePointer(World& world, const input::InputState& input) {
  const glm::vec2 position = input.pointerPosition();
  if (mousePress_ && !mousePress_->finished) {
    // A button that is no longer held but sent no release has been lost, so the press ends without
    // a click.
    if (input.pointerReleased() || !input.pointerHeld())
      endPress(world, *mousePress_, position, input.pointerReleased());
    else if (input.pointerDelta() != glm::vec2(0.0f))
      dragPress(*mousePress_, position);
  }
  // Comes after the old press is ended, so a release and a new press in the same frame are both
  // handled.
  if (!input.pointerPressed()) return;
  if (mousePress_) mousePress_.reset();
  mousePress_ = beginPress(world, kMousePointerId, position);
  // Pressed and released within one frame: a whole click.
  if (mousePress_ && !input.pointerHeld()) endPress(world, *mousePress_, position, true);
}

void UiSystem::routeTouches(World& world, const input::InputState& input) {
  for (auto& [id, press] : touchPresses_)
    if (!input.touch(id)) endPress(world, press, press.lastPosition, false);  // lost without an end
  for (const input::Touch& touch : input.touches()) {
    auto it = touchPresses_.find(touch.id);
    switch (touch.phase) {
      case input::TouchPhase::Began:
        // The id is in use again although its earlier press is still stored, so that one is
        // cancelled before the new one takes its place.
        if (it != touchPresses_.end()) {
          endPress(world, it->second, it->second.lastPosition, false);
          touchPresses_.erase(it);
        }
        // Touches that miss the UI are not stored, and their later phases are ignored here.
        if (auto press = beginPress(world, touch.id, touch.position)) touchPresses_[touch.id] = *press;
        break;
      case input::TouchPhase::Moved:
        if (it != touchPresses_.end() && !it->second.finished) dragPress(it->second, touch.position);
        break;
      case input::TouchPhase::Stationary:
        break;
      case input::TouchPhase::Ended:
        // The entry stays in the map, finished, until the next onInput.
        if (it != touchPresses_.end()) endPress(world, it->second, touch.position, true);
        break;
    }
  }
}

// ---- keyboard and gamepad ----

bool UiSystem::handleShortcuts(World& world, const input::InputState& input) {
  std::vector<Ref<Button>> due;
  bool returnUsed = false;
  std::vector<const UiElement*> candidates;
  for (const auto* list : {&elements_, &hiddenTouchControls_})
    for (const auto& e : *list) candidates.push_back(&e);
  for (const UiElement* e : candidates) {
    GameObject* object = e->object.get();
    if (!object) continue;
    Button* button = object->getComponent<Button>();
    if (!button || !button->enabled() || !button->interactable) continue;
    bool down = false;
    if (!button->gamepadShortcut.empty()) {
      // An unknown name is logged once per name, not every frame; the set of warned names is
      // shared with the keyboard shortcuts.
      if (const auto pad = gamepadButtonByName(button->gamepadShortcut))
        down = input.gamepadButtonDown(*pad);
      else if (warnedShortcuts_.insert(button->gamepadShortcut).second)
        world.log().warning("Button \"" + object->name() + "\": unknown gamepad button \"" + button->gamepadShortcut +
                            "\"");
    }
    std::optional<input::Key> key;
    if (!button->shortcut.empty()) {
      key = keyByName(button->shortcut);
      if (!key && warnedShortcuts_.insert(button->shortcut).second)
        world.log().warning("Button \"" + object->name() + "\": unknown shortcut key \"" + button->shortcut + "\"");
      // The platform's back action works as Escape, so a button on Escape needs no second binding
      // for it.
      if (key) down = down || input.keyDown(*key) || (*key == input::Key::Escape && input.backPressed());
    }
    if (!down) continue;
    // Held as a reference because an earlier click in the list may remove a later button.
    due.emplace_back(button);
    // Set only by the Return key itself. handleFocus then leaves Return alone, or one key press
    // could click two buttons.
    returnUsed = returnUsed || (key && *key == input::Key::Return);
  }
  // Collected first, so a click that opens another screen does not chain into its shortcuts.
  for (auto& ref : due)
    if (Button* button = ref.get()) button->Click();
  return returnUsed;
}

std::vector<Button*> UiSystem::focusableButtons() const {
  // Buttons under a full-screen raycast target (a modal backdrop) cannot be pressed, so
  // they are not reachable by keys either.
  std::size_t first = 0;
  // The last covering target wins. On a 1280 by 720 screen, if elements 2 and 5 both cover
  // everything, only buttons from element 5 on are offered, including one on element 5 itself.
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    const UiElement& e = elements_[i];
    GameObject* object = e.object.get();
    if (object && object->activeInHierarchy() && isRaycastTarget(*object) && e.rect.x <= 0.0f && e.rect.y <= 0.0f &&
        e.rect.x + e.rect.z >= static_cast<float>(screenSize_.x) &&
        e.rect.y + e.rect.w >= static_cast<float>(screenSize_.y))
      first = i;
  }
  std::vector<Button*> out;
  // The result keeps the drawing order, which is also the order Tab steps through.
  for (std::size_t i = first; i < elements_.size(); ++i) {
    GameObject* object = elements_[i].object.get();
    if (!object || !object->activeInHierarchy()) continue;
    Button* button = object->getComponent<Button>();
    if (button && button->enabled() && button->interactable) out.push_back(button);
  }
  return out;
}

void UiSystem::handleFocus(const input::InputState& input, bool returnUsed) {
  using input::GamepadButton;
  using input::Key;
  // Nothing focused and no key that moves the focus: nothing to do, so the buttons need not
  // be gathered (most frames of play).
  if (!focused_.get() && !input.keyDown(Key::Tab) && !input.gamepadButtonDown(GamepadButton::DPadUp) &&
      !input.gamepadButtonDown(GamepadButton::DPadDown) && !input.gamepadButtonDown(GamepadButton::DPadLeft) &&
      !input.gamepadButtonDown(GamepadButton::DPadRight))
    return;
  const std::vector<Button*> buttons = focusableButtons();
  Button* current = focused_.get();
  // The focused button may have been disabled, removed or covered by a modal since last frame; it
  // then loses the focus before any key can click it.
  if (current && std::find(buttons.begin(), buttons.end(), current) == buttons.end()) {
    focused_.reset();
    current = nullptr;
  }
  if (buttons.empty()) return;

  if (input.keyDown(Key::Tab)) {
    const bool back = input.keyHeld(Key::LeftShift) || input.keyHeld(Key::RightShift);
    const auto n = static_cast<std::ptrdiff_t>(buttons.size());
    // With nothing focused, Tab starts at the first button and Shift+Tab at the last.
    std::ptrdiff_t index = back ? n - 1 : 0;
    if (current) {
      const auto at = std::find(buttons.begin(), buttons.end(), current) - buttons.begin();
      // Wraps at both ends. The extra + n is needed because % keeps a negative sign: from 0 of 3
      // going back, -1 % 3 is -1, and (-1 + 3) % 3 gives 2.
      index = ((at + (back ? -1 : 1)) % n + n) % n;
    }
    setFocus(buttons[static_cast<std::size_t>(index)]);
    return;
  }

  const struct {
    GamepadButton button;
    glm::vec2 direction;  // screen space, +Y down
  } pads[] = {{GamepadButton::DPadUp, {0, -1}},
              {GamepadButton::DPadDown, {0, 1}},
              {GamepadButton::DPadLeft, {-1, 0}},
              {GamepadButton::DPadRight, {1, 0}}};
  for (const auto& pad : pads) {
    if (!input.gamepadButtonDown(pad.button)) continue;
    // The first press of the pad only brings up the focus; moving starts with the next one.
    if (!current) {
      setFocus(buttons.front());
      return;
    }
    const UiElement* from = elementOf(&current->gameObject());
    if (!from) return;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* candidate : buttons) {
      if (candidate == current) continue;
      const UiElement* to = elementOf(&candidate->gameObject());
      if (!to) continue;
      const glm::vec2 d = centre(to->rect) - centre(from->rect);
      const float along = glm::dot(d, pad.direction);
      // Skips buttons that are level with the current one or behind it. The half pixel absorbs
      // rounding between buttons in one row or column.
      if (along <= 0.5f) continue;
      const float across = std::abs(d.x * pad.direction.y - d.y * pad.direction.x);
      // The lowest score wins, and sideways distance costs double. A button 100 straight ahead
      // scores 100, while one 60 ahead and 30 aside scores 60 + 2 * 30 = 120, so the straight one
      // is chosen.
      const float score = along + 2.0f * across;
      if (score < bestScore) {
        bestScore = score;
        best = candidate;
      }
    }
    // With no button that way, the focus stays where it is and its ring is shown.
    if (best)
      setFocus(best);
    else
      focusVisible_ = true;
    // One direction per frame: the first one pressed in the order of the table.
    return;
  }

  if (!current) return;
  if ((input.keyDown(Key::Return) && !returnUsed) || input.gamepadButtonDown(GamepadButton::South)) current->Click();
}

// ---- sprites ----

render::TextureId UiSystem::textureFor(World& world, const std::string& sprite) {
  // A provider replaces the renderer entirely, and its answers are not cached here.
  if (textureProvider_) return textureProvider_(sprite);
  // Not cached, so sprites are loaded normally once a renderer is set.
  if (!renderer_) return {};
  auto it = textureCache_.find(sprite);
  if (it != textureCache_.end()) return it->second;
  render::TextureId id;
  try {
    id = renderer_->loadTexture((world.assetDir() / sprite).string());
  } catch (const render::LoadError& e) {
    world.log().error(std::string("UI sprite not loaded: ") + e.what());
  }
  // A failed load is cached too, as the default id, so a missing picture is logged once and not
  // read again every frame. useRenderer clears this and allows another try.
  textureCache_.emplace(sprite, id);
  return id;
}

}  // namespace ss
