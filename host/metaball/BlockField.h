// BlockField.h — the summed field at the grid points of one block, and which
// of them lie inside the surface.
//
// The field is bounded box by box, from the block's halves (4³ cells) down
// to quarters (2³ cells): each ball's largest and smallest value over the
// grid points of a box, summed. A box wholly inside or wholly outside holds
// no surface and only gives its points its side; the points of the quarters
// that may hold surface are evaluated. Bounds and values come from the same
// per-axis squared distances, added in the same order, so the bounds hold
// exactly (float rounding is monotonic), and a point shared with a
// neighbouring quarter or block gets bit for bit the same value there (balls
// that add nothing there are left out; the others come in input order).
#pragma once

#include "BallLanes.h"
#include "BlockGrid.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace edmetaball {

inline constexpr int kBlockPoints = kBlockCells + 1; // along each edge
inline constexpr int kRowCount = kBlockPoints * kBlockPoints;
inline constexpr int kPointCount = kRowCount * kBlockPoints;
inline constexpr int kQuarterCells = 2;
inline constexpr int kQuartersPerAxis = kBlockCells / kQuarterCells;

// Point (x, y, z) of a block, each in [0, kBlockPoints).
constexpr int PointIndex(int x, int y, int z)
{
    return (z * kBlockPoints + y) * kBlockPoints + x;
}

inline constexpr int kAxisStride[3] = {PointIndex(1, 0, 0), PointIndex(0, 1, 0), PointIndex(0, 0, 1)};

class BlockField {
public:
    // Valid at the points of the quarters that may hold surface.
    std::array<float, kPointCount> values;
    std::array<std::uint16_t, kRowCount> inside; // per row z * 9 + y: bit x set where value >= threshold

    // False when no cell of the block can hold surface.
    bool Evaluate(const BlockGrid& grid, const Block& block);

private:
    // One ball's squared distances, over its reach squared, to the block's
    // points along each axis (past the block: out of reach), and their least
    // and greatest over each span of points: the whole block, its halves,
    // quarters and cells.
    struct BallAxes {
        std::uint32_t ball;
        alignas(16) float q[3][kBlockPoints + 3];
        float least[3][15];
        float most[3][15];
    };
    enum class Side : std::uint8_t { Outside, Inside, Both };

    std::vector<BallAxes> axes_;
    std::vector<std::uint32_t> allBalls_;                  // into axes_: all of them
    std::array<std::vector<std::uint32_t>, 8> halfBalls_;    // into axes_: those reaching each half
    std::array<std::vector<std::uint32_t>, 8> quarterBalls_; // into axes_: those reaching each quarter of a half

    bool MayHoldSurface(const BlockGrid& grid, const Block& block) const;
    void MeasureBalls(const BlockGrid& grid, const Block& block);
    void BoundEight(std::span<const std::uint32_t> from, int size, const int (&corner)[3], float threshold,
                    std::array<Side, 8>& sides, std::array<std::vector<std::uint32_t>, 8>& reaching) const;
    void Fill(int size, const int (&corner)[3]);
    void EvaluateQuarter(std::span<const std::uint32_t> balls, const int (&corner)[3], float threshold);
};

} // namespace edmetaball
