#pragma once
// Registers the bike controller, camera-rig and mini-map kit components by name (for
// scene files). Programs that call it link ss_kits.

#include "platform/core/TypeRegistry.h"
#include "platform/kits/BikeController.h"
#include "platform/kits/BikeKeyInput.h"
#include "platform/kits/CameraMount.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/kits/LookAroundHint.h"
#include "platform/kits/MiniMapCamera.h"
#include "platform/kits/WallClipProtection.h"

namespace ss {

inline void registerBikeAndCameraKitTypes(TypeRegistry& r) {
  r.add<BikeController>("BikeController")
      .field("topSpeed", &BikeController::topSpeed)
      .field("boostTopSpeed", &BikeController::boostTopSpeed)
      .field("reverseTopSpeed", &BikeController::reverseTopSpeed)
      .field("engineForce", &BikeController::engineForce)
      .field("boostForceFactor", &BikeController::boostForceFactor)
      .field("brakeForce", &BikeController::brakeForce)
      .field("handBrakeForce", &BikeController::handBrakeForce)
      .field("rollingBrakeForce", &BikeController::rollingBrakeForce)
      .field("reverseBelowSpeed", &BikeController::reverseBelowSpeed)
      .field("maxSteerAngle", &BikeController::maxSteerAngle)
      .field("highSpeedSteerAngle", &BikeController::highSpeedSteerAngle)
      .field("wheelBase", &BikeController::wheelBase)
      .field("wheelRadius", &BikeController::wheelRadius)
      .field("mountHeight", &BikeController::mountHeight)
      .field("suspensionRestLength", &BikeController::suspensionRestLength)
      .field("suspensionStiffness", &BikeController::suspensionStiffness)
      .field("trackHalfWidth", &BikeController::trackHalfWidth)
      .field("tyreGrip", &BikeController::tyreGrip)
      .field("uprightRate", &BikeController::uprightRate)
      .field("uprightToleranceDegrees", &BikeController::uprightToleranceDegrees);
  r.add<BikeKeyInput>("BikeKeyInput");
  r.add<FreeLookOrbit>("FreeLookOrbit")
      .field("target", &FreeLookOrbit::target)
      .field("pivotOffset", &FreeLookOrbit::pivotOffset)
      .field("distance", &FreeLookOrbit::distance)
      .field("mouseSpeed", &FreeLookOrbit::mouseSpeed)
      .field("touchSpeed", &FreeLookOrbit::touchSpeed)
      .field("stickSpeed", &FreeLookOrbit::stickSpeed)
      .field("minPitch", &FreeLookOrbit::minPitch)
      .field("maxPitch", &FreeLookOrbit::maxPitch)
      .field("pitch", &FreeLookOrbit::pitch)
      .field("yaw", &FreeLookOrbit::yaw)
      .field("shoulderOffset", &FreeLookOrbit::shoulderOffset)
      .field("collisionRadius", &FreeLookOrbit::collisionRadius)
      .field("minHeight", &FreeLookOrbit::minHeight)
      .field("returnSpeed", &FreeLookOrbit::returnSpeed)
      .field("startBehindTarget", &FreeLookOrbit::startBehindTarget);
  r.add<LookAroundHint>("LookAroundHint")
      .field("hint", &LookAroundHint::hint)
      .field("orbit", &LookAroundHint::orbit)
      .field("lookedAroundDegrees", &LookAroundHint::lookedAroundDegrees)
      .field("showSeconds", &LookAroundHint::showSeconds)
      .field("hideWhileShown", &LookAroundHint::hideWhileShown)
      .field("showOnlyWith", &LookAroundHint::showOnlyWith);
  r.add<WallClipProtection>("WallClipProtection")
      .field("target", &WallClipProtection::target)
      .field("pivotOffset", &WallClipProtection::pivotOffset)
      .field("radius", &WallClipProtection::radius)
      .field("clearance", &WallClipProtection::clearance)
      .field("minDistance", &WallClipProtection::minDistance)
      .field("layerMask", &WallClipProtection::layerMask);
  r.add<CameraMount>("CameraMount").field("cameraObject", &CameraMount::cameraObject);
  r.add<MiniMapCamera>("MiniMapCamera")
      .field("frameColor", &MiniMapCamera::frameColor)
      .field("frameWidth", &MiniMapCamera::frameWidth)
      .field("headingTag", &MiniMapCamera::headingTag);
}

}  // namespace ss
