#pragma once
// The first-visit loading panel of the main menu (to be built).

#include "platform/core/Component.h"

class LoadingFirstScene : public ss::Component {
 public:
  /// The loading panel has run once in this process.
  static inline bool isFirstLoading = false;
};
