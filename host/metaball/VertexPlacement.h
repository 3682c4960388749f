// VertexPlacement.h — where a block's vertices sit and which way they face.
//
// A vertex on a grid edge sits where the field crosses the threshold: the
// straight line between the edge's two values gives a first guess, the
// field sampled there splits the edge, and the straight line across the
// part holding the crossing gives the vertex (much closer to the surface
// than the guess, and never off the edge). Its normal is against the
// field's gradient there, from the balls of the block. Edges are placed four
// at a time, one in each lane.
#pragma once

#include "BlockField.h"
#include "BlockGrid.h"
#include "CubeCases.h"
#include "Metaballs.h"

#include <cstdint>
#include <span>

namespace edmetaball {

// An edge of a block's points whose vertex is to be made: its lower end,
// its axis.
struct EdgePoint {
    std::uint8_t x, y, z, axis;
};

// Appends the vertices of `edges`, in order, to the mesh.
void PlaceEdgeVertices(const BlockGrid& grid, const Block& block, const BlockField& field, std::span<const EdgePoint> edges,
                       Mesh& mesh);

// Appends the vertex for a loop fanned round a centre, in the cell with
// lower corner (x, y, z): the middle of the loop's crossings, moved onto the
// surface by a Newton step within the cell; `loopNormals` the sum of the
// normals of the loop's vertices, the fallback on a flat spot.
void PlaceCentreVertex(const BlockGrid& grid, const Block& block, const BlockField& field, int x, int y, int z,
                       const CellLoop& loop, Vec3 loopNormals, Mesh& mesh);

} // namespace edmetaball
