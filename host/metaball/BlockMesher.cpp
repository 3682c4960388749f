#include "BlockMesher.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace edmetaball {

namespace {

// Edges on a block's lower faces: per axis, the 15 positions across it
// with a zero coordinate, times the 8 positions along it.
constexpr int kAcross = 2 * kBlockCells - 1;
constexpr int kSharedSlots = 3 * kAcross * kBlockCells;

// The two axes across an axis, in ascending order.
constexpr int kAcrossAxes[3][2] = {{1, 2}, {0, 2}, {0, 1}};

int SharedSlot(int axis, const std::array<int, 3>& q)
{
    const int j = q[kAcrossAxes[axis][0]], k = q[kAcrossAxes[axis][1]];
    const int across = j == 0 ? k : kBlockCells - 1 + j;
    return (axis * kAcross + across) * kBlockCells + q[axis];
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
    }
};

const CaseOffsets& Offsets()
{
    static const CaseOffsets offsets;
    return offsets;
}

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
    shared_.clear();
    mesh.vertices.clear();
    mesh.indices.clear();
}

void BlockMesher::AddBlock(BlockGrid& grid, std::int32_t index, const BlockField& field, Mesh& mesh)
{
    MakeVertices(grid, index, field, mesh);
    MakeTriangles(grid, grid.blocks[index], field, mesh);
}

// A vertex for every edge of the block's points where the side changes:
// first each edge gets its vertex's number (new, or the one a neighbour
// made for a shared edge), then the new vertices are placed.
void BlockMesher::MakeVertices(BlockGrid& grid, std::int32_t index, const BlockField& field, Mesh& mesh)
{
    constexpr unsigned kCellBits = (1u << kBlockCells) - 1;
    const std::uint32_t firstNew = static_cast<std::uint32_t>(mesh.vertices.size());
    pending_.clear();
    for (int z = 0; z < kBlockPoints; ++z) {
        const bool zInner = z > 0 && z < kBlockCells;
        for (int y = 0; y < kBlockPoints; ++y) {
            const bool yInner = y > 0 && y < kBlockCells;
            const int row = z * kBlockPoints + y;
            const unsigned here = field.inside[row];
            const unsigned crossings[3] = {(here ^ here >> 1) & kCellBits,
                                           y < kBlockCells ? here ^ field.inside[row + 1] : 0u,
                                           z < kBlockCells ? here ^ field.inside[row + kBlockPoints] : 0u};
            if ((crossings[0] | crossings[1] | crossings[2]) == 0)
                continue;
            for (int axis = 0; axis < 3; ++axis) {
                // Whether the edges lie off the block's faces, across the axis.
                const bool acrossInner = axis == 0 ? (yInner && zInner) : axis == 1 ? zInner : yInner;
                for (unsigned bits = crossings[axis]; bits != 0; bits &= bits - 1) {
                    const int x = std::countr_zero(bits);
                    const bool inner = acrossInner && (axis == 0 || (x > 0 && x < kBlockCells));
                    std::uint32_t& slot = edgeVertex_[axis * kPointCount + row * kBlockPoints + x];
                    if (inner) {
                        slot = firstNew + static_cast<std::uint32_t>(pending_.size());
                        pending_.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                            static_cast<std::uint8_t>(z), static_cast<std::uint8_t>(axis)});
                    } else {
                        slot = SharedVertex(grid, index, {x, y, z}, axis, firstNew);
                    }
                }
            }
        }
    }
    PlaceEdgeVertices(grid, grid.blocks[index], field, pending_, mesh);
}

std::uint32_t BlockMesher::SharedVertex(BlockGrid& grid, std::int32_t index, Point p, int axis, std::uint32_t firstNew)
{
    // The owner is the block holding the lower end among its own points.
    int offset = 0;
    std::array<int, 3> q = {p.x, p.y, p.z};
    for (int c = 0; c < 3; ++c) {
        if (q[c] == kBlockCells) {
            offset |= 1 << c;
            q[c] = 0;
        }
    }
    const std::int32_t owner = offset == 0 ? index : grid.Neighbour(index, offset);
    if (grid.blocks[owner].sharedEdges < 0) {
        grid.blocks[owner].sharedEdges = static_cast<std::int32_t>(shared_.size());
        shared_.resize(shared_.size() + kSharedSlots, -1);
    }
    std::int32_t& entry = shared_[grid.blocks[owner].sharedEdges + SharedSlot(axis, q)];
    if (entry < 0) {
        entry = static_cast<std::int32_t>(firstNew + pending_.size());
        pending_.push_back({static_cast<std::uint8_t>(p.x), static_cast<std::uint8_t>(p.y), static_cast<std::uint8_t>(p.z),
                            static_cast<std::uint8_t>(axis)});
    }
    return static_cast<std::uint32_t>(entry);
}

// First the block's cells that hold surface, with their cases, so that
// the indices can be made room for at once; then their triangles.
void BlockMesher::MakeTriangles(const BlockGrid& grid, const Block& block, const BlockField& field, Mesh& mesh)
{
    const CubeCases& cases = CubeCases::Get();
    const CaseOffsets& offsets = Offsets();
    std::size_t indexCount = 0;
    cellCount_ = 0;
    for (int z = 0; z < kBlockCells; ++z) {
        for (int y = 0; y < kBlockCells; ++y) {
            const int row = z * kBlockPoints + y;
            const unsigned r0 = field.inside[row], r1 = field.inside[row + 1];
            const unsigned r2 = field.inside[row + kBlockPoints], r3 = field.inside[row + kBlockPoints + 1];
            unsigned all = r0 & r1 & r2 & r3;
            unsigned any = r0 | r1 | r2 | r3;
            all &= all >> 1;
            any |= any >> 1;
            for (unsigned bits = any & ~all & ((1u << kBlockCells) - 1); bits != 0; bits &= bits - 1) {
                const int x = std::countr_zero(bits);
                const int mask = (r0 >> x & 3) | (r1 >> x & 3) << 2 | (r2 >> x & 3) << 4 | (r3 >> x & 3) << 6;
                const int cell = row * kBlockPoints + x;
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
                cells_[cellCount_++] = {static_cast<std::uint16_t>(cell), static_cast<std::uint16_t>(entry)};
                indexCount += offsets.first[entry + 1] - offsets.first[entry];
            }
        }
    }
    const std::size_t first = mesh.indices.size();
    mesh.indices.resize(first + indexCount);
    std::uint32_t* out = mesh.indices.data() + first;
    for (int i = 0; i < cellCount_; ++i) {
        const SurfaceCell c = cells_[i];
        const std::int16_t* corner = offsets.corners.data() + offsets.first[c.entry];
        const std::int16_t* end = offsets.corners.data() + offsets.first[c.entry + 1];
        if (!offsets.centred[c.entry]) {
            for (; corner != end; corner += 3, out += 3) {
                out[0] = edgeVertex_[corner[0] + c.cell];
                out[1] = edgeVertex_[corner[1] + c.cell];
                out[2] = edgeVertex_[corner[2] + c.cell];
            }
            continue;
        }
        std::uint32_t centres[4];
        {
            int count = 0;
            for (const CellLoop& loop : cases.Centres(c.entry / 64, static_cast<std::uint8_t>(c.entry % 64))) {
                Vec3 normals;
                for (int k = 0; k < loop.count; ++k) {
                    const Vec3 n = mesh.vertices[edgeVertex_[kCell.edgeOffset[loop.edges[k]] + c.cell]].normal;
                    normals.x += n.x, normals.y += n.y, normals.z += n.z;
                }
                centres[count++] = static_cast<std::uint32_t>(mesh.vertices.size());
                PlaceCentreVertex(grid, block, field, c.cell % kBlockPoints, c.cell / kBlockPoints % kBlockPoints,
                                  c.cell / kRowCount, loop, normals, mesh);
            }
        }
        for (; corner != end; ++corner)
            *out++ = *corner >= 0 ? edgeVertex_[*corner + c.cell] : centres[-1 - *corner];
    }
}

} // namespace edmetaball
