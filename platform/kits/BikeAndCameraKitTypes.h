#pragma once
// Registers the kit components (bike controller, camera rig, mini-map, touch joystick) by
// name for scene files; each class with fields of its own registers them in its bind().
// Programs that call it link ss_kits.

#include "platform/core/TypeRegistry.h"
#include "platform/kits/BikeController.h"
#include "platform/kits/BikeKeyInput.h"
#include "platform/kits/CameraMount.h"
#include "platform/kits/CloseViewHide.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/kits/LookAroundHint.h"
#include "platform/kits/MiniMapCamera.h"
#include "platform/kits/MiniMapMarker.h"
#include "platform/kits/TouchJoystick.h"
#include "platform/kits/WallClipProtection.h"

namespace ss {

inline void registerBikeAndCameraKitTypes(TypeRegistry& r) {
  r.add<TouchJoystick>("TouchJoystick")
      .field("joystickName", &TouchJoystick::joystickName)
      .field("active", &TouchJoystick::active)
      .field("feedsVirtualAxes", &TouchJoystick::feedsVirtualAxes)
      .field("keysAndGamepad", &TouchJoystick::keysAndGamepad)
      .field("knobFraction", &TouchJoystick::knobFraction)
      .field("baseColor", &TouchJoystick::baseColor)
      .field("knobColor", &TouchJoystick::knobColor)
      .field("baseSprite", &TouchJoystick::baseSprite)
      .field("knobSprite", &TouchJoystick::knobSprite)
      .method("SetActive", &TouchJoystick::SetActive);
  r.add<MiniMapMarker>("MiniMapMarker").field("color", &MiniMapMarker::color).field("size", &MiniMapMarker::size);
  BikeController::bind(r);
  BikeKeyInput::bind(r);
  FreeLookOrbit::bind(r);
  LookAroundHint::bind(r);
  WallClipProtection::bind(r);
  CameraMount::bind(r);
  CloseViewHide::bind(r);
  MiniMapCamera::bind(r);
}

}  // namespace ss
