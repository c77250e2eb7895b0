#pragma once
// The camera rig's free-look orbit controller: keeps its object (the rig, whose pose is
// the camera's pose) on a sphere around a pivot above the target and turns it with the
// player's look input — mouse drag, the right stick, or a finger dragged on the screen
// where no UI control took it. Runs after all per-frame updates.
//
// The view turns only while the finger, the mouse (button held) or the right stick moves;
// pitch stays within minPitch..maxPitch. With a shoulder offset the camera stands beside
// and above the line through the pivot and looks parallel to it (an over-the-shoulder
// view: the screen centre shows what lies ahead of the target, not the target's back).
//
// The camera never goes into a wall or under the target: it stays at least minHeight above
// the target's position, and a sphere of collisionRadius swept (real physics) from the
// pivot to the wanted camera position stops it in front of the first solid in the way; the
// target's own colliders are looked through. Taken in, it eases back out at returnSpeed.
//
// While enabled the orbit owns the rig: a move of the rig by another component (a follow
// camera left on) is overwritten. It takes its yaw and pitch from the rig's pose when it is
// switched on again, so a change of rig continues the view the player had.
//
// Units: metres, metres per second; angles in degrees; look speeds in degrees per pixel
// (mouse, touch) and degrees per second at full stick. Pitch is positive looking down.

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
  /// The camera's place beside the line through the pivot, in the view's axes: x to the
  /// right, y up, metres. Zero puts the pivot at the screen centre.
  glm::vec2 shoulderOffset{0.0f, 0.0f};
  /// Radius of the sphere swept from the pivot to the camera, metres; 0 sweeps nothing.
  float collisionRadius = 0.0f;
  /// Lowest height of the camera above the target's position, metres.
  float minHeight = -1000.0f;
  /// Speed at which a camera taken in by a wall moves back out, metres per second.
  float returnSpeed = 8.0f;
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
  /// Distance from the pivot at which the camera stood last frame (the wall may take it in).
  float currentDistance() const { return currentDistance_; }

  /// Switched on again after it has placed the rig: takes its yaw and pitch from the way
  /// the rig looks now (another component moved it meanwhile).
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

  float currentDistance_ = -1.0f;
  bool placedBefore_ = false;
};

}  // namespace ss
