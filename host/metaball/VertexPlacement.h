// VertexPlacement.h — where a block's vertices sit and which way they face.
//
// A vertex on a grid edge sits where the field crosses the threshold. The
// straight line between the edge's two values gives a first guess; the
// field and its gradient sampled there give a Newton step along the edge,
// kept within the part of the edge the sample shows to hold the crossing
// (where it would leave that part, the straight line across the part is
// taken instead; where it would jump across most of it, its middle). Its normal is against the field's gradient at the sample.
// A vertex whose step moved it far (an edge grazing the surface, where the
// field bends along it) is taken up again in a second pass: two more
// samples and steps, and its normal from a last sample where they end.
// Edges are placed kLanes at a time, one in each lane; each lane's result
// depends on its own edge alone.
#pragma once

#include "BlockField.h"
#include "BlockGrid.h"
#include "CubeCases.h"
#include "Kernels.h"
#include "LaneWidth.h"
#include "Metaballs.h"

#include <cstdint>
#include <vector>

namespace edmetaball {

// A block's edges whose vertices are to be made, side by side: the lower
// end in block point coordinates, the axis, the field at the two ends.
struct PendingEdges {
    static constexpr int kCapacity = 3 * kBlockCells * kRowCount + kLanes;

    alignas(32) float x[kCapacity];
    alignas(32) float y[kCapacity];
    alignas(32) float z[kCapacity];
    alignas(32) float low[kCapacity];
    alignas(32) float high[kCapacity];
    alignas(32) std::int32_t axis[kCapacity];
    int count = 0;

    void Add(int px, int py, int pz, int edgeAxis, const BlockField& field)
    {
        const int at = PointIndex(px, py, pz);
        x[count] = float(px), y[count] = float(py), z[count] = float(pz);
        axis[count] = edgeAxis;
        low[count] = field.values[at];
        high[count] = field.values[at + kAxisStride[edgeAxis]];
        ++count;
    }
    // Repeats the last edge up to a whole number of lanes, so that every
    // lane computed holds an edge (the copies are not kept).
    void PadToLanes();
};

// A vertex still to be taken further: its place in the block's edges, how
// far along it is, and the part of its edge holding the crossing.
struct FarVertex {
    std::int32_t edge;
    float along, from, to, fromValue, toValue;
};

class VertexPlacer {
public:
    // Appends the vertices of `edges`, in order, to the mesh.
    void PlaceEdges(const BlockGrid& grid, const Block& block, const BlockField& field, const PendingEdges& edges,
                    const Kernels& kernels, Mesh& mesh);

private:
    std::vector<FarVertex> far_;
};

// Appends the vertex for a loop fanned round a centre, in the cell with
// lower corner (x, y, z): the middle of the loop's crossings, moved onto the
// surface by a Newton step within the cell; `loopNormals` the sum of the
// normals of the loop's vertices, the fallback on a flat spot.
void PlaceCentreVertex(const BlockGrid& grid, const Block& block, const BlockField& field, int x, int y, int z,
                       const CellLoop& loop, Vec3 loopNormals, Mesh& mesh);

} // namespace edmetaball
