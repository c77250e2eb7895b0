#pragma once
// Fits a row of 3D objects laid out for the design screen (a shop's rack of guns) to a
// narrower screen: on its first frame the object is scaled evenly by the device's aspect
// over the design aspect when that is below 1, so that the row keeps its spacing and its
// pieces keep clear of each other on a 4:3 tablet or a phone held upright. On the design
// screen and wider ones it stays as laid out. Later changes of the screen size are not
// followed.

#include "platform/core/Component.h"

namespace ss {
class TypeRegistry;
}

class ShrinkToFit : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The design resolution the row was laid out for, in pixels.
  int DefaultScreenWidth = 1280;
  int DefaultScreenHeight = 720;

  void Start() override;

  /// The even scale for a screen of `width` x `height` pixels: at most 1.
  float Factor(int width, int height) const;
};
