#pragma once

#include "platform/render/MeshData.h"

#include <glm/glm.hpp>

namespace ss::render {

/// Axis-aligned box centred on the origin with the given full size in metres (24 vertices, flat faces).
MeshData makeBox(const glm::vec3& size = glm::vec3(1.0f));

/// Flat plane in the XZ plane centred on the origin, facing +Y, sizeX by sizeZ metres,
/// split into `subdivisions` cells per side (at least 1). UVs span 0..1 over the whole plane.
MeshData makePlane(float sizeX = 1.0f, float sizeZ = 1.0f, int subdivisions = 1);

/// UV sphere centred on the origin, radius in metres; `segments` around Y (>= 3), `rings` pole to pole (>= 2).
MeshData makeSphere(float radius = 0.5f, int segments = 24, int rings = 16);

/// Capped cylinder along Y centred on the origin, radius and full height in metres, `segments` >= 3.
MeshData makeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);

/// Cone along Y centred on the origin: base (capped) at -height/2, apex at +height/2; `segments` >= 3.
MeshData makeCone(float radius = 0.5f, float height = 1.0f, int segments = 24);

/// Capsule along Y centred on the origin: total height in metres includes both hemispherical caps
/// (clamped to at least 2*radius). `segments` around Y (>= 3), `capRings` per hemisphere (>= 1).
MeshData makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);

}  // namespace ss::render
