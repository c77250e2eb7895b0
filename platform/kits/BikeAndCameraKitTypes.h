#pragma once
// Registers the bike controller, camera-rig and mini-map kit components by name (for
// scene files); each class registers its own fields in its bind(). Programs that call it
// link ss_kits.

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
  BikeController::bind(r);
  BikeKeyInput::bind(r);
  FreeLookOrbit::bind(r);
  LookAroundHint::bind(r);
  WallClipProtection::bind(r);
  CameraMount::bind(r);
  MiniMapCamera::bind(r);
}

}  // namespace ss
