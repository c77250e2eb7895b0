/*
 * Passes touch control events to the bike controller on the same object. The handlers are
 * registered by name for the scene's controls to call, and each goes through one lookup, so none
 * depends on Start having run.
 */
#include "game/player/BikeUIControls.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void BikeUIControls::bind(ss::TypeRegistry& r) {
  r.add<BikeUIControls>("BikeUIControls")
      .method("BikeAccelForward", &BikeUIControls::BikeAccelForward)
      .method("BikeAccelBack", &BikeUIControls::BikeAccelBack)
      .method("BikeSteer", &BikeUIControls::BikeSteer)
      .method("BikeHandBrake", &BikeUIControls::BikeHandBrake)
      .method("BikeShift", &BikeUIControls::BikeShift);
}

void BikeUIControls::Start() { bikeController = gameObject().getComponent<ss::BikeController>(); }

// Retries the lookup on every call while the reference is empty, then reuses what it found.
// Returns null when the object has no controller, and the handlers then do nothing.
ss::BikeController* BikeUIControls::controller() {
  // A control pressed before the first frame still reaches the bike.
  if (!bikeController) bikeController = gameObject().getComponent<ss::BikeController>();
  return bikeController.get();
}

void BikeUIControls::BikeAccelForward(float amount) {
  if (auto* bike = controller()) bike->setForwardThrottle(amount);
}
void BikeUIControls::BikeAccelBack(float amount) {
  if (auto* bike = controller()) bike->setBackwardThrottle(amount);
}
void BikeUIControls::BikeSteer(float amount) {
  if (auto* bike = controller()) bike->setSteering(amount);
}
void BikeUIControls::BikeHandBrake(bool HBrakeing) {
  if (auto* bike = controller()) bike->setHandBrake(HBrakeing);
}
void BikeUIControls::BikeShift(bool Shifting) {
  if (auto* bike = controller()) bike->setShift(Shifting);
}
