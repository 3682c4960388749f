#include "BlockMesher.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace edmetaball {

namespace {

// The two axes across an axis, in ascending order.
constexpr int kAcrossAxes[3][2] = {{1, 2}, {0, 2}, {0, 1}};

// A block's face tables: for each axis, its upper face across that axis,
// the edges along each of the two axes in the face, by the point's two
// coordinates in the face.
constexpr int kFaceEntries = 3 * 2 * kRowCount;

int FaceEntry(int face, int edgeAxis, const int (&p)[3])
{
    const int u = kAcrossAxes[face][0], v = kAcrossAxes[face][1];
    return ((face * 2 + (edgeAxis == u ? 0 : 1)) * kBlockPoints + p[u]) * kBlockPoints + p[v];
}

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
// k-th centre as −1 − k.
struct CaseOffsets {
    std::vector<std::uint32_t> first; // per case entry (mask * 64 + joined), one past the end last
    std::vector<std::int16_t> corners;
    std::vector<std::uint8_t> centred; // per case entry: whether any triangle uses a centre
    CaseOffsets()
    {
        const CubeCases& cases = CubeCases::Get();
        first.resize(256 * 64 + 1);
        centred.resize(256 * 64);
        for (int entry = 0; entry < 256 * 64; ++entry) {
            first[entry] = static_cast<std::uint32_t>(corners.size());
            centred[entry] = !cases.Centres(entry / 64, static_cast<std::uint8_t>(entry % 64)).empty();
            for (const CellTriangle& tri : cases.Triangles(entry / 64, static_cast<std::uint8_t>(entry % 64))) {
                for (const std::uint8_t e : tri.edges)
                    corners.push_back(static_cast<std::int16_t>(e < kCentreCode ? kCell.edgeOffset[e] : kCentreCode - 1 - e));
            }
        }
        first.back() = static_cast<std::uint32_t>(corners.size());
        for (int entry = 0; entry < 256 * 64; ++entry)
            mostCorners = std::max<std::size_t>(mostCorners, first[entry + 1] - first[entry]);
    }
    std::size_t mostCorners = 0; // in any one cell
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

namespace {

// The edges of a row along `axis` that lie on none of the block's faces.
unsigned OffTheFaces(int axis, int y, int z)
{
    const auto inner = [](int c) { return c > 0 && c < kBlockCells; };
    constexpr unsigned kInnerX = ((1u << kBlockCells) - 1) & ~1u; // x from 1 to 7
    switch (axis) {
    case 0:
        return inner(y) && inner(z) ? (1u << kBlockCells) - 1 : 0u;
    case 1:
        return inner(z) ? kInnerX : 0u;
    default:
        return inner(y) ? kInnerX : 0u;
    }
}

} // namespace

// Every edge of the block's points where the side changes gets its
// vertex's number: the one the neighbour below made, for an edge on a lower
// face, else a new one (placed after). Numbers of edges on the upper faces
// go into the block's face tables.
void BlockMesher::NumberEdges(BlockGrid& grid, std::int32_t index, const BlockField& field, std::uint32_t firstNew)
{
    Block& block = grid.blocks[index];
    block.faces = meshedBlocks_++ * kFaceEntries;
    if (faces_.size() < static_cast<std::size_t>(block.faces + kFaceEntries))
        faces_.resize(static_cast<std::size_t>(block.faces + kFaceEntries));
    std::uint32_t* upper = faces_.data() + block.faces;
    const std::uint32_t* lower[3];
    for (int axis = 0; axis < 3; ++axis) {
        const std::int32_t below = grid.LowerNeighbour(index, axis);
        const std::int32_t faces = below >= 0 ? grid.blocks[below].faces : -1;
        lower[axis] = faces >= 0 ? faces_.data() + faces : nullptr;
    }
    pending_.count = 0;
    const auto fresh = [&](int x, int y, int z, int axis) {
        pending_.Add(x, y, z, axis, field);
        return firstNew + static_cast<std::uint32_t>(pending_.count - 1);
    };
    for (int z = 0; z < kBlockPoints; ++z) {
        for (int y = 0; y < kBlockPoints; ++y) {
            const int row = z * kBlockPoints + y;
            if (masks_.anyCrossing[row] == 0)
                continue;
            const int rowPoint = PointIndex(0, y, z);
            for (int axis = 0; axis < 3; ++axis) {
                const unsigned bits = masks_.crossings[axis][row];
                if (bits == 0)
                    continue;
                std::uint32_t* const vertexOf = edgeVertex_.data() + axis * kPointCount + rowPoint;
                const unsigned inner = bits & OffTheFaces(axis, y, z);
                for (unsigned b = inner; b != 0; b &= b - 1) {
                    const int x = std::countr_zero(b);
                    vertexOf[x] = fresh(x, y, z, axis);
                }
                const int u = kAcrossAxes[axis][0], v = kAcrossAxes[axis][1];
                for (unsigned b = bits & ~inner; b != 0; b &= b - 1) {
                    const int p[3] = {std::countr_zero(b), y, z};
                    // The neighbour below across the first axis where the edge lies on the lower face.
                    const int from = p[u] == 0 ? u : p[v] == 0 ? v : -1;
                    std::uint32_t vertex = firstNew + static_cast<std::uint32_t>(pending_.count);
                    if (from >= 0 && lower[from] != nullptr)
                        vertex = lower[from][FaceEntry(from, axis, p)];
                    // A number not made before this block can only be a stale
                    // entry: never the case while shared points agree bit for
                    // bit, and a vertex of its own keeps the mesh's indices valid.
                    if (vertex >= firstNew)
                        vertex = fresh(p[0], y, z, axis);
                    vertexOf[p[0]] = vertex;
                    if (p[u] == kBlockCells)
                        upper[FaceEntry(u, axis, p)] = vertex;
                    if (p[v] == kBlockCells)
                        upper[FaceEntry(v, axis, p)] = vertex;
                }
            }
        }
    }
    pending_.PadToLanes();
}

// The triangles of the block's cells that hold surface, into a buffer
// that is then appended to the mesh whole.
void BlockMesher::MakeTriangles(const BlockGrid& grid, const Block& block, const BlockField& field, Mesh& mesh)
{
    const CubeCases& cases = CubeCases::Get();
    const CaseOffsets& offsets = Offsets();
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
            const std::uint64_t corners =
                spread[row] | spread[row + 1] << 1 | spread[row + kBlockPoints] << 2 | spread[row + kBlockPoints + 1] << 3;
            for (; bits != 0; bits &= bits - 1) {
                const int x = std::countr_zero(bits);
                const int mask = kRows.mask[corners >> (4 * x) & 0xff];
                const int cell = PointIndex(x, y, z);
                int joined = 0;
                if (const std::uint8_t ambiguous = cases.AmbiguousFaces(mask)) {
                    float corner[8];
                    for (int k = 0; k < 8; ++k)
                        corner[k] = field.values[cell + kCell.cornerOffset[k]];
                    for (int f = 0; f < 6; ++f) {
                        if ((ambiguous >> f & 1) && JoinedAcross(f, corner, grid.threshold))
                            joined |= 1 << f;
                    }
                }
                const int entry = mask * 64 + joined;
                const std::int16_t* corner = offsets.corners.data() + offsets.first[entry];
                const std::int16_t* const end = offsets.corners.data() + offsets.first[entry + 1];
                if (!offsets.centred[entry]) {
                    for (; corner != end; corner += 3, out += 3) {
                        out[0] = edgeVertex_[corner[0] + cell];
                        out[1] = edgeVertex_[corner[1] + cell];
                        out[2] = edgeVertex_[corner[2] + cell];
                    }
                    continue;
                }
                std::uint32_t centres[4];
                int count = 0;
                for (const CellLoop& loop : cases.Centres(mask, static_cast<std::uint8_t>(joined))) {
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
            }
        }
    }
    mesh.indices.insert(mesh.indices.end(), indices_.data(), out);
}

} // namespace edmetaball
