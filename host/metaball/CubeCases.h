// CubeCases.h — the triangles marching cubes puts into one cell, for each of
// the 256 ways its eight corners can lie inside or outside the surface.
//
// Corner c sits at (c & 1, c >> 1 & 1, c >> 2 & 1); edge e runs along axis
// e / 4 from the corner EdgeStart(e). The table is built, not typed in: on
// each cube face the crossing points are joined by segments, the segments
// chain into loops round the cell, and each loop is cut into triangles.
// A face with two inside corners on one diagonal and two outside on the
// other is ambiguous; the caller decides it (the face's own four values
// decide, so the two cells sharing a face agree) and picks the triangles for
// that decision. Because neighbours see the same segments on a shared face,
// run the opposite way, the surface has no cracks and is consistently
// oriented; because no triangle's inner edge joins two points of one face
// (such an edge could be an inner edge of the neighbour across that face
// too), every edge of the whole mesh belongs to exactly two triangles. A
// loop that cannot be cut so (a few long loops, in cells whose ambiguous
// faces are decided differently) is fanned round a vertex of its own at its
// middle, a "centre".
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace edmetaball {

struct CubeFace {
    int axis;                   // the face's normal runs along this axis
    int side;                   // 0: the lower face, 1: the upper face
    std::array<int, 4> corners; // counter-clockwise seen from outside the cell
};

// A corner of a cell triangle: an edge 0 to 11, or kCentreCode + k for the
// cell's k-th centre.
inline constexpr int kCentreCode = 12;

struct CellTriangle {
    std::uint8_t edges[3]; // counter-clockwise seen from outside the surface
};

// The loop of edges a centre sits in the middle of.
struct CellLoop {
    std::uint8_t count = 0;
    std::uint8_t edges[12] = {};
};

class CubeCases {
public:
    static const CubeCases& Get();

    static constexpr int EdgeAxis(int edge) { return edge >> 2; }
    // The lower corner of an edge as (x, y, z) offsets in the cell.
    static std::array<int, 3> EdgeStart(int edge);
    static const CubeFace& Face(int face);

    // The faces (bit axis * 2 + side) that are ambiguous for an inside mask.
    std::uint8_t AmbiguousFaces(int insideMask) const { return ambiguous_[insideMask]; }
    // The triangles for an inside mask; `joined` has the bit of each
    // ambiguous face whose two inside corners are to be joined across it
    // (bits of faces that are not ambiguous are ignored).
    std::span<const CellTriangle> Triangles(int insideMask, std::uint8_t joined) const
    {
        const int index = Entry(insideMask, joined);
        return {triangles_.data() + first_[index], triangles_.data() + first_[index + 1]};
    }
    // The centres those triangles use, in order.
    std::span<const CellLoop> Centres(int insideMask, std::uint8_t joined) const
    {
        const int index = Entry(insideMask, joined);
        return {centres_.data() + firstCentre_[index], centres_.data() + firstCentre_[index + 1]};
    }

private:
    CubeCases();
    int Entry(int insideMask, std::uint8_t joined) const { return insideMask * 64 + (joined & ambiguous_[insideMask]); }

    std::array<std::uint8_t, 256> ambiguous_{};
    std::vector<std::uint32_t> first_; // per (mask, joined) entry, into triangles_; one past the end last
    std::vector<CellTriangle> triangles_;
    std::vector<std::uint32_t> firstCentre_;
    std::vector<CellLoop> centres_;
};

} // namespace edmetaball
