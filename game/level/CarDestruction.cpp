#include "game/level/CarDestruction.h"

#include "game/cameras/CameraShake.h"
#include "game/enemies/NavMeshMovement.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

void CarDestruction::bind(ss::TypeRegistry& r) {
  r.add<CarDestruction>("CarDestruction")
      .field("Fire", &CarDestruction::Fire)
      .field("Explosion", &CarDestruction::Explosion)
      .method("Destroy", &CarDestruction::Destroy)
      .routine("ExplosionDelay", &CarDestruction::ExplosionDelay);
}

namespace {
constexpr float kKnockForce = 1000.0f;  // newtons over one fixed step
constexpr float kExplosionAfterSeconds = 3.0f;
constexpr float kRemovalAfterExplosionSeconds = 5.0f;
// The blast shakes the camera: fully within 12 m, fading out to nothing at 50 m.
constexpr float kBlastShake = 0.8f;
constexpr float kBlastShakeNear = 12.0f;
constexpr float kBlastShakeFar = 50.0f;
}  // namespace

void CarDestruction::Start() { isDestroyed = false; }

void CarDestruction::Destroy(ss::GameObject* hittingObject) {
  isDestroyed = true;
  ss::GameObject& car = gameObject();
  auto* body = car.getComponent<ss::Rigidbody>();
  if (auto* patrol = car.getComponent<NavMeshMovement>()) {
    if (auto* agent = car.getComponent<ss::NavMeshAgent>()) agent->setEnabled(false);
    patrol->setEnabled(false);
    // A patrolling car is a kinematic body its agent carries; with the agent stopped
    // nothing holds it any more, so the wreck is handed to the physics: it rolls on with
    // the speed it had, takes the push and settles on the ground.
    if (body && body->isKinematic) {
      body->isKinematic = false;
      body->useGravity = true;
    }
  }
  if (body && hittingObject) body->AddForce(hittingObject->transform().forward() * kKnockForce, ss::ForceMode::Force);
  if (Fire) world().instantiate(Fire, car.transform().position(), car.transform().rotation(), &car.transform());
  StartCoroutine("ExplosionDelay");
}

ss::Routine CarDestruction::ExplosionDelay() {
  co_await ss::WaitForSeconds{kExplosionAfterSeconds};
  ss::GameObject& car = gameObject();
  if (Explosion)
    world().instantiate(Explosion, car.transform().position(), car.transform().rotation(), &car.transform());
  CameraShake::ShakeFrom(world(), car.transform().position(), kBlastShake, kBlastShakeNear, kBlastShakeFar);
  world().destroy(&car, kRemovalAfterExplosionSeconds);
}
