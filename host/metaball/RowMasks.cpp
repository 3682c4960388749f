#include "RowMasks.h"

namespace edmetaball {

namespace {

constexpr std::uint16_t kPoints = (1u << kBlockPoints) - 1;
constexpr std::uint16_t kCells = (1u << kBlockCells) - 1;

// Per row, all points where the row's neighbour one step up `axis` lies
// within the block, else none.
struct Within {
    std::array<std::uint16_t, kRowCount> up[3]{};
    constexpr Within()
    {
        for (int row = 0; row < kRowCount; ++row) {
            up[0][row] = kCells;
            up[1][row] = row % kBlockPoints < kBlockCells ? kPoints : 0;
            up[2][row] = row / kBlockPoints < kBlockCells ? kPoints : 0;
        }
    }
};

constexpr Within kWithin;

} // namespace

void RowMasks::Read(const BlockField& field)
{
    const std::uint16_t* in = field.inside.data(); // padded with a slab of zero rows
    for (int r = 0; r < kRowCount; ++r) {
        const std::uint16_t x = static_cast<std::uint16_t>((in[r] ^ in[r] >> 1) & kWithin.up[0][r]);
        const std::uint16_t y = static_cast<std::uint16_t>((in[r] ^ in[r + 1]) & kWithin.up[1][r]);
        const std::uint16_t z = static_cast<std::uint16_t>((in[r] ^ in[r + kBlockPoints]) & kWithin.up[2][r]);
        crossings[0][r] = x, crossings[1][r] = y, crossings[2][r] = z;
        anyCrossing[r] = static_cast<std::uint16_t>(x | y | z);
        const unsigned r0 = in[r], r1 = in[r + 1], r2 = in[r + kBlockPoints], r3 = in[r + kBlockPoints + 1];
        const unsigned all = r0 & r1 & r2 & r3, any = r0 | r1 | r2 | r3;
        surfaceCells[r] = static_cast<std::uint16_t>((any | any >> 1) & ~(all & all >> 1) & kCells & kWithin.up[1][r] &
                                                     kWithin.up[2][r]);
    }
}

} // namespace edmetaball
