#include "GridPlan.h"

#include "Field.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace edmetaball {

namespace {

// Whether a cell edge keeps within every limit.
bool Fits(std::span<const Ball> balls, const Box& box, double cell)
{
    for (int axis = 0; axis < 3; ++axis) {
        if ((box.high[axis] - box.low[axis]) / cell > kMaxAxisCells - 4 * kBlockCells)
            return false;
        const double far = std::max(std::abs(box.low[axis]), std::abs(box.high[axis]));
        if (far / cell > kMaxOriginCells)
            return false;
    }
    double surfaceCells = 0.0;
    double reachBlocks = 0.0;
    const double block = cell * kBlockCells;
    for (const Ball& b : balls) {
        const double r = b.radius / cell;
        surfaceCells += 4.0 * std::numbers::pi * r * r;
        const double side = 2.0 * b.reach / block + 1.0;
        reachBlocks += side * side * side;
    }
    // However coarse the grid, each primitive touches a block: very many
    // primitives may take a block or two each.
    const double blockLimit = std::max(kMaxReachBlocks, 2.0 * static_cast<double>(balls.size()));
    return surfaceCells <= kMaxSurfaceCells && reachBlocks <= blockLimit;
}

constexpr double kSnapSteps = 16.0; // per doubling

// The largest power of 2^(1/16) not above `length`.
double SnappedDown(double length)
{
    const double steps = std::floor(std::log2(length) * kSnapSteps);
    const double snapped = std::exp2(steps / kSnapSteps);
    // log2 and exp2 may round across a step boundary.
    return snapped <= length ? snapped : std::exp2((steps - 1.0) / kSnapSteps);
}

// The smallest power of 2^(1/16) not below `length`.
double SnappedUp(double length)
{
    const double steps = std::ceil(std::log2(length) * kSnapSteps);
    const double snapped = std::exp2(steps / kSnapSteps);
    return snapped >= length ? snapped : std::exp2((steps + 1.0) / kSnapSteps);
}

} // namespace

Box ReachBox(std::span<const Ball> balls)
{
    Box box;
    for (int axis = 0; axis < 3; ++axis) {
        box.low[axis] = INFINITY;
        box.high[axis] = -INFINITY;
    }
    for (const Ball& b : balls) {
        for (int axis = 0; axis < 3; ++axis) {
            box.low[axis] = std::min(box.low[axis], b.centre[axis] - b.reach);
            box.high[axis] = std::max(box.high[axis], b.centre[axis] + b.reach);
        }
    }
    return box;
}

GridPlan PlanGrid(std::span<const Ball> balls, const Box& box, float resolution)
{
    double smallest = balls.front().radius;
    for (const Ball& b : balls)
        smallest = std::min(smallest, b.radius);
    GridPlan plan;
    plan.cell = SnappedDown(smallest / UsableResolution(resolution));
    if (Fits(balls, box, plan.cell))
        return plan;
    // Doubling finds a cell that fits; halving the interval in the log of
    // the cell then finds the finest one to a part in a million.
    plan.coarsened = true;
    double fine = plan.cell;
    double coarse = plan.cell * 2.0;
    while (!Fits(balls, box, coarse)) {
        fine = coarse;
        coarse *= 2.0;
    }
    for (int i = 0; i < 20; ++i) {
        const double middle = std::sqrt(fine * coarse);
        (Fits(balls, box, middle) ? coarse : fine) = middle;
    }
    // Snapped like the finer cells, so that a coarsened lattice stays put too.
    plan.cell = SnappedUp(coarse);
    return plan;
}

} // namespace edmetaball
