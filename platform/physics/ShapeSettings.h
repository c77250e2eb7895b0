#pragma once
// Description of a collision shape, turned into a Bullet shape when a body is created.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ss::physics {

struct CompoundChild;

/// A collision shape in the body's local space (metres).
struct ShapeSettings {
  enum class Kind { Box, Sphere, Capsule, TriangleMesh, Compound };

  Kind kind = Kind::Box;
  /// Box: half extents along local X, Y, Z.
  glm::vec3 halfExtents{0.5f};
  /// Sphere and capsule radius.
  float radius = 0.5f;
  /// Capsule: total height along local Y, end to end, caps included (at least 2 * radius).
  float height = 2.0f;
  /// Triangle mesh (static bodies only): local vertices and three indices per triangle.
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  /// Compound: child shapes, each placed by a local pose.
  std::vector<CompoundChild> children;

  /// A box of the given half extents (metres).
  static ShapeSettings box(const glm::vec3& halfExtents);
  /// A sphere of the given radius (metres).
  static ShapeSettings sphere(float radius);
  /// A capsule along local Y: radius and total height, caps included (metres).
  static ShapeSettings capsule(float radius, float height);
  /// A static triangle mesh; `indices` holds three vertex indices per triangle.
  static ShapeSettings triangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  /// Several shapes, each at a local offset pose.
  static ShapeSettings compound(std::vector<CompoundChild> children);
};

/// One part of a compound shape, at `position`/`rotation` in the compound's local space.
struct CompoundChild {
  ShapeSettings shape;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

inline ShapeSettings ShapeSettings::box(const glm::vec3& halfExtents) {
  ShapeSettings s;
  s.kind = Kind::Box;
  s.halfExtents = halfExtents;
  return s;
}

inline ShapeSettings ShapeSettings::sphere(float radius) {
  ShapeSettings s;
  s.kind = Kind::Sphere;
  s.radius = radius;
  return s;
}

inline ShapeSettings ShapeSettings::capsule(float radius, float height) {
  ShapeSettings s;
  s.kind = Kind::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}

inline ShapeSettings ShapeSettings::triangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  ShapeSettings s;
  s.kind = Kind::TriangleMesh;
  s.vertices = std::move(vertices);
  s.indices = std::move(indices);
  return s;
}

inline ShapeSettings ShapeSettings::compound(std::vector<CompoundChild> children) {
  ShapeSettings s;
  s.kind = Kind::Compound;
  s.children = std::move(children);
  return s;
}

}  // namespace ss::physics
