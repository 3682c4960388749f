// BlockField.h — the summed field at the grid points of one block, and which
// of them lie inside the surface.
//
// The whole block is bounded first, from each ball's nearest and farthest
// grid points along each axis: most blocks a reach touches hold no surface
// and are passed over. A block that may hold surface gets the field at all
// its points, ball by ball in input order: for each z-slab the ball reaches,
// the run of rows it reaches (where qy + qz < 1), in whole chunks of kLanes
// points, each chunk a handful of vector instructions. A point's value is
// the sum of w(qx + qy + qz), the squared distances over the reach squared
// along each axis added in that order, with the balls in input order. A
// point shared with a neighbouring block so gets bit for bit the same value
// there (balls that add nothing at it add exactly zero in either block), and
// the bounds hold exactly (they add the same per-axis terms the same way,
// and float rounding is monotonic).
#pragma once

#include "LaneWidth.h"
#include "BlockGrid.h"
#include "Kernels.h"

#include <array>
#include <cstdint>
#include <vector>

namespace edmetaball {

inline constexpr int kBlockPoints = kBlockCells + 1; // along each edge
inline constexpr int kRowCount = kBlockPoints * kBlockPoints;
// A z-slab's 81 points, padded to whole chunks of lanes.
inline constexpr int kSlabStride = (kRowCount + kLanes - 1) / kLanes * kLanes;
inline constexpr int kPointCount = kSlabStride * kBlockPoints;

// Point (x, y, z) of a block, each in [0, kBlockPoints).
constexpr int PointIndex(int x, int y, int z)
{
    return z * kSlabStride + y * kBlockPoints + x;
}

inline constexpr int kAxisStride[3] = {PointIndex(1, 0, 0), PointIndex(0, 1, 0), PointIndex(0, 0, 1)};

// The balls of a block side by side: centres in cells from the block's
// lower corner, and one over the reach squared.
struct BlockBalls {
    std::vector<float> x, y, z, invReach2;

    std::size_t Size() const { return x.size(); }
};

class BlockField {
public:
    // Valid after Evaluate returned true. The points past each slab's 81
    // (padding) hold no meaning.
    alignas(32) std::array<float, kPointCount> values;
    // Per row z * 9 + y: bit x set where value >= threshold; a slab of rows
    // past the end, all zero, so that a row's neighbours can be read alike.
    std::array<std::uint16_t, kRowCount + kBlockPoints> inside{};
    BlockBalls balls;                            // the block's balls, for placing vertices

    // False when no cell of the block holds surface.
    bool Evaluate(const BlockGrid& grid, const Block& block, const Kernels& kernels);

private:
    bool MayHoldSurface(const BlockGrid& grid, const Block& block) const;
    bool MarkInside(float threshold);
    void GatherBalls(const BlockGrid& grid, const Block& block);
};

} // namespace edmetaball
