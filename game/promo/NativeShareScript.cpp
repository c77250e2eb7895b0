/*
 * Offers two ways to share: a page link handed to FacebookScript at once, and a timed routine that
 * captures, shares and then hides the panel. The routine depends on isFocus, which
 * OnApplicationFocus updates while it waits.
 */
#include "game/promo/NativeShareScript.h"

#include "game/promo/FacebookScript.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "game/state/GameLinks.h"
#include "platform/services/ShareBridge.h"

void NativeShareScript::bind(ss::TypeRegistry& r) {
  r.add<NativeShareScript>("NativeShareScript")
      .field("CanvasShareObj", &NativeShareScript::CanvasShareObj)
      .method("ShareBtnPress", &NativeShareScript::ShareBtnPress)
      .method("ShareScreenshot", &NativeShareScript::ShareScreenshot)
      .method("OnApplicationFocus", &NativeShareScript::OnApplicationFocus)
      .method("OnActionReceived", &NativeShareScript::OnActionReceived);
}

void NativeShareScript::ShareBtnPress() {
  auto* links = world().service<ss::GameLinks>();
  // Without the links service the share still goes ahead, with an empty address.
  FacebookScript::FacebookShare(world(), links ? links->storePageUrl : std::string());
}

void NativeShareScript::ShareScreenshot() { StartCoroutine(shareScreenshot()); }

void NativeShareScript::OnActionReceived() { log().info("Action received"); }

ss::Routine NativeShareScript::shareScreenshot() {
  // The capture waits until the frame has been drawn.
  co_await ss::WaitForEndOfFrame{};
  const std::filesystem::path file = world().dataDir() / "screenshot.png";
  auto* bridge = world().service<ss::ShareBridge>();
  if (bridge)
    bridge->captureScreenshot(file, 2);
  else
    log().warning("no share bridge: the screenshot is not captured");
  co_await ss::WaitForSecondsRealtime{0.3f};
  if (bridge && !bridge->isEditor()) {
    bridge->startChooser(ss::ShareIntent{"android.intent.action.SEND", "file://" + file.string(),
                                         "Can you beat my score?", "image/jpeg", "Share your new score"});
    // Gives the chooser time to take the focus; isFocus may still be true right after the call,
    // and the wait below would then pass at once.
    co_await ss::WaitForSecondsRealtime{1.0f};
  }
  co_await ss::WaitUntil{[this] { return isFocus; }};
  if (CanvasShareObj) CanvasShareObj->setActive(false);
}
