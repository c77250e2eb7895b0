#pragma once
// The enemy robot's fighting behaviour, decided afresh every frame by the straight-line
// distance d to the active object tagged "Player":
//   d > lookAtRange            patrol (NavMeshMovement and the agent on, clip "walk");
//   d <= lookAtRange           stop, turn toward the player, clip "idle";
//   d <= attackRange (alive)   also turn, clip "shoot", and a projectile every attackRate s.
// The robot never walks toward the player. Nothing happens once isAlive is cleared
// (the health component does that at the robot's death), nor in a frame in which no
// object tagged "Player" is active (the robot then keeps its last target).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Object.h"

class NavMeshMovement;
namespace ss {
class Animation;
class NavMeshAgent;
}  // namespace ss

class EnemyAI : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Fraction per second of the remaining turn toward the player (times the frame time).
  static constexpr float kTurnRate = 6.0f;
  /// Seconds of scaled time a projectile lives when it hits nothing.
  static constexpr float kProjectileLifetimeSeconds = 5.0f;

  // --- run time / scene data, in declaration order ---
  /// The player, looked up by tag every frame; kept when no tagged object is active.
  ss::Ref<ss::GameObject> target;
  /// Sight distance, metres: within it the robot stands and turns.
  float lookAtRange = 20.0f;
  /// Firing distance, metres.
  float attackRange = 7.0f;
  /// Seconds between shots; the first frame takes the length of the clip "shoot" when it has one.
  double attackRate = 5.0;
  /// Game-clock time, seconds, after which the next shot may leave.
  double nextAttack = 0.0;
  /// Projectile speed factor: speed in metres per second is FireSpeed x the fixed step.
  float FireSpeed = 5000.0f;
  /// The robot acts only while set; cleared at its death.
  bool isAlive = true;
  /// The projectile: a rigid body with a BulletScript.
  ss::TemplateRef bulletPrefab;
  /// The muzzle, a child object.
  ss::Ref<ss::GameObject> bulletSpawn;
  /// Optional flash shown at the muzzle for a moment with every shot.
  ss::TemplateRef muzzleFlash;

  /// Sets isAlive and takes attackRate from the clip "shoot" (as soon as the clips are loaded).
  void Start() override;
  /// The decision (see the class notes).
  void Update() override;

 private:
  void setPatrolling(bool on);
  void turnTowardTarget();
  void attack();
  void crossFade(const std::string& clip);
  void takeAttackRateFromClip();
  /// The component of type T on this object, looked up once (again while there is none).
  template <class T>
  T* sibling(ss::Ref<T>& cached);
  ss::Ref<NavMeshMovement> patrol_;
  ss::Ref<ss::NavMeshAgent> agent_;
  ss::Ref<ss::Animation> clips_;
  // The clip player is loaded by the animation system after the first Start; until then
  // the interval waits for the clip's length.
  bool attackRatePending_ = false;
};
