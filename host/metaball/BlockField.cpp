#include "BlockField.h"

#include "Field.h"
#include "Kernels.h"
#include "Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace edmetaball {

namespace {

// Points of a ball's per-axis terms: the block's nine along each axis.
struct AxisTerms {
    float q[3][kBlockPoints];
};

[[gnu::always_inline]] inline AxisTerms TermsOf(const CellBall& b, const Block& block)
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

// The rows of a slab a ball reaches lie within its circle there; one row
// more each side allows for rounding (a row out of reach adds exact zeros).
struct RowSpan {
    int low, high; // inclusive; low > high when the slab is out of reach
};

// The floor of a value, for values near the block (others are clamped to
// just beyond it), by truncating a positive value: std::floor is a call
// into the maths library without SSE4.1.
[[gnu::always_inline]] inline int FloorNearBlock(float v)
{
    constexpr float kOffset = 2.0f;
    return static_cast<int>(std::clamp(v, -kOffset, kBlockPoints + kOffset) + kOffset) - int(kOffset);
}

[[gnu::always_inline]] inline RowSpan RowsReached(float qz, float centreY, float reach2)
{
    const float across2 = (1.0f - qz) * reach2;
    if (!(across2 > 0.0f))
        return {1, 0};
    const float across = std::sqrt(across2);
    // The ceiling is at most the floor plus one.
    const int low = std::max(0, FloorNearBlock(centreY - across) - 1);
    const int high = std::min(kBlockCells, FloorNearBlock(centreY + across) + 2);
    return {low, high};
}

// Each ball adds w((qx + qy) + qz) at the points of each slab it reaches,
// over the run of rows it reaches there, W points at a time (the run
// rounded out to whole chunks of kLanes; points of the padding get zeros).
template <int W>
[[gnu::always_inline]] inline void SumBallsWith(const BlockGrid& grid, const Block& block, float* values)
{
    using Floats = typename Lanes<W>::Floats;
    constexpr int kPadded = 2 * kLanes; // a row's nine terms, padded
    static_assert(kPadded >= kBlockPoints && (kBlockPoints - 1) * kBlockPoints + kPadded == kSlabStride);
    alignas(32) float qx[kPadded];
    alignas(32) float qxy[kSlabStride];
    for (int x = kBlockPoints; x < kPadded; ++x)
        qx[x] = 2.0f; // out of every reach
    const float baseY = float(block.coord[1] * kBlockCells);
    for (const std::uint32_t i : grid.BallsOf(block)) {
        const CellBall& ball = grid.balls[i];
        const AxisTerms a = TermsOf(ball, block);
        std::memcpy(qx, a.q[0], sizeof a.q[0]);
        // Row y's terms, a whole padded row at a time: the next row
        // overwrites the padding, and the last row's fills the slab's.
        for (int y = 0; y < kBlockPoints; ++y) {
            for (int x = 0; x < kPadded; x += W)
                Store(qxy + y * kBlockPoints + x, Load<Floats>(qx + x) + a.q[1][y]);
        }
        for (int z = 0; z < kBlockPoints; ++z) {
            const float qz = a.q[2][z];
            const RowSpan rows = RowsReached(qz, ball.y - baseY, ball.reach2);
            if (rows.low > rows.high)
                continue;
            float* slab = values + z * kSlabStride;
            const int first = rows.low * kBlockPoints / kLanes * kLanes;
            const int last = ((rows.high + 1) * kBlockPoints + kLanes - 1) / kLanes * kLanes;
            for (int p = first; p < last; p += W) {
                const Floats t = Max(1.0f - (Load<Floats>(qxy + p) + qz), Splat<Floats>(0.0f));
                Store(slab + p, Load<Floats>(slab + p) + t * t * t);
            }
        }
    }
}

// The bits of the nine points of a row at or above the threshold.
[[gnu::always_inline]] inline unsigned RowBits(const float* row, float threshold)
{
    const unsigned last = row[kBlockCells] >= threshold ? 1u << kBlockCells : 0u;
#if defined(__SSE2__)
    const __m128 t = _mm_set1_ps(threshold);
    const unsigned low = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpge_ps(_mm_loadu_ps(row), t)));
    const unsigned high = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpge_ps(_mm_loadu_ps(row + 4), t)));
    return low | high << 4 | last;
#else
    unsigned bits = last;
    for (int x = 0; x < kBlockCells; ++x)
        bits |= (row[x] >= threshold ? 1u : 0u) << x;
    return bits;
#endif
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

void SumBallsBaseline(const BlockGrid& grid, const Block& block, float* values)
{
    SumBallsWith<4>(grid, block, values);
}

EDMETABALL_WIDE void SumBallsWide(const BlockGrid& grid, const Block& block, float* values)
{
    SumBallsWith<8>(grid, block, values);
}

// The rows' bits; true when some point is inside and some outside.
bool BlockField::MarkInside(float threshold)
{
    constexpr unsigned kAll = (1u << kBlockPoints) - 1;
    unsigned any = 0, all = kAll;
    for (int z = 0; z < kBlockPoints; ++z) {
        for (int y = 0; y < kBlockPoints; ++y) {
            const unsigned bits = RowBits(values.data() + PointIndex(0, y, z), threshold);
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

bool BlockField::Evaluate(const BlockGrid& grid, const Block& block, const Kernels& kernels)
{
    if (!MayHoldSurface(grid, block))
        return false;
    values.fill(0.0f);
    kernels.sumBalls(grid, block, values.data());
    if (!MarkInside(grid.threshold))
        return false;
    GatherBalls(grid, block);
    return true;
}

} // namespace edmetaball
