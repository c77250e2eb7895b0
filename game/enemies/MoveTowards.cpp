/*
 * Moves an object in a straight line from waypoint to waypoint and raises GameSetup::isLevelFinish
 * at the end. Start copies the children of MovingPoints into targertArray; each Update then
 * measures the distance to the current target, refreshes the target from pointCount, counts an
 * arrival, tests for the end of the path and takes a step. That order decides which points are
 * visited, so the steps cannot be swapped freely.
 */
#include "game/enemies/MoveTowards.h"

#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/level/GameSetup.h"
#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void MoveTowards::bind(ss::TypeRegistry& r) {
  r.add<MoveTowards>("MoveTowards")
      .field("MovingPoints", &MoveTowards::MovingPoints)
      .field("moveSpeed", &MoveTowards::moveSpeed)
      .field("damping", &MoveTowards::damping)
      .field("isMove", &MoveTowards::isMove);
}

namespace {

/// The point at most `maxStep` metres from `from` on the line to `to`; exactly `to` within reach.
glm::vec3 stepToward(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 delta = to - from;
  const float length = glm::length(delta);
  // Returning the goal itself, not a computed sum, makes the later distance exactly 0, which
  // Update relies on to notice an arrival. The zero test also avoids dividing by zero.
  if (length <= maxStep || length == 0.0f) return to;
  return from + delta / length * maxStep;
}

}  // namespace

void MoveTowards::Start() {
  pointCount = 0;
  if (MovingPoints) {
    targertArray.clear();
    for (ss::Transform* child : MovingPoints->transform().children()) targertArray.emplace_back(&child->gameObject());
  }
  target = targertArray.empty() ? nullptr : targertArray.front().get();
}

void MoveTowards::Update() {
  // With no point to head for there is nothing to measure or move toward.
  if (!target) {
    if (targertArray.empty()) return;
    target = targertArray.front().get();
    if (!target) return;
  }
  distance = glm::distance(transform().position(), target->transform().position());
  const int count = static_cast<int>(targertArray.size());
  // An index outside the path or an empty entry keeps the previous target.
  if (count > 0 && pointCount >= 0 && pointCount < count && targertArray[static_cast<std::size_t>(pointCount)])
    target = targertArray[static_cast<std::size_t>(pointCount)];
  if (distance == 0.0f) {
    // With three points, arrival at point 0 makes this 1; the next frame still measures 0 to point
    // 0 and makes it 2, so point 2 is next. Arrival there gives 3, which equals count and ends the
    // path.
    ++pointCount;
    log().info("Point Count" + std::to_string(pointCount));
  }
  if (pointCount == count) {
    log().info("Array length" + std::to_string(count));
    log().info("Reached");
    if (auto* clips = gameObject().getComponent<ss::Animation>()) clips->CrossFade("idle");
    isMove = false;
    pointCount = 0;
    GameSetup::isLevelFinish = true;
  }
  // Stops only the turn and the step; the measuring and counting above run even while isMove is
  // clear.
  if (!isMove) return;

  const float dt = world().time().deltaTime;
  const glm::vec3 own = transform().position();
  const glm::vec3 goal = target->transform().position();
  const glm::vec3 toward = goal - own;
  // A point straight above or below has no look rotation with world up kept up.
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  if (glm::length(toward) > 0.0f && glm::length(glm::cross(glm::normalize(toward), up)) > 1e-6f) {
    const glm::quat look = glm::quatLookAt(glm::normalize(toward), up);
    // Limited to 1 so that a long frame ends on the look rotation and does not swing beyond it.
    const float t = glm::clamp(damping * dt, 0.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), look, t));
  }
  // At 5 m/s and a 0.02 s frame the step is at most 0.1 m.
  transform().setPosition(stepToward(own, goal, moveSpeed * dt));
}
