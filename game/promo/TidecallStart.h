#pragma once
// Registers the game with the push-notification service when its scene opens,
// and records each opened notification with analytics.

#include "platform/core/Component.h"
#include "platform/services/PushService.h"

class TidecallStart : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Starts the service with the application identifier (PromoSettings::pushAppId),
  /// the opened handler, and in-focus display as system notifications.
  void Start() override;

  /// Sends the design event "TidecallNotification:Opened".
  static void HandleNotificationOpened(ss::World& world, const ss::PushOpenedResult& result);
};
