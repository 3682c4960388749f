#include "BlockField.h"

#include "Field.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace edmetaball {

namespace {

// Points of a ball's per-axis terms: the block's nine along each axis.
struct AxisTerms {
    float q[3][kBlockPoints];
};

AxisTerms TermsOf(const CellBall& b, const Block& block)
{
    AxisTerms a;
    const float centre[3] = {b.x, b.y, b.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float base = float(block.coord[axis] * kBlockCells);
        for (int p = 0; p < kBlockPoints; ++p) {
            const float d = (base + float(p)) - centre[axis];
            a.q[axis][p] = d * d * b.invReach2;
        }
    }
    return a;
}

// Adds one ball's w(qxy + qz) to the slab's points from chunk `first` to
// `last` (exclusive), where qxy holds qx + qy for the slab's points.
void AddToSlab(float* slab, const float* qxy, float qz, int first, int last)
{
    for (int c = first * kLanes; c < last * kLanes; c += kLanes) {
        for (int l = 0; l < kLanes; ++l) {
            float t = 1.0f - (qxy[c + l] + qz);
            t = t > 0.0f ? t : 0.0f;
            slab[c + l] += t * t * t;
        }
    }
}

// Nine bytes, each 0 or 1, as nine bits: the eight first by one multiply
// that moves byte i's low bit to bit 56 + i (the terms never overlap, so
// nothing carries).
unsigned RowBits(const std::uint8_t* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return static_cast<unsigned>((word * 0x0102040810204080ull) >> 56) | unsigned(bytes[8]) << 8;
}

} // namespace

// The whole block bounded from each ball's nearest and farthest grid points
// along each axis, with the same per-axis terms and additions the values
// use: most blocks a reach touches hold no surface.
bool BlockField::MayHoldSurface(const BlockGrid& grid, const Block& block) const
{
    float most = 0.0f, least = 0.0f;
    for (const std::uint32_t i : grid.BallsOf(block)) {
        const CellBall& b = grid.balls[i];
        const float centre[3] = {b.x, b.y, b.z};
        float nearest[3], farthest[3];
        for (int axis = 0; axis < 3; ++axis) {
            const float base = float(block.coord[axis] * kBlockCells);
            const auto q = [&](int p) {
                const float d = (base + float(p)) - centre[axis];
                return d * d * b.invReach2;
            };
            const int below = std::clamp(static_cast<int>(std::floor(centre[axis] - base)), 0, kBlockCells);
            const int above = std::min(below + 1, kBlockCells);
            nearest[axis] = std::min({q(0), q(kBlockCells), q(below), q(above)});
            farthest[axis] = std::max(q(0), q(kBlockCells));
        }
        most += Falloff((nearest[0] + nearest[1]) + nearest[2]);
        least += Falloff((farthest[0] + farthest[1]) + farthest[2]);
    }
    return most >= grid.threshold && least < grid.threshold;
}

void BlockField::SumBalls(const BlockGrid& grid, const Block& block)
{
    values.fill(0.0f);
    alignas(32) float qxy[kSlabStride];
    for (int p = kRowCount; p < kSlabStride; ++p)
        qxy[p] = 2.0f; // the padding: out of every reach
    for (const std::uint32_t i : grid.BallsOf(block)) {
        const AxisTerms a = TermsOf(grid.balls[i], block);
        for (int y = 0; y < kBlockPoints; ++y) {
            for (int x = 0; x < kBlockPoints; ++x)
                qxy[y * kBlockPoints + x] = a.q[0][x] + a.q[1][y];
        }
        for (int z = 0; z < kBlockPoints; ++z) {
            // A row with qy + qz >= 1 is out of reach at every x (qx >= 0).
            const float qz = a.q[2][z];
            int low = 0, high = kBlockPoints - 1;
            while (low <= high && !(a.q[1][low] + qz < 1.0f))
                ++low;
            while (high > low && !(a.q[1][high] + qz < 1.0f))
                --high;
            if (low > high)
                continue;
            const int first = low * kBlockPoints / kLanes;
            const int last = ((high + 1) * kBlockPoints + kLanes - 1) / kLanes;
            AddToSlab(values.data() + z * kSlabStride, qxy, qz, first, last);
        }
    }
}

// The rows' bits; true when some point is inside and some outside.
bool BlockField::MarkInside(float threshold)
{
    for (int p = 0; p < kPointCount; ++p)
        insideBytes_[p] = values[p] >= threshold ? 1 : 0;
    constexpr unsigned kAll = (1u << kBlockPoints) - 1;
    unsigned any = 0, all = kAll;
    for (int z = 0; z < kBlockPoints; ++z) {
        for (int y = 0; y < kBlockPoints; ++y) {
            const unsigned bits = RowBits(insideBytes_.data() + PointIndex(0, y, z));
            inside[z * kBlockPoints + y] = static_cast<std::uint16_t>(bits);
            any |= bits;
            all &= bits;
        }
    }
    return any != 0 && all != kAll;
}

void BlockField::GatherBalls(const BlockGrid& grid, const Block& block)
{
    const auto list = grid.BallsOf(block);
    balls.x.resize(list.size());
    balls.y.resize(list.size());
    balls.z.resize(list.size());
    balls.invReach2.resize(list.size());
    for (std::size_t n = 0; n < list.size(); ++n) {
        const CellBall& b = grid.balls[list[n]];
        balls.x[n] = b.x - float(block.coord[0] * kBlockCells);
        balls.y[n] = b.y - float(block.coord[1] * kBlockCells);
        balls.z[n] = b.z - float(block.coord[2] * kBlockCells);
        balls.invReach2[n] = b.invReach2;
    }
}

bool BlockField::Evaluate(const BlockGrid& grid, const Block& block)
{
    if (!MayHoldSurface(grid, block))
        return false;
    SumBalls(grid, block);
    if (!MarkInside(grid.threshold))
        return false;
    GatherBalls(grid, block);
    return true;
}

} // namespace edmetaball
