/*
 * Owns a Detour mesh with its query object and answers point, path and ray questions on it.
 * fromTileData() is where both are allocated and initialised, the query against the mesh. The
 * lookups share one pattern: snap the input to the nearest polygon within a search box, give up
 * with an empty result if there is none, then run the Detour search from that polygon.
 */
#include "platform/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>

namespace ss::nav {

namespace {

// Bounds the polygons and the corners of one path, and the polygons a ray may cross.
constexpr int kMaxPathPolygons = 1024;
// Node pool of the query; a path search that uses it up ends with the best path found so far.
constexpr int kMaxSearchNodes = 4096;

}  // namespace

void NavMesh::MeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

// Moving keeps the query usable, because the mesh it points to stays at the same heap address.
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;
NavMesh::~NavMesh() = default;

std::optional<NavMesh> NavMesh::fromTileData(std::vector<unsigned char> data, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<NavMesh> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Detour reads the header before anything else, so the buffer must at least hold one.
  if (data.size() < sizeof(dtMeshHeader)) return fail("tile data is shorter than a Detour header");
  NavMesh result;
  result.mesh_.reset(dtAllocNavMesh());
  result.query_.reset(dtAllocNavMeshQuery());
  if (!result.mesh_ || !result.query_) return fail("out of memory");
  // Detour edits the tile it is given (links), so it gets its own copy and frees it.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (copy == nullptr) return fail("out of memory");
  std::memcpy(copy, data.data(), data.size());
  if (dtStatusFailed(result.mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    // Ownership passes to the mesh only when init succeeds; after a failure the copy is still ours
    // to free.
    dtFree(copy);
    return fail("Detour rejected the tile data");
  }
  if (dtStatusFailed(result.query_->init(result.mesh_.get(), kMaxSearchNodes)))
    return fail("Detour could not set up the mesh query");
  result.tileData_ = std::move(data);
  return result;
}

std::optional<glm::vec3> NavMesh::nearestPoint(const glm::vec3& point, const glm::vec3& halfExtents) const {
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0f);
  // An empty search box is not a failure to Detour: the call succeeds and leaves ref at 0, so both
  // are tested.
  if (dtStatusFailed(query_->findNearestPoly(&point.x, &halfExtents.x, &filter, &ref, &nearest.x)) || ref == 0)
    return std::nullopt;
  return nearest;
}

// Searches polygons first, then pulls a straight line through them to get the corners. A start and
// end in the same polygon give one polygon, a complete path and just the two snapped points.
NavPath NavMesh::findPath(const glm::vec3& start, const glm::vec3& end, const glm::vec3& halfExtents) const {
  NavPath path;
  dtQueryFilter filter;
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 startPoint(0.0f), endPoint(0.0f);
  query_->findNearestPoly(&start.x, &halfExtents.x, &filter, &startRef, &startPoint.x);
  query_->findNearestPoly(&end.x, &halfExtents.x, &filter, &endRef, &endPoint.x);
  if (startRef == 0 || endRef == 0) return path;

  std::vector<dtPolyRef> polygons(kMaxPathPolygons);
  int polygonCount = 0;
  const dtStatus status = query_->findPath(startRef, endRef, &startPoint.x, &endPoint.x, &filter, polygons.data(),
                                           &polygonCount, kMaxPathPolygons);
  if (dtStatusFailed(status) || polygonCount == 0) return path;
  // Detour succeeds even when the end is out of reach and returns the polygons leading closest to
  // it.
  path.complete = polygons[polygonCount - 1] == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT);
  glm::vec3 target = endPoint;
  // The straight path must end inside the last polygon, so for an incomplete path the end is
  // clamped onto it.
  if (!path.complete) query_->closestPointOnPoly(polygons[polygonCount - 1], &endPoint.x, &target.x, nullptr);

  std::vector<glm::vec3> corners(kMaxPathPolygons);
  int cornerCount = 0;
  query_->findStraightPath(&startPoint.x, &target.x, polygons.data(), polygonCount, &corners[0].x, nullptr, nullptr,
                           &cornerCount, kMaxPathPolygons);
  // The buffer was allocated at full size for Detour to fill; only the corners written are kept.
  corners.resize(static_cast<std::size_t>(cornerCount));
  path.corners = std::move(corners);
  return path;
}

std::optional<NavRaycastHit> NavMesh::raycast(const glm::vec3& start, const glm::vec3& end) const {
  dtQueryFilter filter;
  dtPolyRef startRef = 0;
  glm::vec3 startPoint(0.0f);
  query_->findNearestPoly(&start.x, &kDefaultSearchExtents.x, &filter, &startRef, &startPoint.x);
  if (startRef == 0) return std::nullopt;
  float t = 0.0f;
  glm::vec3 normal(0.0f);
  std::vector<dtPolyRef> visited(kMaxPathPolygons);
  int visitedCount = 0;
  // The start is snapped to the mesh but the end is used as given, since the ray follows the
  // surface from polygon to polygon.
  if (dtStatusFailed(query_->raycast(startRef, &startPoint.x, &end.x, &filter, &t, &normal.x, visited.data(),
                                     &visitedCount, kMaxPathPolygons)))
    return std::nullopt;
  NavRaycastHit hit;
  hit.blocked = t < 1.0f;  // Detour reports FLT_MAX when nothing is hit
  // t is a fraction of the way from the snapped start: from (0,0,0) to (10,0,0), t = 0.4 gives
  // (4,0,0). The height is interpolated along that line and not read from the mesh.
  hit.point = hit.blocked ? startPoint + (end - startPoint) * t : end;
  hit.wallNormal = normal;
  return hit;
}

int NavMesh::polygonCount() const {
  const dtNavMesh* mesh = mesh_.get();
  int count = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    // getMaxTiles() counts slots, and an unused slot has no header.
    if (tile != nullptr && tile->header != nullptr) count += tile->header->polyCount;
  }
  return count;
}

}  // namespace ss::nav
