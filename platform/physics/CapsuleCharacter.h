#pragma once
// A capsule moved by displacements that slides along walls, climbs small steps and knows
// whether it stands on walkable ground. Built on Bullet convex sweeps; it is not simulated
// (gravity and jumping are the caller's, as part of the displacement). This is the backend a
// character-controller component drives.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/BodyId.h"
#include "platform/physics/Layers.h"

namespace ss::physics {

class PhysicsWorld;

struct CharacterSettings {
  /// Capsule radius and total height (caps included), metres. The capsule stands along +Y.
  float radius = 0.5f;
  float height = 2.0f;
  /// Highest step the capsule climbs without a jump (metres).
  float stepOffset = 0.3f;
  /// Steepest walkable ground, degrees from horizontal; steeper surfaces are walls.
  float slopeLimitDegrees = 45.0f;
  /// Gap kept between the capsule and what it touches, so sweeps never start inside (metres).
  float skinWidth = 0.02f;
  /// Initial world position of the capsule's centre.
  glm::vec3 position{0.0f};
  int layer = kDefaultLayer;
  std::uint32_t collisionMask = kAllLayers;
  std::uint64_t userHandle = 0;
};

/// Something the capsule touched during a move.
struct CharacterHit {
  BodyId body;
  std::uint64_t userHandle = 0;
  /// World contact point and unit surface normal (facing the capsule).
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  /// Unit world direction the capsule was moving in when it touched.
  glm::vec3 moveDirection{0.0f};
  /// Length of that part of the move (metres).
  float moveLength = 0.0f;
};

class CapsuleCharacter {
 public:
  /// Adds the capsule to `world`, which must outlive it. Throws std::invalid_argument for a
  /// radius/height that is not positive or a layer outside 0..31.
  CapsuleCharacter(PhysicsWorld& world, const CharacterSettings& settings);
  ~CapsuleCharacter();
  CapsuleCharacter(const CapsuleCharacter&) = delete;
  CapsuleCharacter& operator=(const CapsuleCharacter&) = delete;

  /// Moves by a world displacement (metres): climbs steps up to stepOffset, slides along what
  /// blocks it, then settles on the ground below. Returns the distance actually travelled.
  float move(const glm::vec3& displacement);
  /// True when the last move ended on ground no steeper than the slope limit.
  bool isGrounded() const { return grounded_; }
  /// What the last move touched, in the order touched.
  const std::vector<CharacterHit>& hits() const { return hits_; }
  /// World position of the capsule's centre.
  glm::vec3 position() const;
  /// Teleports the capsule centre to a world position (no sweep).
  void setPosition(const glm::vec3& position);
  /// The handle trigger events and ray hits use for this capsule.
  BodyId id() const { return id_; }
  const CharacterSettings& settings() const { return settings_; }

 private:
  struct Sweep;
  Sweep sweep(const glm::vec3& from, const glm::vec3& to) const;
  void recoverFromPenetration();
  bool standsOnEdge(const glm::vec3& point, const glm::vec3& sweepNormal) const;
  void placeGhost(const glm::vec3& position);
  void recordHit(const Sweep& hit, const glm::vec3& direction, float length);

  PhysicsWorld& world_;
  CharacterSettings settings_;
  struct Bullet;
  std::unique_ptr<Bullet> bullet_;
  BodyId id_;
  glm::vec3 position_{0.0f};
  bool grounded_ = false;
  float minGroundNormalY_ = 0.7f;
  std::vector<CharacterHit> hits_;
};

}  // namespace ss::physics
