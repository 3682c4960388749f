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
#include <utility>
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
    std::int32_t faces = -1; // into the mesher's lists of the vertices on its upper faces, once meshed
    std::array<std::uint16_t, 3> faceCount{}; // the lengths of those lists, by the axis across the face
};

struct BlockGrid {
    double origin[3] = {};
    double cell = 0.0;
    bool coarsened = false;
    float threshold = kDefaultThreshold;
    std::vector<CellBall> balls;
    std::vector<Block> blocks;                // in the order first touched
    std::vector<std::int32_t> order;          // the blocks by z, then y, then x: each after its lower neighbours
    std::vector<std::uint32_t> blockBalls;    // each block's balls, in input order
    BlockDirectory directory;

    // Rebuilds the grid for a frame. False (and nothing to draw) when no
    // primitive adds anything.
    bool Build(std::span<const Primitive> primitives, const Settings& settings);

    std::span<const std::uint32_t> BallsOf(const Block& block) const
    {
        return {blockBalls.data() + block.firstBall, block.ballCount};
    }
    // The block one step down `axis` from `index`, or -1.
    std::int32_t LowerNeighbour(std::int32_t index, int axis) const;

private:
    std::vector<Ball> worldBalls_;
    std::vector<std::uint32_t> pairBlocks_; // per (block, ball) pair, found ball by ball
    std::vector<std::uint32_t> pairBalls_;
    std::vector<std::pair<std::uint64_t, std::int32_t>> sortKeys_;

    void PlaceBalls(const GridPlan& plan, const double (&low)[3]);
    void TouchBlocks();
    void SortBallsByBlock();
    void OrderBlocks();
    std::int32_t AddBlock(std::int32_t x, std::int32_t y, std::int32_t z);
};

} // namespace edmetaball
