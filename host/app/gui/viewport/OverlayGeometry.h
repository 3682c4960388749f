// OverlayGeometry — what the viewport draws over the scene for the
// selection: the selected object's edges in world space, and the move
// handle's arrows as flat shapes in pixel space (thick lines are not a
// thing the core profile draws).
#pragma once

#include "MoveHandle.h"
#include "TsxHost.h"

#include <cstdint>
#include <vector>

namespace edgui {

struct OverlayVertex {
    float x, y, z;
    std::uint8_t color[4];
};

// Line pairs along every face edge of a drawn polyhedron, or three great
// circles around a drawn metaball primitive; empty for anything else.
std::vector<OverlayVertex> OutlineLines(tsxHANDLE object);

// Triangles in pixel coordinates (y down): one arrow per grabbable axis,
// `hotAxis` (or none, -1) lit up, and a square at the origin.
std::vector<OverlayVertex> HandleTriangles(const MoveHandle& handle, const Camera& camera, QSize viewport, int hotAxis);

} // namespace edgui
