#pragma once

#include "platform/anim/Pose.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ss::anim::testing {

/// Folder of the animation fixtures.
inline std::filesystem::path fixtureDir() { return std::filesystem::path(STEELSHIFT_FIXTURE_DIR) / "anim"; }

/// Angle in degrees between two rotations (0 when equal, sign of the quaternion ignored).
inline float angleBetweenDegrees(const glm::quat& a, const glm::quat& b) {
  const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.0f * std::acos(d));
}

/// Rotation by `degrees` about the X axis.
inline glm::quat pitchDegrees(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

inline void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Position of `part` in `pose`; fails the test when the part or its position is missing.
inline glm::vec3 positionOf(const Pose& pose, const std::string& part) {
  const PartTransform* entry = pose.find(part);
  EXPECT_NE(entry, nullptr) << "no part " << part;
  if (!entry) return glm::vec3(NAN);
  EXPECT_TRUE(entry->has(Channel::Position)) << part << " has no position";
  return entry->position;
}

/// Rotation of `part` in `pose`; fails the test when the part or its rotation is missing.
inline glm::quat rotationOf(const Pose& pose, const std::string& part) {
  const PartTransform* entry = pose.find(part);
  EXPECT_NE(entry, nullptr) << "no part " << part;
  if (!entry) return glm::quat(NAN, NAN, NAN, NAN);
  EXPECT_TRUE(entry->has(Channel::Rotation)) << part << " has no rotation";
  return entry->rotation;
}

}  // namespace ss::anim::testing
