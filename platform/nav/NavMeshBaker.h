#pragma once
// Bakes walkable ground and obstacles into a Detour navigation mesh with the standard Recast
// pipeline (voxel heightfield, filters, compact heightfield, erosion by the agent radius,
// distance field, watershed regions, contours, polygon mesh, detail mesh).

#include <stdexcept>

#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMesh.h"

namespace ss::nav {

/// A bake that could not finish; the message names the Recast or Detour step.
class NavBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NavMeshBaker {
 public:
  /// Bakes one tile covering all the input. Throws std::invalid_argument for malformed input
  /// (no ground, indices out of range, settings that are not positive) and NavBuildError when
  /// a step fails, nothing walkable remains, or the input spans more than one tile of
  /// 4096 x 4096 cells (8000 cells high).
  static NavMesh bake(const NavBuildInput& input, const NavBuildSettings& settings = {});
};

}  // namespace ss::nav
