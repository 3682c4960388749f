// VertexPlacement.h — where a block's vertices sit and which way they face.
//
// A vertex on a grid edge sits where the field crosses the threshold. The
// straight line between the edge's two values gives a first guess; the
// field and its gradient sampled there give a Newton step along the edge,
// kept within the part of the edge the sample shows to hold the crossing
// (where it would leave that part, the straight line across the part is
// taken instead). Its normal is against the field's gradient at the sample.
// A vertex whose step moved it far (an edge grazing the surface, where the
// field bends along it) is taken up again in a second pass: two more
// samples and steps, and its normal from a last sample where they end. Edges are placed kLanes at a time, one
// in each lane; each lane's result depends on its own edge alone.
#pragma once

#include "BlockField.h"
#include "BlockGrid.h"
#include "CubeCases.h"
#include "Metaballs.h"

#include <cstdint>
#include <span>
#include <vector>

namespace edmetaball {

// An edge of a block's points whose vertex is to be made: its lower end,
// its axis.
struct EdgePoint {
    std::uint8_t x, y, z, axis;
};

class VertexPlacer {
public:
    // Appends the vertices of `edges`, in order, to the mesh.
    void PlaceEdges(const BlockGrid& grid, const Block& block, const BlockField& field, std::span<const EdgePoint> edges,
                    Mesh& mesh);

    // A vertex still to be taken further: its place in the block's edges,
    // how far along it is, and the part of its edge holding the crossing.
    struct Far {
        std::uint32_t edge;
        float along, from, to, fromValue, toValue;
    };

private:
    std::vector<Far> far_;
};

// Appends the vertex for a loop fanned round a centre, in the cell with
// lower corner (x, y, z): the middle of the loop's crossings, moved onto the
// surface by a Newton step within the cell; `loopNormals` the sum of the
// normals of the loop's vertices, the fallback on a flat spot.
void PlaceCentreVertex(const BlockGrid& grid, const Block& block, const BlockField& field, int x, int y, int z,
                       const CellLoop& loop, Vec3 loopNormals, Mesh& mesh);

} // namespace edmetaball
