/*
 * Orients an object according to the player's form, read from RobotTransformation::isTransfromed.
 * The bike branch turns toward the player each frame while lookAtVehicle is set; the robot branch
 * copies a reference pose once per raised lookAtRobot. Both flags are static, so all instances
 * share them and code elsewhere can raise them.
 */
#include "game/enemies/LookAt.h"

#include "game/player/RobotTransformation.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void LookAt::bind(ss::TypeRegistry& r) {
  r.add<LookAt>("LookAt")
      .classStatic("lookAtRobot", &LookAt::lookAtRobot)
      .classStatic("lookAtVehicle", &LookAt::lookAtVehicle);
}

void LookAt::Start() {
  // Static values outlive a scene, so each Start puts them back to the robot state.
  lookAtRobot = true;
  lookAtVehicle = false;
}

void LookAt::Update() {
  if (RobotTransformation::isTransfromed) {
    if (!lookAtVehicle) return;
    log().info("Looking at vehicle");
    target = world().findWithTag("Player");
    if (target) transform().lookAt(target->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
    return;
  }
  if (!lookAtRobot) return;
  log().info("Looking at robot");
  // Cleared before the lookup, so a missing reference is warned about once per request and not
  // every frame.
  lookAtRobot = false;
  ss::Transform* parent = transform().parent();
  ss::Transform* reference = parent ? parent->find("RobotLookAtRef") : nullptr;
  if (!reference) {
    log().warning("LookAt on \"" + gameObject().name() + "\": no sibling \"RobotLookAtRef\"");
    return;
  }
  transform().setPosition(reference->position());
  transform().setEulerAngles(reference->eulerAngles());
}
