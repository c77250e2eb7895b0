/*
 * Turns triangle soup into one Detour tile by running the Recast steps in a fixed order, each
 * stage reading the previous stage's output. The input is checked first, since Recast receives raw
 * pointers and counts. Agent sizes in metres become cell counts for Recast, while Detour gets the
 * metre values. Recast's working objects sit in owning pointers, so a throw at any step releases
 * them. The finished tile blob goes through NavMesh::fromTileData, the same entry the cache uses
 * for stored files.
 */
#include "platform/nav/NavMeshBaker.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ss::nav {

namespace {

/// Polygon flag every walkable polygon carries (Detour's default filter includes it).
constexpr unsigned short kWalkableFlag = 1;

// Recast objects come from Recast's own allocator, so each type needs its matching free function
// and plain delete would be wrong. Overload choice by pointer type lets one deleter serve them
// all.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Turns Recast's boolean results into exceptions, so a failed step can't pass a half-filled
// structure to the next one. The step name is the diagnosis the caller gets.
void require(bool ok, const char* step) {
  if (!ok) throw NavBuildError(std::string("navmesh bake failed at ") + step);
}

// Checks what Recast would otherwise dereference blindly. With 3 vertices the valid indices are 0
// to 2, so index 3 throws. Vertices that no triangle uses are checked too, because they still
// count toward the bounds.
void checkTriangles(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices,
                    const char* what) {
  if (indices.size() % 3 != 0) throw std::invalid_argument(std::string(what) + " indices are not a multiple of 3");
  for (std::uint32_t i : indices) {
    if (i >= vertices.size())
      throw std::invalid_argument(std::string(what) + " index " + std::to_string(i) + " is out of range");
  }
  for (const glm::vec3& v : vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      throw std::invalid_argument(std::string(what) + " vertex is not finite");
  }
}

std::vector<int> toIntIndices(const std::vector<std::uint32_t>& indices) {
  return std::vector<int>(indices.begin(), indices.end());
}

// Widens the box in place, so calls for ground and obstacles add up. An empty list leaves the box
// as it was, which is what a scene without obstacles needs.
void growBounds(const std::vector<glm::vec3>& vertices, float* bmin, float* bmax) {
  for (const glm::vec3& v : vertices) {
    for (int a = 0; a < 3; ++a) {
      bmin[a] = std::min(bmin[a], v[a]);
      bmax[a] = std::max(bmax[a], v[a]);
    }
  }
}

// One tile of at most this many cells a side (about 1.2 km at 0.3 m cells) and this many
// cells high: beyond that the heightfield alone would take gigabytes, and Recast's cell
// arithmetic would overflow. Far beyond it lies an object placed by mistake.
constexpr double kMaxCellsAcross = 4096.0;
constexpr double kMaxCellsHigh = 8000.0;

// Must run after the bounds are padded and before rcCalcGridSize, which turns the extents into int
// cell counts. A 2000 m wide scene at 0.25 m cells needs 8000 cells across, above 4096, and is
// refused.
void checkGridSize(const float* bmin, const float* bmax, float cellSize, float cellHeight) {
  // In double: an extent of 6e38 m overflows float arithmetic.
  const double across[2] = {(static_cast<double>(bmax[0]) - bmin[0]) / cellSize,
                            (static_cast<double>(bmax[2]) - bmin[2]) / cellSize};
  const double high = (static_cast<double>(bmax[1]) - bmin[1]) / cellHeight;
  if (across[0] <= kMaxCellsAcross && across[1] <= kMaxCellsAcross && high <= kMaxCellsHigh) return;
  char text[320];
  std::snprintf(text, sizeof text,
                "navmesh bake: the ground and obstacles span %.3g x %.3g x %.3g m (x, y, z), more than one tile "
                "of %.0f x %.0f cells of %g m and %.0f cells of %g m high; is an object placed far away?",
                static_cast<double>(bmax[0]) - bmin[0], static_cast<double>(bmax[1]) - bmin[1],
                static_cast<double>(bmax[2]) - bmin[2], kMaxCellsAcross, kMaxCellsAcross, static_cast<double>(cellSize),
                kMaxCellsHigh, static_cast<double>(cellHeight));
  throw NavBuildError(text);
}

}  // namespace

NavMesh NavMeshBaker::bake(const NavBuildInput& input, const NavBuildSettings& s) {
  // Besides giving a clear message, this guarantees groundVertices[0] exists further down: there
  // is at least one index, and checkTriangles proves it points at a vertex.
  if (input.groundIndices.empty()) throw std::invalid_argument("navmesh bake: no ground triangles");
  checkTriangles(input.groundVertices, input.groundIndices, "ground");
  checkTriangles(input.obstacleVertices, input.obstacleIndices, "obstacle");
  // The test is written as !(v > 0) so that NaN, which fails any comparison, is rejected as well.
  // These values are used as divisors or cell counts below.
  for (float v : {s.agentRadius, s.agentHeight, s.cellSize, s.cellHeight}) {
    if (!(v > 0.0f) || !std::isfinite(v))
      throw std::invalid_argument("navmesh bake: agent size and cell sizes must be positive");
  }
  if (!(s.maxClimb >= 0.0f) || !(s.maxSlopeDegrees >= 0.0f && s.maxSlopeDegrees < 90.0f))
    throw std::invalid_argument("navmesh bake: climb must be >= 0 and slope within 0..90 degrees");

  rcConfig cfg;
  // Fields not assigned below, such as the tile and border sizes, stay zero.
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlopeDegrees;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or more
  // agile than the real one. With 0.2 m cell height, a 1.9 m agent takes 9.5, so 10 cells, and a
  // 0.5 m climb takes 2.5, so 2 cells.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // The 12 is in metres and becomes cells: 48 at a cell size of 0.25 m.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are counted in cells, so their real size follows cellSize. An isolated patch below 64
  // cells is dropped, which at 0.25 m cells means below 4 square metres.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour refuses a tile whose polygons may have more vertices than this constant.
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;
  // The box starts inside out, so the first vertex sets both its minimum and its maximum.
  cfg.bmin[0] = cfg.bmin[1] = cfg.bmin[2] = INFINITY;
  cfg.bmax[0] = cfg.bmax[1] = cfg.bmax[2] = -INFINITY;
  growBounds(input.groundVertices, cfg.bmin, cfg.bmax);
  growBounds(input.obstacleVertices, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room above the highest surface
  // One spare cell around the geometry: a grid never has zero columns (Recast cannot
  // rasterise into one) and edge triangles always land inside.
  for (int a : {0, 2}) {
    cfg.bmin[a] -= cfg.cs;
    cfg.bmax[a] += cfg.cs;
  }
  checkGridSize(cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Logging and timers are off, so the step name passed to require is what identifies a failure.
  rcContext ctx(false);

  // 1. Voxelise. Ground first, walkable by slope; obstacles after, as solid: a solid span that
  // covers a ground span then hides it, so nothing under or on a building is walkable.
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  require(solid && rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch),
          "heightfield");
  {
    const std::vector<int> tris = toIntIndices(input.groundIndices);
    const int triCount = static_cast<int>(tris.size() / 3);
    const int vertCount = static_cast<int>(input.groundVertices.size());
    // Triangles start unwalkable and the next call marks those whose slope is gentle enough. It
    // takes the normal from the vertex order, so a ground triangle wound to face down stays
    // unwalkable.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, &input.groundVertices[0].x, vertCount, tris.data(), triCount,
                            areas.data());
    // Overlapping spans whose tops differ by no more than walkableClimb keep the walkable mark
    // when they merge.
    require(rcRasterizeTriangles(&ctx, &input.groundVertices[0].x, vertCount, tris.data(), areas.data(), triCount,
                                 *solid, cfg.walkableClimb),
            "rasterising ground");
  }
  // Without obstacles the vertex list may be empty, and taking the address of its first element
  // would be invalid.
  if (!input.obstacleIndices.empty()) {
    const std::vector<int> tris = toIntIndices(input.obstacleIndices);
    const int triCount = static_cast<int>(tris.size() / 3);
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_NULL_AREA);
    // The areas keep RC_NULL_AREA, so obstacles add no walkable surface here. The threshold 0
    // matters: with walkableClimb, a low obstacle merging with the ground span would inherit its
    // walkable mark.
    require(rcRasterizeTriangles(&ctx, &input.obstacleVertices[0].x, static_cast<int>(input.obstacleVertices.size()),
                                 tris.data(), areas.data(), triCount, *solid, 0),
            "rasterising obstacles");
  }

  // 2. Filter spans an agent cannot use: low overhangs, ledges, too little head room.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  // The ledge and head room filters come after the overhang filter because that one can mark spans
  // walkable, and those must still pass both tests.
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  // 3. Compact, erode by the agent radius, and split into regions.
  RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
  require(compact && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact),
          "compact heightfield");
  // The compact field holds its own copy of what is needed, so the voxels are freed before the
  // later steps allocate their memory.
  solid.reset();
  // Shrinks the walkable area by the agent radius, so a path may run along the mesh border as if
  // the agent were a point. It has to precede the regions, which are cut from what remains.
  require(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact), "erosion");
  require(rcBuildDistanceField(&ctx, *compact), "distance field");
  // Needs the distance field built just above. The border size is 0 because a single tile has no
  // neighbours to join.
  require(rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea), "regions");

  // 4. Contours, polygons, detail heights.
  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  require(contours && rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours),
          "contours");
  RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
  require(polys && rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys), "polygon mesh");
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  require(
      detail && rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail),
      "detail mesh");
  // Detour would also refuse an empty mesh, but only with a general failure, so the cause is named
  // here.
  if (polys->npolys == 0) throw NavBuildError("navmesh bake: nothing walkable is left after filtering");

  for (int i = 0; i < polys->npolys; ++i) {
    // Flags start at zero, and Detour's filters skip a polygon that has none of the included
    // flags, so without this no query would find the mesh.
    if (polys->areas[i] == RC_WALKABLE_AREA) polys->flags[i] = kWalkableFlag;
  }

  // 5. Detour tile data.
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in metres, unlike the cell counts of the same names in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  require(dtCreateNavMeshData(&params, &data, &dataSize), "Detour tile data (too many vertices?)");
  // The blob belongs to Detour's allocator, so it is copied into a vector and then released with
  // dtFree.
  std::vector<unsigned char> tile(data, data + dataSize);
  dtFree(data);

  std::string error;
  std::optional<NavMesh> mesh = NavMesh::fromTileData(std::move(tile), &error);
  if (!mesh) throw NavBuildError("navmesh bake: " + error);
  return std::move(*mesh);
}

}  // namespace ss::nav
