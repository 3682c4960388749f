// BlockMesher.h — the triangles of one block's cells, with vertices shared
// across the whole mesh.
//
// A vertex sits on a grid edge where the field crosses the threshold, with
// the normal of the field's gradient there. Each grid edge has one owner
// block: the one holding its lower end among its own points [0, 8)³. Edges
// inside a block are only met by that block's cells; an edge on a block's
// lower faces is met by the neighbours too, so its vertex is kept in the
// owner's table of shared edges, which ever block comes to it first fills.
#pragma once

#include "BlockField.h"
#include "BlockGrid.h"
#include "CubeCases.h"
#include "Metaballs.h"
#include "VertexPlacement.h"

#include <array>
#include <cstdint>
#include <vector>

namespace edmetaball {

class BlockMesher {
public:
    // Starts a frame's mesh.
    void Begin(Mesh& mesh);
    // Adds the surface in the cells of block `index`, whose field is `field`.
    void AddBlock(BlockGrid& grid, std::int32_t index, const BlockField& field, Mesh& mesh);

private:
    struct Point {
        int x, y, z;
    };

    void MakeVertices(BlockGrid& grid, std::int32_t index, const BlockField& field, Mesh& mesh);
    void MakeTriangles(const BlockGrid& grid, const Block& block, const BlockField& field, Mesh& mesh);
    std::uint32_t SharedVertex(BlockGrid& grid, std::int32_t index, Point p, int axis, std::uint32_t firstNew);

    // A cell of the block the surface passes through.
    struct SurfaceCell {
        std::uint16_t cell;  // the point index of its lower corner
        std::uint16_t entry; // its case: inside mask * 64 + ambiguous faces joined across
    };

    std::vector<std::int32_t> shared_; // kSharedSlots per block that owns a shared edge in use
    std::array<SurfaceCell, kBlockCells * kBlockCells * kBlockCells> cells_;
    int cellCount_ = 0;
    std::vector<EdgePoint> pending_; // the block's new vertices, numbered from the mesh's size before it
    std::array<std::uint32_t, 3 * kPointCount> edgeVertex_; // this block's crossing edges
};

} // namespace edmetaball
