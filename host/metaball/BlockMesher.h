// BlockMesher.h — the triangles of one block's cells, with vertices shared
// across the whole mesh.
//
// A vertex sits on a grid edge where the field crosses the threshold, with
// the normal of the field's gradient there. Blocks are meshed in the grid's
// order (z, then y, then x), so a block's lower neighbours along every axis
// are meshed before it. An edge on a block's lower face is also an edge of
// the neighbour below it, which already has its vertex: the neighbour left
// the vertices of the crossed edges on each of its upper faces in a list,
// in the order it went through them, and the block goes through the same
// plane in the same order and takes them one by one. Every other edge of
// the block that the surface crosses gets a new vertex, and those on its
// upper faces go into its own lists for the blocks above. An edge shared by
// four blocks is so made by the first of them and handed on face by face.
// Both sides of a face see the same crossed edges because the field at
// shared points is bit for bit the same in both blocks.
#pragma once

#include "BlockField.h"
#include "BlockGrid.h"
#include "CubeCases.h"
#include "Kernels.h"
#include "Metaballs.h"
#include "RowMasks.h"
#include "VertexPlacement.h"

#include <array>
#include <cstdint>
#include <vector>

namespace edmetaball {

class BlockMesher {
public:
    // Starts a frame's mesh.
    void Begin(Mesh& mesh);
    // Adds the surface in the cells of block `index`, whose field is
    // `field`. Blocks come in the grid's order.
    void AddBlock(BlockGrid& grid, std::int32_t index, const BlockField& field, const Kernels& kernels, Mesh& mesh);

private:
    void NumberEdges(BlockGrid& grid, std::int32_t index, const BlockField& field, std::uint32_t firstNew);
    void NumberInnerEdges(const BlockField& field, std::uint32_t firstNew);
    void NumberFaceEdges(BlockGrid& grid, std::int32_t index, const BlockField& field, std::uint32_t firstNew);
    std::uint32_t NewVertex(const BlockField& field, std::uint32_t firstNew, int x, int y, int z, int axis);
    void MakeTriangles(const BlockGrid& grid, const Block& block, const BlockField& field, Mesh& mesh);
    std::uint32_t* EmitCentred(const BlockGrid& grid, const Block& block, const BlockField& field, int mask, int joined,
                               int x, int y, int z, const std::int16_t* corner, const std::int16_t* end,
                               std::uint32_t* out, Mesh& mesh);

    // The vertices on the upper faces of each block meshed this frame, a
    // list per face.
    std::vector<std::uint32_t> faces_;
    std::int32_t meshedBlocks_ = 0;
    RowMasks masks_;
    std::vector<std::uint32_t> indices_; // the block's triangles, before they join the mesh
    PendingEdges pending_; // the block's new vertices, numbered from the mesh's size before it
    VertexPlacer placer_;
    std::array<std::uint32_t, 3 * kPointCount> edgeVertex_; // this block's crossing edges
};

} // namespace edmetaball
