#pragma once
// Geometry and settings a navigation mesh is baked from.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace ss::nav {

/// World-space triangles (metres). Ground triangles are walkable where their slope allows;
/// obstacle triangles (buildings, walls, props) are solid: nothing on or under them is
/// walkable, and agents keep their radius away from them.
struct NavBuildInput {
  std::vector<glm::vec3> groundVertices;
  std::vector<std::uint32_t> groundIndices;  // three per triangle
  std::vector<glm::vec3> obstacleVertices;
  std::vector<std::uint32_t> obstacleIndices;  // three per triangle

  /// Adds a flat rectangle of ground at height `y` spanning `min`..`max` on X (x) and Z (y).
  void addGroundRectangle(const glm::vec2& min, const glm::vec2& max, float y = 0.0f);
  /// Adds an axis-aligned box obstacle (12 triangles) by centre and half extents.
  void addBoxObstacle(const glm::vec3& centre, const glm::vec3& halfExtents);
};

/// How the mesh is baked. Defaults suit a city in metres with human-sized agents.
struct NavBuildSettings {
  /// Agent radius and height (metres): the mesh keeps `agentRadius` off walls and needs
  /// `agentHeight` of clearance.
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  /// Highest ledge an agent steps up or down (metres).
  float maxClimb = 0.4f;
  /// Steepest walkable ground, degrees from horizontal.
  float maxSlopeDegrees = 45.0f;
  /// Voxel size on the ground plane and vertically (metres); smaller is finer and slower.
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
};

}  // namespace ss::nav
