#include "BlockGrid.h"

#include "Field.h"

#include <algorithm>
#include <cmath>

namespace edmetaball {

namespace {

// A reach this small (in cells) could only ever touch a grid point by chance.
constexpr double kSmallestReachCells = 1.0e-3;

// Sphere-box tests allow for rounding: a block kept in vain costs a little
// time; a block dropped in error would tear the surface.
constexpr float kReachSlack = 1.0f + 1.0e-5f;

std::int32_t BlockOf(float cells)
{
    return static_cast<std::int32_t>(std::floor(cells / kBlockCells));
}

float GapToSpan(float x, float low, float high)
{
    return std::max({0.0f, low - x, x - high});
}

} // namespace

bool BlockGrid::Build(std::span<const Primitive> primitives, const Settings& settings)
{
    threshold = UsableThreshold(settings.threshold);
    const double factor = ReachFactor(threshold);
    worldBalls_.clear();
    for (const Primitive& p : primitives) {
        if (Contributes(p, factor))
            worldBalls_.push_back({{p.centre.x, p.centre.y, p.centre.z}, p.radius, p.radius * factor});
    }
    balls.clear();
    blocks.clear();
    blockBalls.clear();
    order.clear();
    cell = 0.0;
    coarsened = false;
    if (worldBalls_.empty())
        return false;
    const Box box = ReachBox(worldBalls_);
    const GridPlan plan = PlanGrid(worldBalls_, box, settings.resolution);
    cell = plan.cell;
    coarsened = plan.coarsened;
    PlaceBalls(plan, box.low);
    TouchBlocks();
    SortBallsByBlock();
    OrderBlocks();
    return !blocks.empty();
}

// The origin is a world multiple of a block, one block below the lowest
// reach, so every block coordinate is positive.
void BlockGrid::PlaceBalls(const GridPlan& plan, const double (&low)[3])
{
    const double block = plan.cell * kBlockCells;
    for (int axis = 0; axis < 3; ++axis)
        origin[axis] = (std::floor(low[axis] / block) - 1.0) * block;
    for (const Ball& b : worldBalls_) {
        const double reach = b.reach / plan.cell;
        if (reach < kSmallestReachCells)
            continue;
        balls.push_back({static_cast<float>((b.centre[0] - origin[0]) / plan.cell),
                         static_cast<float>((b.centre[1] - origin[1]) / plan.cell),
                         static_cast<float>((b.centre[2] - origin[2]) / plan.cell),
                         static_cast<float>(reach * reach), static_cast<float>(1.0 / (reach * reach))});
    }
}

std::int32_t BlockGrid::AddBlock(std::int32_t x, std::int32_t y, std::int32_t z)
{
    bool added = false;
    const std::int32_t index = directory.FindOrAdd(x, y, z, added);
    if (added) {
        Block block;
        block.coord = {x, y, z};
        blocks.push_back(block);
    }
    return index;
}

// Every block the reach of a ball touches gets a (block, ball) pair, ball by
// ball, so each block's balls come out in input order.
void BlockGrid::TouchBlocks()
{
    directory.Clear(balls.size() * 32);
    pairBlocks_.clear();
    pairBalls_.clear();
    for (std::uint32_t i = 0; i < balls.size(); ++i) {
        const CellBall& b = balls[i];
        const float reach = std::sqrt(b.reach2);
        const float limit = b.reach2 * kReachSlack;
        for (std::int32_t z = BlockOf(b.z - reach); z <= BlockOf(b.z + reach); ++z) {
            const float gz = GapToSpan(b.z, float(z * kBlockCells), float((z + 1) * kBlockCells));
            for (std::int32_t y = BlockOf(b.y - reach); y <= BlockOf(b.y + reach); ++y) {
                const float gy = GapToSpan(b.y, float(y * kBlockCells), float((y + 1) * kBlockCells));
                if (gz * gz + gy * gy > limit)
                    continue;
                for (std::int32_t x = BlockOf(b.x - reach); x <= BlockOf(b.x + reach); ++x) {
                    const float gx = GapToSpan(b.x, float(x * kBlockCells), float((x + 1) * kBlockCells));
                    if (gz * gz + gy * gy + gx * gx > limit)
                        continue;
                    pairBlocks_.push_back(static_cast<std::uint32_t>(AddBlock(x, y, z)));
                    pairBalls_.push_back(i);
                }
            }
        }
    }
}

void BlockGrid::SortBallsByBlock()
{
    for (std::size_t i = 0; i < pairBlocks_.size(); ++i)
        ++blocks[pairBlocks_[i]].ballCount;
    std::uint32_t next = 0;
    for (Block& block : blocks) {
        block.firstBall = next;
        next += block.ballCount;
        block.ballCount = 0;
    }
    blockBalls.resize(pairBalls_.size());
    for (std::size_t i = 0; i < pairBlocks_.size(); ++i) {
        Block& block = blocks[pairBlocks_[i]];
        blockBalls[block.firstBall + block.ballCount++] = pairBalls_[i];
    }
}

// Lexicographic by (z, y, x): a block's lower neighbours along every axis
// come before it, which is what lets the mesher hand vertices on shared
// faces upwards.
void BlockGrid::OrderBlocks()
{
    constexpr int kBits = BlockDirectory::kCoordinateBits;
    sortKeys_.resize(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& c = blocks[i].coord;
        const std::uint64_t key = std::uint64_t(c[2]) << (2 * kBits) | std::uint64_t(c[1]) << kBits | std::uint64_t(c[0]);
        sortKeys_[i] = {key, static_cast<std::int32_t>(i)};
    }
    std::sort(sortKeys_.begin(), sortKeys_.end());
    order.resize(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        order[i] = sortKeys_[i].second;
}

std::int32_t BlockGrid::LowerNeighbour(std::int32_t index, int axis) const
{
    auto c = blocks[index].coord;
    if (c[axis] == 0)
        return -1;
    --c[axis];
    return directory.Find(c[0], c[1], c[2]);
}

} // namespace edmetaball
