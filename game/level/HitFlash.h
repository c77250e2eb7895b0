#pragma once
// A short flash of a body that takes damage: while it lasts, every mesh of the body's
// object and its children draws in `flashColor` (a tint of the model's own colours, so
// it costs no extra draw), then each takes back its own colour. Any loss of the body's
// health starts it, whether it came as a message or as a direct subtraction.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SceneComponents.h"

class HitFlash : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& r);

  // --- scene data ---
  /// Colour the meshes are tinted with; above 1 brightens the model toward white.
  glm::vec4 flashColor{2.6f, 2.3f, 2.1f, 1.0f};
  /// Seconds of game time a flash lasts.
  float flashSeconds = 0.12f;

  // --- run time ---
  /// Seconds left of the current flash.
  float flashLeft = 0.0f;

  /// Remembers the meshes and their colours.
  void Start() override;
  /// Starts a flash when health went down since the last frame; ends it when due.
  void Update() override;

 private:
  void tint(bool on);
  struct Tinted {
    ss::Ref<ss::MeshRenderer> mesh;
    glm::vec4 colour{1.0f};
  };
  std::vector<Tinted> meshes_;
  float lastHealth_ = 0.0f;
  bool started_ = false;
  bool tinted_ = false;
};
