// GridPlan.h — the size of the grid's cells for a group.
//
// The cell edge is the smallest radius divided by the resolution, snapped
// down to a power of 2^(1/16) so that the lattice (aligned to world multiples
// of a block) stays put while the smallest primitive changes by a few
// percent. It is then made coarser, as little as needed, until the limits
// hold: about kMaxSurfaceCells cells on the surfaces of the primitives taken
// alone (the triangles made); kMaxReachBlocks blocks in the boxes of their
// reaches, or two per primitive when there are very many (the field's work);
// kMaxAxisCells cells along each axis of the group's bounds (grid
// coordinates stay exact in single precision); and the group's distance from
// the world's origin at most kMaxOriginCells cells (the lattice's origin is
// exact in double precision).
#pragma once

#include <span>

namespace edmetaball {

inline constexpr int kBlockCells = 8; // cells along each edge of a block

inline constexpr double kMaxSurfaceCells = 1 << 21;
inline constexpr double kMaxReachBlocks = 1 << 19;
inline constexpr double kMaxAxisCells = 1 << 20;
inline constexpr double kMaxOriginCells = 1ll << 40;

struct Ball {
    double centre[3];
    double radius;
    double reach;
};

struct GridPlan {
    double cell = 0.0;
    bool coarsened = false;
};

// The box that holds every ball's reach.
struct Box {
    double low[3];
    double high[3];
};

// `balls` not empty.
Box ReachBox(std::span<const Ball> balls);
GridPlan PlanGrid(std::span<const Ball> balls, const Box& box, float resolution);

} // namespace edmetaball
