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
    meshedBlocks_ = 0;
    mesh.vertices.clear();
    mesh.indices.clear();
}

void BlockMesher::AddBlock(BlockGrid& grid, std::int32_t index, const BlockField& field, Mesh& mesh)
{
    const auto firstNew = static_cast<std::uint32_t>(mesh.vertices.size());
    NumberEdges(grid, index, field, firstNew);
    placer_.PlaceEdges(grid, grid.blocks[index], field, pending_, mesh);
    MakeTriangles(grid, grid.blocks[index], field, mesh);
}

// Every edge of the block's points where the side changes gets its
// vertex's number: the one the neighbour below made, for an edge on a lower
// face, else a new one (placed after). Numbers of edges on the upper faces
// go into the block's face tables.
void BlockMesher::NumberEdges(BlockGrid& grid, std::int32_t index, const BlockField& field, std::uint32_t firstNew)
{
    constexpr unsigned kCellBits = (1u << kBlockCells) - 1;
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
    pending_.clear();
    for (int z = 0; z < kBlockPoints; ++z) {
        for (int y = 0; y < kBlockPoints; ++y) {
            const int row = z * kBlockPoints + y;
            const unsigned here = field.inside[row];
            const unsigned crossings[3] = {(here ^ here >> 1) & kCellBits,
                                           y < kBlockCells ? here ^ field.inside[row + 1] : 0u,
                                           z < kBlockCells ? here ^ field.inside[row + kBlockPoints] : 0u};
            for (int axis = 0; axis < 3; ++axis) {
                for (unsigned bits = crossings[axis]; bits != 0; bits &= bits - 1) {
                    const int p[3] = {std::countr_zero(bits), y, z};
                    const int u = kAcrossAxes[axis][0], v = kAcrossAxes[axis][1];
                    // The neighbour below across the first axis where the edge lies on the lower face.
                    const int from = p[u] == 0 ? u : p[v] == 0 ? v : -1;
                    std::uint32_t vertex = firstNew;
                    if (from >= 0 && lower[from] != nullptr)
                        vertex = lower[from][FaceEntry(from, axis, p)];
                    // A number not made before this block can only be a stale
                    // entry: never the case while shared points agree bit for
                    // bit, and a vertex of its own keeps the mesh's indices valid.
                    if (vertex >= firstNew) {
                        vertex = firstNew + static_cast<std::uint32_t>(pending_.size());
                        pending_.push_back({static_cast<std::uint8_t>(p[0]), static_cast<std::uint8_t>(y),
                                            static_cast<std::uint8_t>(z), static_cast<std::uint8_t>(axis)});
                    }
                    edgeVertex_[axis * kPointCount + PointIndex(p[0], y, z)] = vertex;
                    if (p[u] == kBlockCells)
                        upper[FaceEntry(u, axis, p)] = vertex;
                    if (p[v] == kBlockCells)
                        upper[FaceEntry(v, axis, p)] = vertex;
                }
            }
        }
    }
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
                PlaceCentreVertex(grid, block, field, c.cell % kSlabStride % kBlockPoints,
                                  c.cell % kSlabStride / kBlockPoints, c.cell / kSlabStride, loop, normals, mesh);
            }
        }
        for (; corner != end; ++corner)
            *out++ = *corner >= 0 ? edgeVertex_[*corner + c.cell] : centres[-1 - *corner];
    }
}

} // namespace edmetaball
