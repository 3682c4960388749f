// Primitives.h — the host's ready-made polyhedra, centred on their axes.
#pragma once

#include "SceneTypes.h"

namespace tsxhost::internal {

// Subdivisions above this are refused: they would only exhaust memory.
constexpr int kMaxSegments = 512;

// A square of side `size` in the xy plane, segments x segments quads, facing +z.
Polyhedron* BuildPlane(int segments, float size);
// A box of the three sides, each face segments x segments quads.
Polyhedron* BuildCube(int segments, TVec3f sides);
// A UV sphere: triangles at the poles, quads elsewhere.
Polyhedron* BuildSphere(int longitudeSegments, int latitudeSegments, float radius);

} // namespace tsxhost::internal
