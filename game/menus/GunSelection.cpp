/*
 * Runs the gun screen by polling. Each Update refreshes the cash text and the state of guns 4 and
 * 5 from the preferences, casts a ray through the pointer and, on a press, passes the object hit
 * to Press. OnBtnTap reaches the same Press by object path, so both routes share one outcome:
 * Press handles the back button and Tap handles choosing or buying by object name. A purchase only
 * changes stored values; the screen catches up at the next Update.
 */
#include "game/menus/GunSelection.h"

#include <cmath>
#include <string>

#include "game/menus/TapTargetButton.h"
#include "game/state/GameServices.h"
#include "game/state/Keys.h"
#include "game/state/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/physics/Colliders.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"

void GunSelection::bind(ss::TypeRegistry& r) {
  using G = GunSelection;
  r.add<G>("GunSelection")
      .field("UIcamera", &G::UIcamera)
      .field("gun4", &G::gun4)
      .field("gun5", &G::gun5)
      .field("gun4Buy", &G::gun4Buy)
      .field("gun5Buy", &G::gun5Buy)
      .field("backBtn", &G::backBtn)
      .field("loadingScreen", &G::loadingScreen)
      .field("coins", &G::coins)
      .field("bsound", &G::bsoundClip)
      .method("OnBtnTap", &G::OnBtnTap);
}

namespace {

/// A gun object by name and the "TankSelected" value it stores.
struct GunName {
  const char* name;
  int tankSelected;
};
// Tap compares these names whole, so they must match the scene objects exactly; "buyGun4" does not
// match "Gun4".
constexpr GunName kGuns[] = {{"Gun1", 0}, {"Gun2", 1}, {"Gun3", 2}, {"Gun4", 3}, {"Gun5", 4}};

/// A buy button's tappable object: the key it sets and the price it takes off.
struct GunOffer {
  const char* buyName;
  const char* boughtKey;
  int price;
};
constexpr GunOffer kGun4{"buyGun4", keys::Gun4, 100};
constexpr GunOffer kGun5{"buyGun5", keys::Gun5, 300};

void setSprite(ss::GameObject* gun, bool on) {
  if (!gun) return;
  if (auto* sprite = gun->getComponent<ss::SpriteRenderer>()) sprite->setEnabled(on);
}

void enableCollider(ss::GameObject* gun) {
  if (!gun) return;
  if (auto* box = gun->getComponent<ss::BoxCollider>()) box->setEnabled(true);
}

}  // namespace

void GunSelection::Awake() {
  bsound = ss::LoadAudioClip(world(), bsoundClip);
  purchaseSound_ = ss::LoadAudioClip(world(), "purchase");
}

void GunSelection::Update() {
  auto* input = world().service<ss::input::InputState>();
  if (input && input->keyUp(ss::input::Key::Escape) && ss::input::InputState::isAndroid()) {
    world().scenes().loadScene(scenes::Main);
    return;
  }

  auto* prefs = world().service<ss::PreferenceStore>();
  const int cash = game::cash(world());
  if (coins) coins->text = std::to_string(cash);
  // Affordability comes before ownership on purpose: this step may show a buy button that the
  // ownership step below hides again in the same frame. In the reverse order a gun already bought
  // would still be offered. With 150 cash, only gun 4 passes its price check.
  if (cash >= kGun4.price) {
    setSprite(gun4.get(), false);
    if (gun4Buy) gun4Buy->setActive(true);
  }
  if (cash >= kGun5.price) {
    setSprite(gun5.get(), false);
    if (gun5Buy) gun5Buy->setActive(true);
  }
  if (prefs && prefs->getInt(kGun4.boughtKey) == 1) {
    if (gun4Buy) gun4Buy->setActive(false);
    enableCollider(gun4.get());
  }
  if (prefs && prefs->getInt(kGun5.boughtKey) == 1) {
    if (gun5Buy) gun5Buy->setActive(false);
    enableCollider(gun5.get());
  }

  // Without an input service the cash and offers above are still refreshed, but no tap is handled.
  if (!input) return;
  // Cleared first so that a missing camera leaves no hit from an earlier frame, and `check`
  // becomes false.
  hit.reset();
  if (UIcamera) {
    const auto [origin, direction] = PointerRay(input->pointerPosition());
    hit = ss::Raycast(world(), origin, direction);
  }
  check = hit.has_value() && hit->gameObject != nullptr;

  if (!input->pointerPressed()) return;
  // A press on one of the see-through buttons over the guns is that button's: its click
  // taps the object on release (OnBtnTap). Taken here as well, a buy cost twice its price.
  // A button over an object that cannot be tapped yet takes the press and calls nothing,
  // so the tap's click sounds here.
  if (const auto* ui = ss::UiSystem::of(world()); ui && ui->pressConsumedThisFrame()) {
    const ss::GameObject* control = ui->controlAt(input->pointerPosition());
    const auto* button = control ? control->getComponent<ss::Button>() : nullptr;
    if (!button || !button->interactable) Click();
    return;
  }
  Click();
  if (check) Press(*hit->gameObject);
}

void GunSelection::OnBtnTap(const std::string& path) {
  Click();
  // What a ray would not hit (a gun still to be bought) cannot be chosen by key either.
  ss::GameObject* object = world().findByPath(path);
  if (TapTargetButton::Tappable(object)) Press(*object);
}

void GunSelection::Press(ss::GameObject& tapped) {
  if (&tapped != backBtn.get()) {
    Tap(tapped);
  } else {
    // Goes to the scene just before this one by index, whereas the Android back key above loads
    // the main scene directly.
    world().scenes().loadScene(world().scenes().activeSceneIndex() - 1);
  }
}

// An object with any other name falls through both loops without effect, although the click has
// already sounded.
void GunSelection::Tap(ss::GameObject& tapped) {
  for (const GunName& gun : kGuns) {
    if (tapped.name() != gun.name) continue;
    game::storeInt(*this, keys::TankSelected, gun.tankSelected);
    if (loadingScreen) loadingScreen->setActive(true);
    return;
  }
  for (const GunOffer* offer : {&kGun4, &kGun5}) {
    if (tapped.name() != offer->buyName) continue;
    // Buying does not choose the gun: "TankSelected" stays as it was, and the gun needs a tap of
    // its own once the next Update has enabled its collider.
    game::storeInt(*this, offer->boughtKey, 1);
    game::storeInt(*this, keys::CashPref, game::cash(world()) - offer->price);
    game::playOnce(world(), gameObject().getComponent<ss::AudioSource>(), purchaseSound_);
    return;
  }
}

std::pair<glm::vec3, glm::vec3> GunSelection::PointerRay(glm::vec2 windowPixels) const {
  const ss::Camera& camera = *UIcamera;
  const ss::Transform& view = camera.transform();
  glm::vec2 screen{1280.0f, 720.0f};
  if (auto* ui = ss::UiSystem::of(world())) screen = glm::vec2(ui->screenSize());
  // Pixel to -1..1 within the camera's viewport, +Y up.
  const glm::vec2 origin{camera.viewport.x * screen.x, (1.0f - camera.viewport.y - camera.viewport.w) * screen.y};
  const glm::vec2 size{camera.viewport.z * screen.x, camera.viewport.w * screen.y};
  // For a full 1280x720 viewport, pixel (960, 180) gives ndcX 0.5 and ndcY 0.5, which is right of
  // centre and above it.
  const float ndcX = 2.0f * (windowPixels.x - origin.x) / size.x - 1.0f;
  const float ndcY = 1.0f - 2.0f * (windowPixels.y - origin.y) / size.y;
  const float aspect = size.x / size.y;
  // Orthographic rays are parallel: the pixel moves the origin, and the direction is the camera's
  // forward for every pixel.
  if (camera.orthographic) {
    const glm::vec3 local{ndcX * camera.orthographicSize * aspect, ndcY * camera.orthographicSize, 0.0f};
    return {view.transformPoint(local), view.forward()};
  }
  const float halfHeight = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  // In perspective the pixel sets the direction instead, through a point on the plane one unit
  // ahead along -Z. With a 90 degree field of view, halfHeight is 1. Only the rotation is applied,
  // because this is a direction and the camera's position is returned separately as the origin.
  const glm::vec3 local{ndcX * halfHeight * aspect, ndcY * halfHeight, -1.0f};
  return {view.position(), glm::normalize(view.rotation() * local)};
}

void GunSelection::Click() { game::playOnce(world(), gameObject().getComponent<ss::AudioSource>(), bsound); }
