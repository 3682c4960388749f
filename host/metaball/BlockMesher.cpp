#include "BlockMesher.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace edmetaball {

namespace {

// The two axes across an axis, in ascending order.
constexpr int kAcrossAxes[3][2] = {{1, 2}, {0, 2}, {0, 1}};

// A block's face lists: for each axis, its upper face across that axis,
// the vertices of the edges on it that the surface crosses, in the order
// the rows are gone through (z, then y; the axis; x). The block above across
// that axis goes through its lower face, the same plane, in the same order.
constexpr int kFaceCapacity = 2 * kRowCount;
constexpr int kFaceEntries = 3 * kFaceCapacity;

// Reads a neighbour's face list in order.
struct FaceReader {
    const std::uint32_t* next = nullptr;
    const std::uint32_t* end = nullptr;

    // The list's next vertex; past its end (which shared points agreeing
    // bit for bit never lets happen) a number that is not a vertex yet.
    std::uint32_t Pop(std::uint32_t notYet) { return next != end ? *next++ : notYet; }
};

struct CellTables {
    std::array<int, 12> edgeOffset;  // into edgeVertex_, from the cell's lower corner
    std::array<int, 8> cornerOffset; // into the field's values
    CellTables()
    {
        for (int e = 0; e < 12; ++e) {
            const auto s = CubeCases::EdgeStart(e);
            edgeOffset[e] = CubeCases::EdgeAxis(e) * kPointCount + PointIndex(s[0], s[1], s[2]);
        }
        for (int c = 0; c < 8; ++c)
            cornerOffset[c] = PointIndex(c & 1, c >> 1 & 1, c >> 2 & 1);
    }
};

const CellTables kCell;

// The triangles of every case as offsets into the block's table of edge
// vertices, from the cell's lower corner, three per triangle; the cell's
// k-th centre as −1 − k. Cases are numbered joined * 256 + mask, so that the
// unambiguous ones (nearly every cell) lie together at the start.
struct CaseOffsets {
    struct Case {
        std::uint32_t first; // into corners
        std::uint16_t count; // corners, three per triangle
        std::uint8_t centred; // whether any triangle uses a centre
    };
    std::vector<Case> cases;
    std::vector<std::int16_t> corners;
    std::size_t mostCorners = 0; // in any one cell

    static int Entry(int mask, int joined) { return joined * 256 + mask; }

    CaseOffsets() : cases(256 * 64)
    {
        const CubeCases& table = CubeCases::Get();
        for (int joined = 0; joined < 64; ++joined) {
            for (int mask = 0; mask < 256; ++mask) {
                const auto j = static_cast<std::uint8_t>(joined);
                Case& c = cases[Entry(mask, joined)];
                c.first = static_cast<std::uint32_t>(corners.size());
                c.centred = !table.Centres(mask, j).empty();
                for (const CellTriangle& tri : table.Triangles(mask, j)) {
                    for (const std::uint8_t e : tri.edges)
                        corners.push_back(
                            static_cast<std::int16_t>(e < kCentreCode ? kCell.edgeOffset[e] : kCentreCode - 1 - e));
                }
                c.count = static_cast<std::uint16_t>(corners.size() - c.first);
                mostCorners = std::max<std::size_t>(mostCorners, c.count);
            }
        }
    }
};

const CaseOffsets& Offsets()
{
    static const CaseOffsets offsets;
    return offsets;
}

// A row's nine inside bits spread to every fourth bit: four rows shifted by
// 0 to 3 and joined give, for each point x, a nibble of the four rows'
// sides there, and a cell's eight corners are the byte at 4 x.
struct SpreadRows {
    std::array<std::uint64_t, 1 << kBlockPoints> spread{};
    // The byte's bits are the corners (0,0,0) (0,1,0) (0,0,1) (0,1,1), then
    // the same at x + 1; as an inside mask by corner x | y << 1 | z << 2.
    std::array<std::uint8_t, 256> mask{};
    SpreadRows()
    {
        for (unsigned bits = 0; bits < spread.size(); ++bits) {
            for (int x = 0; x < kBlockPoints; ++x)
                spread[bits] |= std::uint64_t(bits >> x & 1) << (4 * x);
        }
        constexpr int kCorner[8] = {0, 2, 4, 6, 1, 3, 5, 7};
        for (int byte = 0; byte < 256; ++byte) {
            for (int k = 0; k < 8; ++k)
                mask[byte] |= static_cast<std::uint8_t>((byte >> k & 1) << kCorner[k]);
        }
    }
};

const SpreadRows kRows;

// Whether the two inside corners of an ambiguous face are joined across it:
// whether the saddle of the face's bilinear interpolant is inside. The
// corners are taken in the order of the face's own axes, so the two cells
// sharing the face compute bit for bit the same answer.
bool JoinedAcross(int face, const float (&corner)[8], float threshold)
{
    const CubeFace& f = CubeCases::Face(face);
    const int u = (f.axis + 1) % 3, v = (f.axis + 2) % 3;
    const int base = f.side << f.axis;
    const float v00 = corner[base], v10 = corner[base | 1 << u];
    const float v01 = corner[base | 1 << v], v11 = corner[base | 1 << u | 1 << v];
    const float numerator = v00 * v11 - v10 * v01;
    const float denominator = v00 + v11 - v10 - v01;
    if (denominator > 0.0f)
        return numerator >= threshold * denominator;
    if (denominator < 0.0f)
        return numerator <= threshold * denominator;
    return false;
}

} // namespace

void BlockMesher::Begin(Mesh& mesh)
{
    meshedBlocks_ = 0;
    mesh.vertices.clear();
    mesh.indices.clear();
}

void BlockMesher::AddBlock(BlockGrid& grid, std::int32_t index, const BlockField& field, const Kernels& kernels,
                           Mesh& mesh)
{
    const auto firstNew = static_cast<std::uint32_t>(mesh.vertices.size());
    masks_.Read(field);
    NumberEdges(grid, index, field, firstNew);
    placer_.PlaceEdges(grid, grid.blocks[index], field, pending_, kernels, mesh);
    MakeTriangles(grid, grid.blocks[index], field, mesh);
}

// Every edge of the block's points where the side changes gets its
// vertex's number: the one the neighbour below made, for an edge on a lower
// face, else a new one (placed after). Numbers of edges on the upper faces
// go into the block's face lists.
void BlockMesher::NumberEdges(BlockGrid& grid, std::int32_t index, const BlockField& field, std::uint32_t firstNew)
{
    pending_.count = 0;
    NumberInnerEdges(field, firstNew);
    NumberFaceEdges(grid, index, field, firstNew);
    pending_.PadToLanes();
}

std::uint32_t BlockMesher::NewVertex(const BlockField& field, std::uint32_t firstNew, int x, int y, int z, int axis)
{
    pending_.Add(x, y, z, axis, field);
    const auto vertex = firstNew + static_cast<std::uint32_t>(pending_.count - 1);
    edgeVertex_[axis * kPointCount + PointIndex(x, y, z)] = vertex;
    return vertex;
}

// The edges on none of the block's faces, a z-slab at a time: the slab's
// rows (8 bits each) in one word, so that one loop takes the whole slab.
void BlockMesher::NumberInnerEdges(const BlockField& field, std::uint32_t firstNew)
{
    // Per axis: the slabs and the lowest row holding inner edges, and the lowest x.
    struct Span {
        int zLow, zHigh, yLow, xLow;
    };
    constexpr Span kSpans[3] = {{1, 7, 1, 0}, {1, 7, 0, 1}, {0, 7, 1, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        const Span& s = kSpans[axis];
        for (int z = s.zLow; z <= s.zHigh; ++z) {
            // Rows yLow to yLow + 7 (those past yHigh hold no inner edges).
            std::uint64_t word;
            std::memcpy(&word, masks_.inner[axis].data() + z * kBlockPoints + s.yLow, sizeof word);
            if constexpr (std::endian::native == std::endian::big)
                word = __builtin_bswap64(word); // row yLow in the low byte
            for (; word != 0; word &= word - 1) {
                const int bit = std::countr_zero(word);
                NewVertex(field, firstNew, s.xLow + bit % kBlockCells, s.yLow + bit / kBlockCells, z, axis);
            }
        }
    }
}

// The edges on the block's faces, row by row: an edge on a lower face takes
// the next vertex of the neighbour's list for that face (an edge on two
// lower faces takes the first, and moves on in both lists), the others get
// new vertices; an edge on an upper face joins the block's list for it.
void BlockMesher::NumberFaceEdges(BlockGrid& grid, std::int32_t index, const BlockField& field, std::uint32_t firstNew)
{
    Block& block = grid.blocks[index];
    block.faces = meshedBlocks_++ * kFaceEntries;
    if (faces_.size() < static_cast<std::size_t>(block.faces + kFaceEntries))
        faces_.resize(static_cast<std::size_t>(block.faces + kFaceEntries));
    FaceReader lower[3];
    std::uint32_t* upper[3];
    for (int axis = 0; axis < 3; ++axis) {
        upper[axis] = faces_.data() + block.faces + axis * kFaceCapacity;
        const std::int32_t below = grid.LowerNeighbour(index, axis);
        if (below >= 0 && grid.blocks[below].faces >= 0) {
            const Block& b = grid.blocks[below];
            lower[axis].next = faces_.data() + b.faces + axis * kFaceCapacity;
            lower[axis].end = lower[axis].next + b.faceCount[axis];
        }
    }
    std::uint32_t* const upperStart[3] = {upper[0], upper[1], upper[2]};
    for (int z = 0; z < kBlockPoints; ++z) {
        for (int y = 0; y < kBlockPoints; ++y) {
            const int row = z * kBlockPoints + y;
            if (masks_.anyOnFaces[row] == 0)
                continue;
            for (int axis = 0; axis < 3; ++axis) {
                const int u = kAcrossAxes[axis][0], v = kAcrossAxes[axis][1];
                for (unsigned bits = masks_.onFaces[axis][row]; bits != 0; bits &= bits - 1) {
                    const int p[3] = {std::countr_zero(bits), y, z};
                    // Numbers from firstNew on are not vertices yet.
                    std::uint32_t vertex = firstNew + static_cast<std::uint32_t>(pending_.count);
                    if (p[u] == 0)
                        vertex = lower[u].Pop(vertex);
                    if (p[v] == 0) {
                        const std::uint32_t other = lower[v].Pop(vertex);
                        vertex = vertex < firstNew ? vertex : other;
                    }
                    if (vertex >= firstNew)
                        vertex = NewVertex(field, firstNew, p[0], y, z, axis);
                    else
                        edgeVertex_[axis * kPointCount + PointIndex(p[0], y, z)] = vertex;
                    if (p[u] == kBlockCells)
                        *upper[u]++ = vertex;
                    if (p[v] == kBlockCells)
                        *upper[v]++ = vertex;
                }
            }
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        block.faceCount[axis] = static_cast<std::uint16_t>(upper[axis] - upperStart[axis]);
}

namespace {

// The faces of a cell with an ambiguous case whose inside corners are
// joined across them.
[[gnu::noinline]] int JoinedFaces(std::uint8_t ambiguous, const BlockField& field, int cell, float threshold)
{
    float corner[8];
    for (int k = 0; k < 8; ++k)
        corner[k] = field.values[cell + kCell.cornerOffset[k]];
    int joined = 0;
    for (int f = 0; f < 6; ++f) {
        if ((ambiguous >> f & 1) && JoinedAcross(f, corner, threshold))
            joined |= 1 << f;
    }
    return joined;
}

} // namespace

// The triangles of a cell whose case fans loops round centres of their own:
// the centres first, placed and added to the mesh.
[[gnu::noinline]] std::uint32_t* BlockMesher::EmitCentred(const BlockGrid& grid, const Block& block, const BlockField& field,
                                                          int mask, int joined, int x, int y, int z,
                                                          const std::int16_t* corner, const std::int16_t* end,
                                                          std::uint32_t* out, Mesh& mesh)
{
    const int cell = PointIndex(x, y, z);
    std::uint32_t centres[4];
    int count = 0;
    for (const CellLoop& loop : CubeCases::Get().Centres(mask, static_cast<std::uint8_t>(joined))) {
        Vec3 normals;
        for (int k = 0; k < loop.count; ++k) {
            const Vec3 n = mesh.vertices[edgeVertex_[kCell.edgeOffset[loop.edges[k]] + cell]].normal;
            normals.x += n.x, normals.y += n.y, normals.z += n.z;
        }
        centres[count++] = static_cast<std::uint32_t>(mesh.vertices.size());
        PlaceCentreVertex(grid, block, field, x, y, z, loop, normals, mesh);
    }
    for (; corner != end; ++corner)
        *out++ = *corner >= 0 ? edgeVertex_[*corner + cell] : centres[-1 - *corner];
    return out;
}

// The triangles of the block's cells that hold surface, into a buffer
// that is then appended to the mesh whole.
void BlockMesher::MakeTriangles(const BlockGrid& grid, const Block& block, const BlockField& field, Mesh& mesh)
{
    const CubeCases& table = CubeCases::Get();
    const CaseOffsets& offsets = Offsets();
    const CaseOffsets::Case* const cases = offsets.cases.data();
    const std::int16_t* const corners = offsets.corners.data();
    const std::uint32_t* const vertexOf = edgeVertex_.data();
    constexpr int kCells = kBlockCells * kBlockCells * kBlockCells;
    if (indices_.size() < kCells * offsets.mostCorners)
        indices_.resize(kCells * offsets.mostCorners);
    std::uint64_t spread[kRowCount];
    for (int row = 0; row < kRowCount; ++row)
        spread[row] = kRows.spread[field.inside[row]];
    std::uint32_t* out = indices_.data();
    for (int z = 0; z < kBlockCells; ++z) {
        for (int y = 0; y < kBlockCells; ++y) {
            const int row = z * kBlockPoints + y;
            unsigned bits = masks_.surfaceCells[row];
            if (bits == 0)
                continue;
            const std::uint64_t sides =
                spread[row] | spread[row + 1] << 1 | spread[row + kBlockPoints] << 2 | spread[row + kBlockPoints + 1] << 3;
            const int rowPoint = PointIndex(0, y, z);
            for (; bits != 0; bits &= bits - 1) {
                const int x = std::countr_zero(bits);
                const int mask = kRows.mask[sides >> (4 * x) & 0xff];
                const int cell = rowPoint + x;
                const std::uint8_t ambiguous = table.AmbiguousFaces(mask);
                const int joined = ambiguous != 0 ? JoinedFaces(ambiguous, field, cell, grid.threshold) : 0;
                const CaseOffsets::Case c = cases[CaseOffsets::Entry(mask, joined)];
                const std::int16_t* corner = corners + c.first;
                const std::int16_t* const end = corner + c.count;
                if (c.centred) {
                    out = EmitCentred(grid, block, field, mask, joined, x, y, z, corner, end, out, mesh);
                    continue;
                }
                for (; corner != end; corner += 3, out += 3) {
                    out[0] = vertexOf[corner[0] + cell];
                    out[1] = vertexOf[corner[1] + cell];
                    out[2] = vertexOf[corner[2] + cell];
                }
            }
        }
    }
    mesh.indices.insert(mesh.indices.end(), indices_.data(), out);
}

} // namespace edmetaball
