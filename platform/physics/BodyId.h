#pragma once
// Handle of a body (or character) in a PhysicsWorld.

#include <cstdint>
#include <functional>
#include <limits>

namespace ss::physics {

/// Names one collision object of a PhysicsWorld. A generation counter makes a handle of a
/// destroyed body stale: the world rejects it instead of touching whatever reused the slot.
struct BodyId {
  std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t generation = 0;

  /// True when the handle was ever issued (it may still be stale; ask the world).
  constexpr bool isSet() const { return index != std::numeric_limits<std::uint32_t>::max(); }
  friend constexpr bool operator==(BodyId, BodyId) = default;
};

}  // namespace ss::physics

template <>
struct std::hash<ss::physics::BodyId> {
  std::size_t operator()(ss::physics::BodyId id) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t(id.generation) << 32) | id.index);
  }
};
