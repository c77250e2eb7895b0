/*
 * Starts push notifications once the component's Start runs, and turns each opened notification
 * into an analytics event. The opened handler is set between startInit and endInit, and the
 * in-focus display mode after them. Without a push service, Start logs a warning and does nothing
 * more.
 */
#include "game/promo/TidecallStart.h"

#include "game/state/GameServices.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/PromoSettings.h"

void TidecallStart::bind(ss::TypeRegistry& r) { r.add<TidecallStart>("TidecallStart"); }

void TidecallStart::Start() {
  auto* push = world().service<ss::PushService>();
  if (!push) {
    log().warning("no push service: notifications are not started");
    return;
  }
  auto* settings = world().service<ss::PromoSettings>();
  push->startInit(settings ? settings->pushAppId : std::string(), "");
  // The handler captures the world, not this component, so it does not depend on the component
  // still existing; the world itself must outlive the handler.
  ss::World* w = &world();
  push->setNotificationOpenedHandler([w](const ss::PushOpenedResult& result) { HandleNotificationOpened(*w, result); });
  push->endInit();
  push->setInFocusDisplaying(ss::PushInFocusDisplay::Notification);
  log().info("Push notifications initialised");
}

void TidecallStart::HandleNotificationOpened(ss::World& world, const ss::PushOpenedResult&) {
  game::designEvent(world, "TidecallNotification:Opened");
}
