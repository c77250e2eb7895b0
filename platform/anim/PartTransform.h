#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace ss::anim {

/// The three channels of a part's local transform; a pose entry may animate any subset of them.
enum class Channel : std::uint8_t {
  Position = 1u << 0,
  Rotation = 1u << 1,
  Scale = 1u << 2,
};

/// Bit mask of every channel.
inline constexpr std::uint8_t kAllChannels = 0b111;

/// Local transform of one named part of a model, relative to its parent part.
/// Position in metres, rotation as a unit quaternion, scale as a per-axis factor.
/// `channels` says which of the three are animated; a channel that is not set must be left
/// untouched when the pose is applied to the model (the part keeps its rest value there).
struct PartTransform {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::uint8_t channels = 0;

  /// True when `channel` is animated by this entry.
  [[nodiscard]] bool has(Channel channel) const { return (channels & static_cast<std::uint8_t>(channel)) != 0; }

  /// Marks `channel` as animated.
  void mark(Channel channel) { channels |= static_cast<std::uint8_t>(channel); }

  /// Sets the local position (metres) and marks the position channel.
  void setPosition(const glm::vec3& value) {
    position = value;
    mark(Channel::Position);
  }

  /// Sets the local rotation (unit quaternion) and marks the rotation channel.
  void setRotation(const glm::quat& value) {
    rotation = value;
    mark(Channel::Rotation);
  }

  /// Sets the local per-axis scale and marks the scale channel.
  void setScale(const glm::vec3& value) {
    scale = value;
    mark(Channel::Scale);
  }
};

}  // namespace ss::anim
