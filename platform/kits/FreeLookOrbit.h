#pragma once
// The camera rig's free-look orbit controller: keeps its object (the rig, whose pose is
// the camera's pose) on a sphere around a pivot above the target and turns it with the
// player's look input — mouse drag, the right stick, or a finger dragged on the screen
// where no UI control took it. Runs after all per-frame updates.
//
// It cooperates with other rig movers: when something else moved the rig since the orbit
// last placed it (a follow camera), the orbit takes the new direction as its own and adds
// the player's look input to it.
//
// Units: metres; angles in degrees; look speeds in degrees per pixel (mouse, touch) and
// degrees per second at full stick. Pitch is positive looking down on the target.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ss {

class FreeLookOrbit : public Component {
 public:
  /// Registers the type by name: fields for scene files, methods by name.
  static void bind(TypeRegistry& registry);

  // --- scene data ---
  /// What the rig orbits.
  Ref<GameObject> target;
  /// The orbit's centre relative to the target's position, world axes, metres.
  glm::vec3 pivotOffset{0.0f, 1.6f, 0.0f};
  /// Distance from the pivot to the camera, metres.
  float distance = 6.0f;
  float mouseSpeed = 0.25f;
  float touchSpeed = 0.2f;
  float stickSpeed = 120.0f;
  float minPitch = -30.0f;
  float maxPitch = 60.0f;
  /// Starting pitch, degrees.
  float pitch = 15.0f;
  /// Current yaw of the view, degrees (0 looks along -Z).
  float yaw = 0.0f;
  /// On the first frame, look the way the target faces (from behind it) instead of from
  /// where the rig was placed: a level that moves its player to a spawn point then starts
  /// with the view the spawn point gives.
  bool startBehindTarget = false;

  // --- run time ---
  /// Degrees the player's look input has turned the view so far (yaw and pitch added up;
  /// moves of the rig by other components do not count).
  float lookedAroundDegrees = 0.0f;

  /// Takes its yaw and pitch from where the rig stands now.
  void OnEnable() override;
  /// With startBehindTarget, takes its yaw from the target's heading.
  void Start() override;
  /// Reads the look input and places the rig.
  void LateUpdate() override;

  /// The point the camera looks at, world space.
  glm::vec3 pivot() const;
  /// Turns the view by `yawDegrees` and `pitchDegrees` (pitch clamped), as look input does.
  void look(float yawDegrees, float pitchDegrees);

 private:
  void adoptRigDirection();
  void place();
  glm::vec2 lookInput() const;

  glm::vec3 lastPosition_{0.0f};
  glm::quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool placed_ = false;
};

}  // namespace ss
