#pragma once
// The UI system: lays out every active canvas against the screen, draws the UI
// over the 3D view, and routes input to it (the event system).
//
// Input, each frame (onInput, after the input state has been filled):
// - A press of the mouse's primary button or a finger goes to the topmost raycast
//   target under it (an Image with raycastTarget, a Button, a Scrollbar, or a
//   UiPointerHandler component); a target without a control of its own passes the
//   press up to the nearest control among its parents, or just blocks it.
// - Button: onPress when the press starts, onRelease when it ends (wherever it
//   ends), onClick when it ends over the same button. A button that is not
//   interactable takes the press (nothing behind it sees it) but calls nothing.
// - Scrollbar: a press or drag on its rectangle moves value() to the pointer's x.
// - Keyboard and gamepad: a button's `shortcut` key clicks it ("Escape" buttons
//   also click on the back action: the gamepad's East or Back); Tab / Shift+Tab and
//   the D-pad move a focus ring over the visible interactable buttons, and Return
//   or the gamepad's South clicks the focused one.
// - While an ad covers the screen (AdMediation::blocksInput, and the frame after
//   it closes) the UI ignores input and every press counts as consumed.
// World code asks pointerOverUi(), pressConsumedThisFrame() and touchConsumed()
// to ignore presses the UI took.
//
// Spaces: screen pixels, origin top-left, +Y down (the input state's window pixels).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ComponentSet.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/render/Handles.h"
#include "platform/render/OverlayProvider.h"
#include "platform/ui/CanvasLayout.h"

namespace ss {

class Button;
class Component;
class GameObject;
class Scrollbar;
class UiPointerHandler;
namespace input {
class InputState;
}
namespace render {
class Renderer;
}

class UiSystem : public EngineSystem, public OverlayProvider {
 public:
  /// Picture path under assets to a texture; an invalid id draws plain colour.
  using TextureProvider = std::function<render::TextureId(const std::string& sprite)>;

  /// `screenSize` is the drawable size in pixels until appendOverlay or setScreenSize says otherwise.
  explicit UiSystem(glm::ivec2 screenSize = {1280, 720});
  ~UiSystem() override;

  /// The world's UI system, or null when it has none.
  static UiSystem* of(World& world);

  // --- set-up ---
  /// Loads sprites (assetDir/sprite, once each) and measures text with `renderer`;
  /// null forgets it. The renderer must outlive this system or be reset first.
  void useRenderer(render::Renderer* renderer);
  /// Asked at every layout for the pixels to keep free along the screen's bottom edge
  /// (a banner's strip for its screen size); canvases lay out above them. None keeps none.
  using BottomInsetProvider = std::function<float(glm::ivec2 screenSize)>;
  void setBottomInsetProvider(BottomInsetProvider provider) { bottomInset_ = std::move(provider); }
  /// Replaces how sprites become textures (tests, custom atlases).
  void setTextureProvider(TextureProvider provider) { textureProvider_ = std::move(provider); }
  /// The screen size in pixels used for laying out input; appendOverlay also sets it.
  void setScreenSize(glm::ivec2 size) { screenSize_ = size; }
  glm::ivec2 screenSize() const { return screenSize_; }

  // --- the frame ---
  /// Lays out the canvases and routes this frame's pointer, touch, key and gamepad input.
  void onInput(World& world) override;
  /// Lays out the canvases for `screenSize` and appends the UI's drawing commands.
  void appendOverlay(World& world, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) override;
  int overlayOrder() const override { return 0; }
  void onSceneLoaded(World& world) override;
  void onComponentEnabled(World& world, Component& component) override;
  void onComponentDisabled(World& world, Component& component) override;

  // --- what world code asks ---
  /// True when a raycast target of the UI lies under `screenPixels` (as laid out
  /// this frame), or while the UI holds all input for an ad card.
  bool pointerOverUi(glm::vec2 screenPixels) const;
  /// The control (an object with a button, scroll bar or pointer handler) that a press
  /// at `screenPixels` would reach as laid out this frame; null when none would.
  GameObject* controlAt(glm::vec2 screenPixels) const;
  /// True when a press (mouse or finger) that began this frame was taken by the UI.
  bool pressConsumedThisFrame() const { return pressConsumedThisFrame_; }
  /// True while the mouse's current press (begun on the UI) belongs to the UI.
  bool mouseConsumed() const { return mousePress_.has_value() || inputHeld_; }
  /// True while the finger `touchId` (begun on the UI) belongs to the UI, through its Ended frame.
  bool touchConsumed(std::int64_t touchId) const;
  /// True while input is held for an ad card.
  bool inputHeld() const { return inputHeld_; }

  // --- keyboard and gamepad focus ---
  /// The button with focus, or null.
  Button* focusedButton() const;
  /// Gives `button` the focus (null clears it) and shows the ring.
  void setFocus(Button* button);
  /// Whether the focus ring is drawn (after keyboard or gamepad navigation).
  bool focusVisible() const { return focusVisible_; }

  /// The active objects under the canvases as laid out last, in drawing order.
  const std::vector<UiElement>& elements() const { return elements_; }

 private:
  struct Press {
    std::int64_t pointerId = 0;
    Ref<GameObject> control;  // the object whose control took the press (null: blocked only)
    Ref<Button> button;
    Ref<Scrollbar> scrollbar;
    Ref<Component> handler;  // a component that is a UiPointerHandler
    bool armed = false;      // the button was interactable when the press began
    glm::vec2 lastPosition{0.0f};
    bool finished = false;  // ended this frame; dropped at the next frame
  };
  struct Hit {
    const UiElement* element = nullptr;  // topmost raycast target
    GameObject* control = nullptr;       // nearest object (it or a parent) with a control
  };

  void relayout(World& world);
  std::optional<Hit> hitTest(glm::vec2 screenPixels) const;
  const UiElement* elementOf(const GameObject* object) const;
  std::optional<Press> beginPress(World& world, std::int64_t pointerId, glm::vec2 position);
  void dragPress(Press& press, glm::vec2 position);
  void endPress(World& world, Press& press, glm::vec2 position, bool canClick);
  void routePointer(World& world, const input::InputState& input);
  void routeTouches(World& world, const input::InputState& input);
  void cancelAllPresses(World& world);
  /// Clicks buttons whose shortcut went down; returns whether Return was one of them.
  bool handleShortcuts(World& world, const input::InputState& input);
  void handleFocus(const input::InputState& input, bool returnUsed);
  std::vector<Button*> focusableButtons() const;
  render::TextureId textureFor(World& world, const std::string& sprite);

  glm::ivec2 screenSize_;
  std::vector<UiElement> elements_;
  /// Touch stand-ins laid out but hidden (after a key or a pad); their shortcuts still work.
  std::vector<UiElement> hiddenTouchControls_;
  std::optional<Press> mousePress_;
  std::map<std::int64_t, Press> touchPresses_;
  bool pressConsumedThisFrame_ = false;
  bool inputHeld_ = false;
  bool adCardWasUp_ = false;
  Ref<Button> focused_;
  bool focusVisible_ = false;
  TextureProvider textureProvider_;
  BottomInsetProvider bottomInset_;
  render::Renderer* renderer_ = nullptr;
  std::unordered_map<std::string, render::TextureId> textureCache_;
  std::unordered_set<std::string> warnedShortcuts_;
  /// Enabled canvases on active objects, told by the World.
  ComponentSet<Canvas> canvases_;
  std::unordered_map<std::string, float> lineHeights_;
};

}  // namespace ss
