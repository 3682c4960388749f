// BlockGrid.h — the sparse grid of one frame: the lattice, the primitives in
// cell units, and the blocks their reaches touch, each with its primitives.
//
// Grid point (i, j, k) lies at origin + cell * (i, j, k). A block of
// kBlockCells³ cells at block coordinates b covers the points from
// kBlockCells * b to kBlockCells * (b + 1) inclusive, so neighbouring blocks
// share their faces' points. Coordinates are in cells relative to the
// origin, which keeps them small and exact in single precision however far
// the group lies from the world's origin.
#pragma once

#include "BlockDirectory.h"
#include "GridPlan.h"
#include "Metaballs.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace edmetaball {

struct CellBall {
    float x, y, z;    // centre, in cells from the origin
    float reach2;     // reach squared, in cells
    float invReach2;
};

struct Block {
    std::array<std::int32_t, 3> coord{};
    std::uint32_t firstBall = 0; // into BlockGrid::blockBalls
    std::uint32_t ballCount = 0;
    std::int32_t sharedEdges = -1; // into the mesher's table of shared edges
    std::array<std::int32_t, 8> neighbours; // by offset bits x | y << 1 | z << 2; -2 not looked up
};

struct BlockGrid {
    double origin[3] = {};
    double cell = 0.0;
    bool coarsened = false;
    float threshold = kDefaultThreshold;
    std::vector<CellBall> balls;
    std::vector<Block> blocks;                // in the order first touched
    std::vector<std::uint32_t> blockBalls;    // each block's balls, in input order
    BlockDirectory directory;

    // Rebuilds the grid for a frame. False (and nothing to draw) when no
    // primitive adds anything.
    bool Build(std::span<const Primitive> primitives, const Settings& settings);

    std::span<const std::uint32_t> BallsOf(const Block& block) const
    {
        return {blockBalls.data() + block.firstBall, block.ballCount};
    }
    // The block at an offset (bits x | y << 1 | z << 2, each 0 or 1) from
    // `index`, added (with no balls) when the directory lacks it.
    std::int32_t Neighbour(std::int32_t index, int offset);

private:
    std::vector<Ball> worldBalls_;
    std::vector<std::uint32_t> pairBlocks_; // per (block, ball) pair, found ball by ball
    std::vector<std::uint32_t> pairBalls_;

    void PlaceBalls(const GridPlan& plan, const double (&low)[3]);
    void TouchBlocks();
    void SortBallsByBlock();
    std::int32_t AddBlock(std::int32_t x, std::int32_t y, std::int32_t z);
};

} // namespace edmetaball
