#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
//
// Spaces: "local" is relative to the parent; "world" is the scene's space.
// Axes: +Y is up, the world is right-handed, an object's forward is its local -Z
// and its right is +X. Euler angles are in degrees and applied yaw (Y), then
// pitch (X), then roll (Z): rotation = Ry * Rx * Rz.
//
// The world pose is cached: reading it computes it once, and any change of the local
// pose (or of the parent) marks this transform and its descendants to compute it again.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ss {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // --- local pose (relative to the parent) ---
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markWorldDirty();
  }
  void setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    markWorldDirty();
  }
  void setLocalScale(const glm::vec3& s);
  /// Local rotation as Euler angles in degrees (yaw-pitch-roll order, see above).
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  // --- world pose ---
  glm::vec3 position() const {
    updateWorld();
    return worldPosition_;
  }
  glm::quat rotation() const {
    updateWorld();
    return worldRotation_;
  }
  /// World scale, ignoring shear (product of the local scales up the hierarchy).
  glm::vec3 lossyScale() const {
    updateWorld();
    return worldScale_;
  }
  void setPosition(const glm::vec3& worldPosition);
  void setRotation(const glm::quat& worldRotation);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);

  /// Local to world matrix.
  const glm::mat4& localToWorld() const {
    updateWorld();
    return world_;
  }
  /// Counts the times the world pose was worked out again: unchanged while neither this
  /// transform nor a parent has moved (for systems that mirror poses, to skip still ones).
  std::uint64_t worldGeneration() const {
    updateWorld();
    return worldGeneration_;
  }
  /// The inverse of localToWorld(), cached with it (setting a child's world pose needs it).
  const glm::mat4& worldToLocal() const {
    updateWorld();
    if (inverseDirty_) {
      worldInverse_ = glm::inverse(world_);
      inverseDirty_ = false;
    }
    return worldInverse_;
  }

  /// World direction of local -Z, +X and +Y.
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

  /// Moves by `delta`, in the object's own axes (Self) or world axes.
  void translate(const glm::vec3& delta, Space space = Space::Self);
  /// Rotates by Euler angles in degrees, about the object's own axes (Self) or world axes.
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  /// Rotates about `axis` (a unit vector) by `degrees`.
  void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  /// Turns so that forward points at `worldTarget`, with `worldUp` as up hint.
  void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local pose.
  void setParent(Transform* newParent, bool worldPositionStays = true);
  std::size_t childCount() const { return children_.size(); }
  Transform* child(std::size_t index) const { return children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  /// Direct child by name, or a path of names separated by '/'; inactive ones too. Null when absent.
  Transform* find(const std::string& nameOrPath) const;
  std::size_t siblingIndex() const;
  /// Path of names from the root, separated by '/'.
  std::string path() const;
  Transform* root();

 private:
  /// Marks the cached world pose of this transform and its descendants stale.
  void markWorldDirty() {
    if (worldDirty_) return;  // its descendants are stale already
    worldDirty_ = true;
    for (Transform* c : children_) c->markWorldDirty();
  }
  void updateWorld() const {
    if (worldDirty_) computeWorld();
  }
  void computeWorld() const;

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.0f};
  mutable glm::vec3 worldPosition_{0.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  mutable bool worldDirty_ = true;
  mutable glm::mat4 worldInverse_{1.0f};
  mutable bool inverseDirty_ = true;
  mutable std::uint64_t worldGeneration_ = 0;

  friend class GameObject;
  friend class World;
};

/// Euler degrees (yaw-pitch-roll order) to a quaternion and back.
glm::quat quatFromEulerDegrees(const glm::vec3& degrees);
glm::vec3 eulerDegreesFromQuat(const glm::quat& q);

}  // namespace ss
