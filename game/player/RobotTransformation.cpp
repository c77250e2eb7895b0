/*
 * Runs the change of form in two halves that share the static flag isTransfromed. The first half
 * swaps the leaving body for the animated model and carries the health over; the second, started
 * by a timed call, places and shows the arriving body. The flag keeps naming the leaving form
 * until the second half flips it, so both halves read the same direction from it. Each object or
 * component is checked for null before use, so a partly wired scene still runs through to the end.
 */
#include "game/player/RobotTransformation.h"

#include "game/cameras/CameraFollow.h"
#include "game/enemies/LookAt.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kits/FreeLookOrbit.h"
#include "platform/kits/WallClipProtection.h"
#include "platform/render/SceneComponents.h"

void RobotTransformation::bind(ss::TypeRegistry& r) {
  using T = RobotTransformation;
  // Invoke calls completeTransformation by name, so the string registered here and the one passed
  // to Invoke must stay equal.
  r.add<T>("RobotTransformation")
      .classStatic("isTransfromed", &RobotTransformation::isTransfromed)
      .field("basicRobot", &T::basicRobot)
      .field("bikeRobot", &T::bikeRobot)
      .field("transformationRobot", &T::transformationRobot)
      .field("FreeLookCameraRig", &T::FreeLookCameraRig)
      .method("Transformation", &T::Transformation)
      .method("completeTransformation", &T::completeTransformation);
}

namespace {

template <class T>
T* componentOf(const ss::Ref<ss::GameObject>& object) {
  return object ? object->getComponent<T>() : nullptr;
}

ss::GameObject* childOf(const ss::Ref<ss::GameObject>& object, const char* name) {
  if (!object) return nullptr;
  ss::Transform* child = object->transform().find(name);
  return child ? &child->gameObject() : nullptr;
}

}  // namespace

void RobotTransformation::Start() {
  MainCamera = world().findWithTag("MainCamera");
  isTransfromed = false;
  transformAnim = componentOf<ss::Animator>(transformationRobot);
}

void RobotTransformation::SetShown(const ss::Ref<ss::GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

void RobotTransformation::CopyHealth(const ss::Ref<ss::GameObject>& from, const ss::Ref<ss::GameObject>& to) {
  HealthManager* source = componentOf<HealthManager>(from);
  HealthManager* destination = componentOf<HealthManager>(to);
  // With a HealthManager missing on either side nothing is copied and the destination keeps its
  // own health.
  if (source && destination) destination->carryHealth(source->currentHealth);
}

// Switches only the Camera component; the object stays active and its GameSetup is still looked up
// for ShowUI.
void RobotTransformation::SetMainCameraOn(bool on) {
  if (auto* camera = componentOf<ss::Camera>(MainCamera)) camera->setEnabled(on);
}

void RobotTransformation::PlaceAt(const ss::Ref<ss::GameObject>& object, const ss::Ref<ss::GameObject>& reference,
                                  const char* childName) {
  ss::GameObject* ref = childOf(reference, childName);
  if (!object || !ref) {
    // A missing child leaves the object at its old pose; the caller carries on with the sequence.
    log().error("RobotTransformation: no child \"" + std::string(childName) + "\" to place the form at");
    return;
  }
  object->transform().setPosition(ref->transform().position());
  object->transform().setEulerAngles(ref->transform().eulerAngles());
}

void RobotTransformation::Transformation() {
  if (auto* setup = componentOf<GameSetup>(MainCamera)) setup->HideUI();
  SetMainCameraOn(false);
  if (auto* follow = componentOf<CameraFollow>(FreeLookCameraRig)) follow->cameraSwitch();
  if (ss::GameObject* body = childOf(transformationRobot, "BodyMesh")) body->setActive(true);
  if (ss::Animator* anim = transformAnim.get()) {
    anim->setEnabled(true);
    // The animator gets the flag before it flips: false for robot to bike, true for bike to robot.
    anim->SetBool("transformation", isTransfromed);
  }

  ss::Ref<ss::GameObject> leaving;
  if (isTransfromed) {
    CopyHealth(bikeRobot, basicRobot);
    SetShown(bikeRobot, false);
    leaving = bikeRobot;
  } else {
    log().info("TranasformationStarted");
    SetShown(basicRobot, false);
    CopyHealth(basicRobot, bikeRobot);
    leaving = basicRobot;
  }
  // The leaving form is already hidden here; its reference child still supplies the pose.
  PlaceAt(transformationRobot, leaving, "TransformRobotRef");
  Invoke("completeTransformation", 5.0f);
}

void RobotTransformation::completeTransformation() {
  auto* orbit = componentOf<ss::FreeLookOrbit>(FreeLookCameraRig);
  if (isTransfromed) {
    PlaceAt(basicRobot, bikeRobot, "BasicRobotRef");
    SetShown(basicRobot, true);
    if (orbit) orbit->setEnabled(true);
  } else {
    PlaceAt(bikeRobot, basicRobot, "BikeRobotRef");
    SetShown(bikeRobot, true);
    if (auto* follow = componentOf<CameraFollow>(FreeLookCameraRig)) follow->setEnabled(true);
    if (orbit) orbit->setEnabled(false);
    if (auto* clip = componentOf<ss::WallClipProtection>(FreeLookCameraRig)) clip->setEnabled(false);
  }
  // Must come after the branches above, which need the old value, and before the LookAt flags
  // below, which need the new one. Leaving the robot turns false into true, so lookAtRobot becomes
  // false and lookAtVehicle true; one of the two is always set.
  isTransfromed = !isTransfromed;
  SetMainCameraOn(true);
  if (auto* setup = componentOf<GameSetup>(MainCamera)) setup->ShowUI();
  if (ss::GameObject* body = childOf(transformationRobot, "BodyMesh")) body->setActive(false);
  LookAt::lookAtRobot = !isTransfromed;
  LookAt::lookAtVehicle = isTransfromed;
}
