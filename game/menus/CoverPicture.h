#pragma once
// Keeps a full-screen picture (a menu's backdrop of the city) at its own shape: the
// object, stretched over its parent by its anchors, grows past the shorter side so that
// the picture covers the parent and the overflow is cut off at the screen's edges,
// instead of the picture being squeezed on a 4:3 tablet or a tall phone.

#include "platform/core/Component.h"

namespace ss {
class TypeRegistry;
}

class CoverPicture : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& registry);

  // --- scene data ---
  /// The picture's width over its height.
  float aspect = 16.0f / 9.0f;

  void Update() override;

  /// The extra size (screen pixels, width and height) that makes a picture of `aspect`
  /// cover a rectangle of `size` pixels with the same centre.
  static glm::vec2 CoverGrowth(glm::vec2 size, float aspect);
};
