#pragma once
// A baked Detour navigation mesh with its query object: nearest points, paths, ray casts.
// Positions are world space, metres.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;

namespace ss::nav {

/// Half extents of the box searched around a point for the mesh (metres).
inline constexpr glm::vec3 kDefaultSearchExtents{2.0f, 4.0f, 2.0f};

/// Straight path over the mesh: the corners to walk through, start and end included.
struct NavPath {
  std::vector<glm::vec3> corners;
  /// False when the end cannot be reached and the path stops at the nearest reachable point.
  bool complete = false;
};

/// Result of a ray walked along the mesh surface.
struct NavRaycastHit {
  /// True when a wall (mesh border) stops the ray before its end.
  bool blocked = false;
  /// Where the ray stopped (the end when not blocked).
  glm::vec3 point{0.0f};
  /// Unit horizontal normal of the wall that stopped it.
  glm::vec3 wallNormal{0.0f};
};

class NavMesh {
 public:
  /// Builds the mesh from a Detour tile blob (dtCreateNavMeshData's output). Returns nothing
  /// and sets `error` when Detour rejects the data.
  static std::optional<NavMesh> fromTileData(std::vector<unsigned char> data, std::string* error = nullptr);

  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;
  ~NavMesh();

  /// Nearest point on the mesh to `point` within a box of `halfExtents` around it.
  std::optional<glm::vec3> nearestPoint(const glm::vec3& point,
                                        const glm::vec3& halfExtents = kDefaultSearchExtents) const;
  /// Path from `start` to `end` (each first moved to the nearest mesh point within
  /// `halfExtents`). Empty corners when either point is not near the mesh.
  NavPath findPath(const glm::vec3& start, const glm::vec3& end,
                   const glm::vec3& halfExtents = kDefaultSearchExtents) const;
  /// Walks a straight line from `start` toward `end` over the mesh. Nothing when `start` is
  /// not near the mesh.
  std::optional<NavRaycastHit> raycast(const glm::vec3& start, const glm::vec3& end) const;

  /// Number of walkable polygons.
  int polygonCount() const;
  /// The tile blob the mesh was made from, unchanged (what a cache stores).
  const std::vector<unsigned char>& tileData() const { return tileData_; }
  /// The Detour objects, for a crowd built over this mesh.
  dtNavMesh* detourMesh() const { return mesh_.get(); }
  const dtNavMeshQuery* query() const { return query_.get(); }

 private:
  struct MeshDeleter {
    void operator()(dtNavMesh* mesh) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
  };
  NavMesh() = default;

  std::vector<unsigned char> tileData_;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
};

}  // namespace ss::nav
