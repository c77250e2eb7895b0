/*
 * Places an object relative to its parent and derives its world matrix, position, rotation and
 * scale from that. The local values are the source: world setters convert their argument through
 * the parent and store a local result, then mark the world values dirty. computeWorld() rebuilds
 * them, bringing the parent up to date first. Changes of scale and parent are also reported to the
 * owning object.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/GameObject.h"

namespace ss {

// Roll about Z acts first, then pitch about X, then yaw about Y. For example, (0, 90, 0) turns
// forward from -Z to -X.
glm::quat quatFromEulerDegrees(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

glm::vec3 eulerDegreesFromQuat(const glm::quat& q) {
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), yaw, pitch, roll);
  glm::vec3 deg = glm::degrees(glm::vec3(pitch, yaw, roll));
  // Report angles in 0..360 as people expect from an inspector.
  for (int i = 0; i < 3; ++i) {
    while (deg[i] < 0.0f) deg[i] += 360.0f;
    while (deg[i] >= 360.0f) deg[i] -= 360.0f;
    // Rounding can leave a zero angle slightly negative: -0.0001 becomes 359.9999 above and is
    // reported as 0.
    if (deg[i] > 359.9995f) deg[i] = 0.0f;
  }
  return deg;
}

glm::vec3 Transform::localEulerAngles() const { return eulerDegreesFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEulerDegrees(degrees)); }

void Transform::computeWorld() const {
  // translate * rotate * scale, written out: the rotation's columns scaled, the position last.
  glm::mat4 local = glm::mat4_cast(localRotation_);
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = glm::vec4(localPosition_, 1.0f);
  if (parent_) {
    // Must come before the parent's fields are read below, since they may be stale.
    parent_->updateWorld();
    world_ = parent_->world_ * local;
    worldPosition_ = glm::vec3(parent_->world_ * glm::vec4(localPosition_, 1.0f));
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    // A plain product per axis, which can differ from the stretch in `world_` when a child is
    // rotated. Under a parent scaled (2,1,1), a child turned 90 degrees about Z still reports
    // (2,1,1), though its own Y axis is the one stretched.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
  inverseDirty_ = true;
  ++worldGeneration_;
}

void Transform::setLocalScale(const glm::vec3& s) {
  // Setting the same scale again returns early, which spares the owner a needless shape change.
  if (s == localScale_) return;
  localScale_ = s;
  markWorldDirty();
  // Scale is part of a collider's shape: the physics system looks again.
  owner_.onShapeChanged();
}

void Transform::setPosition(const glm::vec3& p) {
  // The parent's inverse matrix undoes its scale too: with the parent at (10,0,0) and scale 2,
  // world (14,0,0) is stored as local (2,0,0).
  setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p);
}

void Transform::setRotation(const glm::quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  markWorldDirty();
}

glm::vec3 Transform::eulerAngles() const { return eulerDegreesFromQuat(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEulerDegrees(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, -1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}
// Directions use the rotation alone, so unlike points they keep their length and ignore position
// and scale.
glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::translate(const glm::vec3& delta, Space space) {
  // A Self delta is turned but not scaled, so its length is in world units.
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat q = quatFromEulerDegrees(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
  // `axis` may have any length except zero, which cannot be normalized.
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 from = position();
  glm::vec3 dir = target - from;
  // A target within a millionth of a unit gives no usable direction, so the rotation stays as it
  // is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // Looking along `up` leaves the roll undefined. With +Y as up and a target straight overhead, +Z
  // takes over, starting about 0.8 degrees from parallel.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // quatLookAt builds a rotation whose -Z points along `dir`, which is our forward.
  setRotation(glm::quatLookAt(dir, up));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;  // refusing a cycle
  // Read before relinking, because afterwards these getters would answer for the new parent.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  markWorldDirty();
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    // A world scale of 6 under a parent scale of 2 is stored as 3. On an axis where the parent's
    // scale is 0 there is nothing to divide by, so the world value is stored unchanged.
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localScale_ =
        glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    markWorldDirty();
  }
  // Called last, so the owner sees the new parent and the restored placement together.
  owner_.onParentChanged();
}

Transform* Transform::find(const std::string& nameOrPath) const {
  const auto slash = nameOrPath.find('/');
  const std::string head = nameOrPath.substr(0, slash);
  // Siblings may share a name, so a failed descent moves on to the next match: "A/B" is found
  // under a second "A" when the first has no "B". Each step looks at direct children only.
  for (Transform* c : children_) {
    if (c->owner_.name() != head) continue;
    if (slash == std::string::npos) return c;
    if (Transform* deeper = c->find(nameOrPath.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

std::size_t Transform::siblingIndex() const {
  // A root has no sibling list here, so 0 says nothing about its place among the roots.
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

std::string Transform::path() const { return parent_ ? parent_->path() + "/" + owner_.name() : owner_.name(); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace ss
