#pragma once
// The player's gun, one on each player form (robot on foot, motorbike). Every frame
// it aims the muzzle at whatever lies under the centre of the main camera's view (the
// robot also turns its whole body there). FireAction starts a shot: on the bike the
// projectile leaves at once and the next press is taken 0.1 s later; on foot the
// joystick is switched off, the "shoot" animation plays, the projectile leaves 0.6 s
// after the press and the gun is ready again once the animator is back in "LocoMotion".
// Contacts and controller hits with a live enemy car wreck it and cost this form 5 health.

#include "platform/anim/AnimatorComponent.h"
#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Object.h"

class RobotPlay : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Which form an instance serves.
  enum class Player { robot = 0, bike = 1 };

  /// Seconds from a robot press to the projectile leaving.
  static constexpr float kRobotFireDelaySeconds = 0.6f;
  /// Seconds from a bike shot to the next accepted press.
  static constexpr float kBikeShotIntervalSeconds = 0.1f;
  /// Seconds of scaled time a projectile lives when it hits nothing.
  static constexpr float kProjectileLifetimeSeconds = 5.0f;
  /// Health a ram into a live enemy car costs.
  static constexpr float kRamHealthCost = 5.0f;

  // --- scene data ---
  /// The projectile: a rigid body with a BulletScript.
  ss::TemplateRef bulletPrefab;
  /// The object carrying the on-screen movement joystick (its activation switch is used).
  ss::Ref<ss::GameObject> joyStick;
  /// The muzzle, a child object: projectiles leave from its pose; re-aimed every frame.
  ss::Ref<ss::GameObject> bulletSpawn;
  /// Projectile speed factor: speed in metres per second is FireSpeed x the fixed step.
  int FireSpeed = 5000;
  /// The form this instance serves.
  Player playerForm = Player::robot;
  /// Optional flash shown at the muzzle for a moment with every shot.
  ss::TemplateRef muzzleFlash;

  // --- run time ---
  /// The animator on the same object, found on the first frame.
  ss::Ref<ss::Animator> playerAnim;
  /// A shot is under way; presses are ignored.
  bool isShooting = false;
  /// Robot form: the projectile has left and the gun waits for "LocoMotion".
  bool checkLocoState = false;
  /// What lay under the centre of the view at the last aim (null for the sky): the object
  /// a shot fired now would fly at, which the crosshair shows.
  ss::Ref<ss::GameObject> aimObject;

  /// Clears isShooting and finds the animator.
  void Start() override;
  /// Aiming, and the robot's return to Ready.
  void Update() override;

  /// The fire button's handler; ignored while a shot is under way or the object is inactive.
  void FireAction();
  /// Releases one projectile from the muzzle.
  void DoFire();
  /// Ends the bike's cool-down.
  void ShootRate();

  /// Ramming by the form's rigid body.
  void OnCollisionEnter(const ss::Collision& collision) override;
  /// Ramming by the form's character controller.
  void OnControllerColliderHit(const ss::ControllerHit& hit) override;

 private:
  void ram(ss::GameObject* other);
  void setJoystickActive(bool on);
};
