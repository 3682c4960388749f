// DrawableObjects.h — which host objects the viewport shows, and where.
// Polyhedra are drawn from their local mesh placed by the node's location,
// rotation and size; a metaball group is drawn as one surface merged from its
// shown primitives (see MetaballSurfaces), and each primitive, though not
// drawn alone, is a sphere of its radius where it is picked or framed.
#pragma once

#include "TsxHost.h"

#include <array>

enum class Drawable { None, Polyhedron, Ball };

// A visible polyhedron in the scene, or a visible primitive of a visible
// group in the scene; everything else (groups themselves, materials, hidden
// or unplaced objects) is not drawn.
Drawable DrawableKind(tsxHANDLE object);
// A visible metaball group in the scene: its surface is drawn.
bool SurfaceShown(tsxHANDLE object);

// An affine transform as three rows of (r0 r1 r2 t): out = rows * (x, y, z, 1).
using AffineRows = std::array<float, 12>;

// world = T(location) * Rz * Ry * Rx * Scale(scale) * local
AffineRows PlacementRows(const tsxhost::Placement& placement, const TVec3f& scale);
AffineRows BallRows(const TVec3f& centre, float radius);
TVec3f BallCentre(tsxHANDLE primitive);
TVec3f Transform(const AffineRows& rows, const TVec3f& point);
