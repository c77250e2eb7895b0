#pragma once
// Promotional interstitial panels filled from the feeds (to be built).

#include "platform/core/Component.h"

class JSON_Interstitials : public ss::Component {
 public:
  /// The promotional interstitials are ready.
  static inline bool initializedInterstitials = false;
};
