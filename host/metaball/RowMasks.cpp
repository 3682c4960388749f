/*
 * Turns a block's inside bits, one word per row of points, into masks of side changes and surface
 * cells. Row limits computed at compile time replace tests at the block's borders, so Read runs
 * the same bit operations on each row without branching.
 */
#include "RowMasks.h"

namespace edmetaball {

namespace {

constexpr std::uint16_t kPoints = (1u << kBlockPoints) - 1;
constexpr std::uint16_t kCells = (1u << kBlockCells) - 1;

// Per row and axis: the points whose edge one step up the axis lies within
// the block, and of those, the ones whose edge lies on none of its faces.
struct RowLimits {
    std::array<std::uint16_t, kRowCount> within[3]{};
    std::array<std::uint16_t, kRowCount> inner[3]{};
    constexpr RowLimits()
    {
        constexpr std::uint16_t kInnerX = kCells & ~1u; // x from 1 to 7
        for (int row = 0; row < kRowCount; ++row) {
            const int y = row % kBlockPoints, z = row / kBlockPoints;
            const bool innerY = y > 0 && y < kBlockCells, innerZ = z > 0 && z < kBlockCells;
            within[0][row] = kCells;
            within[1][row] = y < kBlockCells ? kPoints : 0;
            within[2][row] = z < kBlockCells ? kPoints : 0;
            // An edge along x stays off the faces only if both y and z are strictly between 0 and
            // 8.
            inner[0][row] = innerY && innerZ ? kCells : 0;
            inner[1][row] = y < kBlockCells && innerZ ? kInnerX : 0;
            inner[2][row] = z < kBlockCells && innerY ? kInnerX : 0;
        }
    }
};

constexpr RowLimits kLimits;

} // namespace

void RowMasks::Read(const BlockField& field)
{
    const std::uint16_t* in = field.inside.data(); // padded with a slab of zero rows
    for (int r = 0; r < kRowCount; ++r) {
        const unsigned here = in[r], up1 = in[r + 1], up2 = in[r + kBlockPoints], up12 = in[r + kBlockPoints + 1];
        // Bit i compares points i and i + 1; the limit drops bit 8, which has no next point.
        const unsigned x = (here ^ here >> 1) & kLimits.within[0][r];
        // At y = 8, up1 belongs to the next slab, so the limit clears the whole row.
        const unsigned y = (here ^ up1) & kLimits.within[1][r];
        const unsigned z = (here ^ up2) & kLimits.within[2][r];
        inner[0][r] = static_cast<std::uint8_t>(x & kLimits.inner[0][r]);
        inner[1][r] = static_cast<std::uint8_t>((y & kLimits.inner[1][r]) >> 1);
        inner[2][r] = static_cast<std::uint8_t>((z & kLimits.inner[2][r]) >> 1);
        onFaces[0][r] = static_cast<std::uint16_t>(x & ~kLimits.inner[0][r]);
        onFaces[1][r] = static_cast<std::uint16_t>(y & ~kLimits.inner[1][r]);
        onFaces[2][r] = static_cast<std::uint16_t>(z & ~kLimits.inner[2][r]);
        anyOnFaces[r] = static_cast<std::uint16_t>(onFaces[0][r] | onFaces[1][r] | onFaces[2][r]);
        // A cell holds surface if some corner is inside but not all eight: with here = 0b0110 and
        // the other rows zero, cells 0, 1 and 2 are set.
        const unsigned all = here & up1 & up2 & up12, any = here | up1 | up2 | up12;
        surfaceCells[r] = static_cast<std::uint16_t>((any | any >> 1) & ~(all & all >> 1) & kCells &
                                                     kLimits.within[1][r] & kLimits.within[2][r]);
    }
}

} // namespace edmetaball
