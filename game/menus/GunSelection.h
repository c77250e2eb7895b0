#pragma once
// Gun selection: five guns stand in the scene as objects named "Gun1".."Gun5", tapped
// through a ray from the UI camera. Guns 1-3 are free; guns 4 and 5 cost 100 and 300
// cash and can be tapped once bought (their colliders start disabled). Tapping a gun
// stores its index under "TankSelected" and shows the loading screen. Keys and a gamepad
// reach the same objects through see-through buttons laid over them (OnBtnTap).

#include <optional>
#include <string>
#include <utility>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/render/SceneComponents.h"
#include "platform/ui/UiComponents.h"

class GunSelection : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The camera whose view the guns are in; taps are cast as rays from it.
  ss::Ref<ss::Camera> UIcamera;
  /// Gun 4 and 5: a sprite picture and a box collider disabled until bought.
  ss::Ref<ss::GameObject> gun4;
  ss::Ref<ss::GameObject> gun5;
  /// The buy buttons of guns 4 and 5, hidden in the scene; their tappable objects are
  /// named "buyGun4" and "buyGun5".
  ss::Ref<ss::GameObject> gun4Buy;
  ss::Ref<ss::GameObject> gun5Buy;
  /// The back button, a tappable scene object recognised by identity.
  ss::Ref<ss::GameObject> backBtn;
  /// Shown once a gun has been chosen.
  ss::Ref<ss::GameObject> loadingScreen;
  /// Optional: shows the player's cash every frame, so the prices can be read against it.
  ss::Ref<ss::Text> coins;
  /// Click played on every tap.
  ss::audio::ClipPtr bsound;
  /// Resource name of that click (assets/audio/<name>.wav), loaded when the screen wakes.
  std::string bsoundClip = "click";

  // --- run time ---
  /// Whether this frame's ray hit a collider.
  bool check = false;
  /// This frame's hit, if any.
  std::optional<ss::RaycastHit> hit;

  /// Loads the click.
  void Awake() override;
  /// Back key, affordability and ownership of guns 4 and 5, then the tap.
  void Update() override;

  /// A key or gamepad press on the button over a tappable object (by its path): the same
  /// as a tap on the object, and nothing for one a tap would not reach.
  void OnBtnTap(const std::string& path);

  /// The ray from UIcamera through `windowPixels` (origin top-left, +Y down) in world
  /// space: origin and unit direction. Uses the UI system's screen size (1280x720 without one).
  std::pair<glm::vec3, glm::vec3> PointerRay(glm::vec2 windowPixels) const;

 private:
  void Press(ss::GameObject& tapped);
  void Tap(ss::GameObject& tapped);
  void Click();

  /// The chime of a gun bought.
  ss::audio::ClipPtr purchaseSound_;
};
