/*
 * Drives a progress bar that shows readiness by its speed, not by measured progress: the two feed
 * flags only pick the step added each frame.
 */
#include "game/menus/LoadingFirstScene.h"

#include "game/promo/JSON_Interstitials.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void LoadingFirstScene::bind(ss::TypeRegistry& r) {
  using L = LoadingFirstScene;
  r.add<L>("LoadingFirstScene")
      .classStatic("isFirstLoading", &LoadingFirstScene::isFirstLoading)
      .field("loadingbar", &L::loadingbar)
      .field("loadingPanel", &L::loadingPanel)
      .field("AdIconPanel", &L::AdIconPanel);
}

void LoadingFirstScene::Awake() {
  json_d = world().findObjectOfType<JSON_D>();
  if (!iconStripReady) iconStripReady = [this] { return json_d && json_d->initialized; };
  if (isFirstLoading) {
    if (ss::GameObject* panel = loadingPanel.get()) panel->setActive(false);
  } else {
    isFirstLoading = true;
  }
}

void LoadingFirstScene::Start() {
  if (ss::Image* bar = loadingbar.get(); bar && bar->fillAmount() != 0.0f) bar->setFillAmount(0.0f);
}

void LoadingFirstScene::Update() {
  ss::Image* bar = loadingbar.get();
  if (!bar) return;
  const bool ready = iconStripReady && iconStripReady() && JSON_Interstitials::initializedInterstitials;
  // From empty, 0.02 fills the bar in about 50 frames and 0.0005 in about 2000, so the panel goes
  // away even if a feed never becomes ready.
  bar->setFillAmount(bar->fillAmount() + (ready ? kFastStep : kSlowStep));
  // The exact comparison needs a fill amount that stops at 1 instead of passing it.
  if (bar->fillAmount() == 1.0f) {
    if (ss::GameObject* icons = AdIconPanel.get()) icons->setActive(true);
    if (ss::GameObject* panel = loadingPanel.get()) panel->setActive(false);
  }
}
