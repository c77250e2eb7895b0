#pragma once
// Keeps a player form (or an enemy robot) in the world: it remembers the last place where
// the form stood on the ground (an object tagged groundTag right under it, upright; probed
// with one ray each time the form has moved a quarter metre), and
// brings the form back there when it falls below lowestY, or, for a vehicle (a form with a
// BikeController), when it has been stuck for stuckSeconds: no wheel on the ground, or
// tipped over by more than stuckLeanDegrees. The form keeps its health and everything
// else; its motion is stopped.
//
// Units: metres, degrees, seconds of scaled time.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ss {
class TypeRegistry;
}

class FallRecovery : public ss::Component {
 public:
  // --- scene data ---
  /// Tag of what counts as safe ground to come back to.
  std::string groundTag = "ground";
  /// Below this world height the form has fallen out of the world.
  float lowestY = -5.0f;
  /// Seconds a vehicle may be stuck before it is brought back.
  float stuckSeconds = 3.0f;
  /// Lean beyond which a vehicle counts as tipped over.
  float stuckLeanDegrees = 60.0f;

  /// The last safe place (feet position) and heading seen, degrees of yaw.
  glm::vec3 safePosition() const { return safePosition_; }
  /// How many times the form was brought back.
  int recoveries() const { return recoveries_; }

  void Start() override;
  void Update() override;

  static void bind(ss::TypeRegistry& registry);

 private:
  /// One ray down from just above the feet: true when the first thing under the form (its
  /// own colliders looked through) is tagged groundTag.
  bool groundBelow() const;
  bool stuck();
  void bringBack();

  glm::vec3 safePosition_{0.0f};
  float safeYaw_ = 0.0f;
  float stuckFor_ = 0.0f;
  int recoveries_ = 0;
  /// Where the ground was last probed and what was found there.
  bool probed_ = false;
  glm::vec3 probedAt_{0.0f};
  bool probedSafe_ = false;
};
