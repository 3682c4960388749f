#include "BlockField.h"

#include "Field.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace edmetaball {

namespace {

constexpr int kHalfCells = kBlockCells / 2;

// The spans of points along an axis: [0, 8]; [0, 4] [4, 8]; the quarters;
// the cells. Index of the span of `size` cells starting at point `start`.
int SpanIndex(int size, int start)
{
    const int first = size == 8 ? 0 : size == 4 ? 1 : size == 2 ? 3 : 7;
    return first + start / size;
}

} // namespace

void BlockField::MeasureBalls(const BlockGrid& grid, const Block& block)
{
    const auto balls = grid.BallsOf(block);
    axes_.resize(balls.size());
    for (std::size_t n = 0; n < balls.size(); ++n) {
        const CellBall& b = grid.balls[balls[n]];
        BallAxes& a = axes_[n];
        a.ball = balls[n];
        const float centre[3] = {b.x, b.y, b.z};
        for (int axis = 0; axis < 3; ++axis) {
            const float base = float(block.coord[axis] * kBlockCells);
            for (int p = 0; p < kBlockPoints; ++p) {
                const float d = base + float(p) - centre[axis];
                a.q[axis][p] = d * d * b.invReach2;
            }
            for (int p = kBlockPoints; p < kBlockPoints + 3; ++p)
                a.q[axis][p] = 2.0f;
            // Cells, then each wider span from the two it halves into.
            for (int c = 0; c < kBlockCells; ++c) {
                a.least[axis][7 + c] = std::min(a.q[axis][c], a.q[axis][c + 1]);
                a.most[axis][7 + c] = std::max(a.q[axis][c], a.q[axis][c + 1]);
            }
            for (int span = 6; span >= 0; --span) {
                const int left = 2 * span + 1, right = 2 * span + 2;
                a.least[axis][span] = std::min(a.least[axis][left], a.least[axis][right]);
                a.most[axis][span] = std::max(a.most[axis][left], a.most[axis][right]);
            }
        }
    }
}

// The sides of the eight boxes of `size` cells that make up the box of
// twice that at `corner` (block point coordinates), from the balls `from`,
// the eight boxes side by side in lanes; `reaching[s]` gets the balls that
// add anything in box s, in order.
void BlockField::BoundEight(std::span<const std::uint32_t> from, int size, const int (&corner)[3], float threshold,
                            std::array<Side, 8>& sides, std::array<std::vector<std::uint32_t>, 8>& reaching) const
{
    int span[3][2];
    for (int axis = 0; axis < 3; ++axis) {
        span[axis][0] = SpanIndex(size, corner[axis]);
        span[axis][1] = SpanIndex(size, corner[axis] + size);
    }
    Lanes most[2] = {}, least[2] = {};
    for (auto& list : reaching)
        list.clear();
    for (const std::uint32_t n : from) {
        const BallAxes& a = axes_[n];
        // Box s = x | y << 1 | z << 2: lanes take x and y, the two groups z.
        const Lanes nearXY[2] = {{{a.least[0][span[0][0]], a.least[0][span[0][1]], a.least[0][span[0][0]], a.least[0][span[0][1]]}},
                                 {{a.least[1][span[1][0]], a.least[1][span[1][0]], a.least[1][span[1][1]], a.least[1][span[1][1]]}}};
        const Lanes farXY[2] = {{{a.most[0][span[0][0]], a.most[0][span[0][1]], a.most[0][span[0][0]], a.most[0][span[0][1]]}},
                                {{a.most[1][span[1][0]], a.most[1][span[1][0]], a.most[1][span[1][1]], a.most[1][span[1][1]]}}};
        unsigned reached = 0;
        for (int z = 0; z < 2; ++z) {
            const float nearZ = a.least[2][span[2][z]], farZ = a.most[2][span[2][z]];
            Lanes high;
            for (int l = 0; l < kLanes; ++l) {
                float t = 1.0f - (nearXY[0].v[l] + (nearXY[1].v[l] + nearZ));
                t = t > 0.0f ? t : 0.0f;
                high.v[l] = t * t * t;
                float u = 1.0f - (farXY[0].v[l] + (farXY[1].v[l] + farZ));
                u = u > 0.0f ? u : 0.0f;
                most[z].v[l] += high.v[l];
                least[z].v[l] += u * u * u;
            }
            for (int l = 0; l < kLanes; ++l)
                reached |= (high.v[l] != 0.0f ? 1u : 0u) << (z * kLanes + l);
        }
        for (; reached != 0; reached &= reached - 1)
            reaching[std::countr_zero(reached)].push_back(n);
    }
    for (int s = 0; s < 8; ++s) {
        const float high = most[s / kLanes].v[s % kLanes], low = least[s / kLanes].v[s % kLanes];
        sides[s] = high < threshold ? Side::Outside : low >= threshold ? Side::Inside : Side::Both;
    }
}

void BlockField::Fill(int size, const int (&corner)[3])
{
    const auto bits = static_cast<std::uint16_t>(((1u << (size + 1)) - 1) << corner[0]);
    for (int z = corner[2]; z <= corner[2] + size; ++z) {
        for (int y = corner[1]; y <= corner[1] + size; ++y)
            inside[z * kBlockPoints + y] |= bits;
    }
}

// The quarter's nine rows of three points, each row in the lanes (the
// fourth lane, past the quarter, is not kept): each ball's value added in
// turn, in input order.
void BlockField::EvaluateQuarter(std::span<const std::uint32_t> balls, const int (&corner)[3], float threshold)
{
    constexpr int kSide = kQuarterCells + 1;
    const int x0 = corner[0], y0 = corner[1], z0 = corner[2];
    // Unrolled, so that the nine sums stay in registers.
    Lanes sum[kSide * kSide] = {};
    for (const std::uint32_t n : balls) {
        const BallAxes& a = axes_[n];
        Lanes qx;
        for (int l = 0; l < kLanes; ++l)
            qx.v[l] = a.q[0][x0 + l];
#pragma GCC unroll 9
        for (int r = 0; r < kSide * kSide; ++r) {
            const float qyz = a.q[1][y0 + r % kSide] + a.q[2][z0 + r / kSide];
            for (int l = 0; l < kLanes; ++l) {
                float t = 1.0f - (qx.v[l] + qyz);
                t = t > 0.0f ? t : 0.0f;
                sum[r].v[l] += t * t * t;
            }
        }
    }
    for (int dz = 0; dz < kSide; ++dz) {
        for (int dy = 0; dy < kSide; ++dy) {
            const int row = (z0 + dz) * kBlockPoints + y0 + dy;
            unsigned bits = 0;
            for (int l = 0; l < kSide; ++l) {
                const float v = sum[dz * kSide + dy].v[l];
                values[row * kBlockPoints + x0 + l] = v;
                bits |= (v >= threshold ? 1u : 0u) << l;
            }
            inside[row] |= static_cast<std::uint16_t>(bits << x0);
        }
    }
}

// The whole block bounded first, from each ball's nearest and farthest
// grid points along each axis (the same squared distances the later
// bounds and values use): most blocks a reach touches hold no surface.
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
                const float d = base + float(p) - centre[axis];
                return d * d * b.invReach2;
            };
            const int below = std::clamp(static_cast<int>(std::floor(centre[axis] - base)), 0, kBlockCells);
            const int above = std::min(below + 1, kBlockCells);
            nearest[axis] = std::min({q(0), q(kBlockCells), q(below), q(above)});
            farthest[axis] = std::max(q(0), q(kBlockCells));
        }
        most += Falloff(nearest[0] + (nearest[1] + nearest[2]));
        least += Falloff(farthest[0] + (farthest[1] + farthest[2]));
    }
    return most >= grid.threshold && least < grid.threshold;
}

bool BlockField::Evaluate(const BlockGrid& grid, const Block& block)
{
    if (!MayHoldSurface(grid, block))
        return false;
    MeasureBalls(grid, block);
    inside.fill(0);
    allBalls_.resize(axes_.size());
    for (std::uint32_t n = 0; n < allBalls_.size(); ++n)
        allBalls_[n] = n;
    const float t = grid.threshold;
    bool any = false;
    std::array<Side, 8> halfSides, quarterSides;
    const int origin[3] = {0, 0, 0};
    BoundEight(allBalls_, kHalfCells, origin, t, halfSides, halfBalls_);
    for (int h = 0; h < 8; ++h) {
        const int half[3] = {(h & 1) * kHalfCells, (h >> 1 & 1) * kHalfCells, (h >> 2 & 1) * kHalfCells};
        if (halfSides[h] == Side::Inside)
            Fill(kHalfCells, half);
        if (halfSides[h] != Side::Both)
            continue;
        BoundEight(halfBalls_[h], kQuarterCells, half, t, quarterSides, quarterBalls_);
        for (int q = 0; q < 8; ++q) {
            const int corner[3] = {half[0] + (q & 1) * kQuarterCells, half[1] + (q >> 1 & 1) * kQuarterCells,
                                   half[2] + (q >> 2 & 1) * kQuarterCells};
            if (quarterSides[q] == Side::Inside)
                Fill(kQuarterCells, corner);
            if (quarterSides[q] != Side::Both)
                continue;
            any = true;
            EvaluateQuarter(quarterBalls_[q], corner, t);
        }
    }
    return any;
}

} // namespace edmetaball
