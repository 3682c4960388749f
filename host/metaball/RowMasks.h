// RowMasks.h — a block's rows of points read as bit masks: where the side
// changes along each axis, and which cells hold surface. Worked out for
// all rows at once, in loops the compiler turns into vector instructions,
// so that meshing passes over the quiet rows (most of them) at a glance.
#pragma once

#include "BlockField.h"

#include <array>
#include <cstdint>

namespace edmetaball {

struct RowMasks {
    // Per row z * 9 + y, by the bit of x: the edges along each axis from the
    // row's points where the side changes (none that would leave the block).
    std::array<std::uint16_t, kRowCount> crossings[3];
    std::array<std::uint16_t, kRowCount> anyCrossing; // along any axis
    // Per row of cells (the row of their lower corners, y and z below 8;
    // zero for the others), by the bit of x: the cells whose corners are not
    // all on one side.
    std::array<std::uint16_t, kRowCount> surfaceCells;

    void Read(const BlockField& field);
};

} // namespace edmetaball
