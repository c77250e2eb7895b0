#pragma once
// Hands the on-screen motorbike controls to the bike's physics controller: each handler
// writes its argument unchanged to one of the controller's five inputs (the controller
// keeps its own ranges: throttles 0..1, steering -1..1).

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/kits/BikeController.h"

class BikeUIControls : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The motorbike physics controller on the same object, looked up on the first frame.
  ss::Ref<ss::BikeController> bikeController;

  void Start() override;

  /// Forward throttle amount.
  void BikeAccelForward(float amount);
  /// Backward throttle amount.
  void BikeAccelBack(float amount);
  /// Steering amount (negative left).
  void BikeSteer(float amount);
  /// Hand brake on or off.
  void BikeHandBrake(bool HBrakeing);
  /// Shift (boost gear) on or off.
  void BikeShift(bool Shifting);

 private:
  ss::BikeController* controller();
};
