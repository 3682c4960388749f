// RowMasks.h — a block's rows of points read as bit masks: where the side
// changes along each axis, split into the edges off the block's faces and
// those on them, and which cells hold surface. Worked out for all rows at
// once, in loops the compiler turns into vector instructions, so that
// meshing passes over the quiet rows (most of them) at a glance.
#pragma once

#include "BlockField.h"

#include <array>
#include <cstdint>

namespace edmetaball {

struct RowMasks {
    // Per row z * 9 + y: the edges along each axis from the row's points
    // where the side changes (none that would leave the block). Those on
    // none of the block's faces, a byte per row with bit i for x = i + the
    // lowest such x (0 along x, else 1), so that eight rows load as one
    // word; padded past the last row. Those on one or two faces by the bit
    // of x.
    std::array<std::uint8_t, kRowCount + 8> inner[3]{};
    std::array<std::uint16_t, kRowCount> onFaces[3];
    std::array<std::uint16_t, kRowCount> anyOnFaces; // along any axis
    // Per row of cells (the row of their lower corners, y and z below 8;
    // zero for the others), by the bit of x: the cells whose corners are not
    // all on one side.
    std::array<std::uint16_t, kRowCount> surfaceCells;

    void Read(const BlockField& field);
};

} // namespace edmetaball
