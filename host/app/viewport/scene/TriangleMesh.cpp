/*
 * Turns faces into triangles with flat normals, grouped by material slot, and works out what the
 * renderer may assume about the result. UnitSphere only lays out points and faces and hands them
 * to Triangulate, so both end in Finish. The steps there depend on their order: TurnOutwards
 * settles the winding and the closed flag, ComputeBounds gives the box, and FindPlanesIfConvex
 * needs all three. Since each face has vertices of its own, the test for closedness compares
 * positions, not indices.
 */
#include "TriangleMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// With 4 positions, corner 3 passes and corner 4 does not. A face that names the same corner twice
// in a row passes too; its collapsed triangle later keeps the mesh from counting as closed.
bool CornersValid(const std::vector<int>& face, std::size_t positionCount)
{
    return face.size() >= 3 && std::all_of(face.begin(), face.end(), [positionCount](int corner) {
               return corner >= 0 && static_cast<std::size_t>(corner) < positionCount;
           });
}

// Newell's normal: well defined for any planar or nearly planar polygon,
// turned by the corners' winding. A face without area gets +z.
TVec3f FaceNormal(const std::vector<TVec3f>& corners)
{
    // The sums are twice the polygon's areas as projected along each axis. The unit square (0,0),
    // (1,0), (1,1), (0,1) at z = 0 gives z = 2 from its third edge and nothing from the others, so
    // a counter-clockwise face points to +z.
    double x = 0.0, y = 0.0, z = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const TVec3f& a = corners[i];
        const TVec3f& b = corners[(i + 1) % corners.size()];
        x += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
        y += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
        z += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negation so that a NaN length also takes this way out.
    if (!(length > 0.0))
        return {0.0f, 0.0f, 1.0f};
    return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length)};
}

// Appends the polygon's corners as vertices of their own, fanned from the first.
void AppendFace(const std::vector<TVec3f>& corners, std::vector<MeshVertex>& vertices,
                std::vector<std::uint32_t>& indices)
{
    const TVec3f normal = FaceNormal(corners);
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (const TVec3f& corner : corners)
        vertices.push_back({corner, normal});
    // Five corners give the triangles (0,1,2), (0,2,3) and (0,3,4), counted from `first`. All keep
    // the polygon's winding, which the normal was made from.
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i)
        indices.insert(indices.end(), {first, first + i, first + i + 1});
}

// Corners at the same place count as one, so that faces which each have
// their own copy of a vertex still close up.
std::vector<std::uint32_t> WeldedCorners(const std::vector<MeshVertex>& vertices)
{
    // emplace leaves an existing entry alone, so each place maps to the lowest vertex index found
    // there: if vertices 0 and 5 coincide, welded[5] is 0. The comparison is exact; positions that
    // differ by a rounding step stay separate.
    std::map<std::tuple<float, float, float>, std::uint32_t> first;
    std::vector<std::uint32_t> welded(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const TVec3f& p = vertices[i].position;
        welded[i] = first.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<std::uint32_t>(i)).first->second;
    }
    return welded;
}

// Every directed edge appears once, and so does its reverse: a closed
// surface whose neighbouring triangles agree on their winding.
bool IsClosedAndConsistent(const TriangleMesh& mesh)
{
    if (mesh.indices.empty())
        return false;
    const std::vector<std::uint32_t> welded = WeldedCorners(mesh.vertices);
    // Two neighbours must walk their shared edge in opposite directions, 3 to 7 in one and 7 to 3
    // in the other. A second 3 to 7 means a neighbour wound the other way or a third triangle on
    // that edge.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = welded[mesh.indices[t + k]];
            const std::uint32_t b = welded[mesh.indices[t + (k + 1) % 3]];
            if (a == b)
                return false; // a collapsed triangle: no reliable winding
            if (++directed[{a, b}] > 1)
                return false;
        }
    }
    // An edge without its reverse lies on an open border.
    return std::all_of(directed.begin(), directed.end(), [&directed](const auto& edge) {
        return directed.count({edge.first.second, edge.first.first}) == 1;
    });
}

// Adds up the signed tetrahedra between the origin and each triangle; (1,0,0), (0,1,0), (0,0,1)
// gives 1/6. The sum is positive when triangles run counter-clockwise seen from outside. Only for
// a closed mesh is it independent of where the origin lies, so callers check that first.
double SignedVolume(const TriangleMesh& mesh)
{
    double volume = 0.0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const TVec3f& a = mesh.vertices[mesh.indices[t]].position;
        const TVec3f& b = mesh.vertices[mesh.indices[t + 1]].position;
        const TVec3f& c = mesh.vertices[mesh.indices[t + 2]].position;
        volume += static_cast<double>(a.x) * (static_cast<double>(b.y) * c.z - static_cast<double>(b.z) * c.y) +
                  static_cast<double>(a.y) * (static_cast<double>(b.z) * c.x - static_cast<double>(b.x) * c.z) +
                  static_cast<double>(a.z) * (static_cast<double>(b.x) * c.y - static_cast<double>(b.y) * c.x);
    }
    return volume / 6.0;
}

// An open or inconsistently wound mesh has no outside to decide by and keeps its winding.
// Otherwise a negative volume means all triangles face inwards; swapping two corners turns each
// one without touching the group ranges, and the normals, made from the old winding, have to be
// negated with them.
void TurnOutwards(TriangleMesh& mesh)
{
    mesh.closed = IsClosedAndConsistent(mesh);
    if (!mesh.closed || SignedVolume(mesh) >= 0.0)
        return;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
        std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    for (MeshVertex& vertex : mesh.vertices)
        vertex.normal = {-vertex.normal.x, -vertex.normal.y, -vertex.normal.z};
}

// The box starts from a real vertex, so the origin is not drawn into it by accident. Without
// vertices it keeps its zero defaults.
void ComputeBounds(TriangleMesh& mesh)
{
    if (mesh.vertices.empty())
        return;
    mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
    for (const MeshVertex& v : mesh.vertices) {
        const TVec3f& p = v.position;
        mesh.boundsMin = {std::min(mesh.boundsMin.x, p.x), std::min(mesh.boundsMin.y, p.y),
                          std::min(mesh.boundsMin.z, p.z)};
        mesh.boundsMax = {std::max(mesh.boundsMax.x, p.x), std::max(mesh.boundsMax.y, p.y),
                          std::max(mesh.boundsMax.z, p.z)};
    }
}

// The normal is the cross product of two edges, so it follows the winding. Corners (0,0,2),
// (1,0,2), (0,1,2) give normal (0,0,1) and offset 2. A triangle without area has no plane: the
// result is false and `plane` is left as it was.
bool PlaneOf(const TriangleMesh& mesh, std::size_t triangle, TrianglePlane& plane)
{
    const TVec3f& a = mesh.vertices[mesh.indices[triangle * 3]].position;
    const TVec3f& b = mesh.vertices[mesh.indices[triangle * 3 + 1]].position;
    const TVec3f& c = mesh.vertices[mesh.indices[triangle * 3 + 2]].position;
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0.0))
        return false;
    nx /= length;
    ny /= length;
    nz /= length;
    plane.normal = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)};
    plane.offset = static_cast<float>(nx * a.x + ny * a.y + nz * a.z);
    return true;
}

// Every vertex lies on or behind every triangle's plane.
void FindPlanesIfConvex(TriangleMesh& mesh)
{
    // The work is triangles times vertices. A fan has at most three vertices per triangle, so the
    // limit of 64 triangles keeps it to 64 * 192 = 12288 distance checks.
    const std::size_t triangles = mesh.indices.size() / 3;
    if (!mesh.closed || triangles > TriangleMesh::kMaxPickedTriangles)
        return;
    const TVec3f size{mesh.boundsMax.x - mesh.boundsMin.x, mesh.boundsMax.y - mesh.boundsMin.y,
                      mesh.boundsMax.z - mesh.boundsMin.z};
    // Relative to the longest side of the box, so the answer does not depend on the mesh's scale:
    // a side of 2 allows 0.00002. Without it, rounding would put corners of a flat face in front
    // of their own plane.
    const float tolerance = 1e-5f * std::max({size.x, size.y, size.z});
    std::vector<TrianglePlane> planes(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        // One triangle without a plane rules the whole mesh out, because `planes` must match the
        // triangles one for one.
        if (!PlaneOf(mesh, t, planes[t]))
            return;
        const TrianglePlane& p = planes[t];
        for (const MeshVertex& v : mesh.vertices)
            if (p.normal.x * v.position.x + p.normal.y * v.position.y + p.normal.z * v.position.z - p.offset >
                tolerance)
                return;
    }
    // Set together and only after all triangles have passed, so `convex` does not stand beside a
    // partial list.
    mesh.convex = true;
    mesh.planes = std::move(planes);
}

void Finish(TriangleMesh& mesh)
{
    TurnOutwards(mesh);
    ComputeBounds(mesh);
    FindPlanesIfConvex(mesh);
}

} // namespace

TriangleMesh Triangulate(const tsxhost::WorldMesh& mesh)
{
    struct Part {
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
    };
    // An ordered map, which is what puts the groups in ascending material index.
    std::map<int, Part> byMaterial;
    std::vector<TVec3f> corners;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        if (!CornersValid(mesh.faces[f], mesh.positions.size()))
            continue;
        corners.clear();
        for (int corner : mesh.faces[f])
            corners.push_back(mesh.positions[static_cast<std::size_t>(corner)]);
        // A face without a material entry, or with a negative one, goes to slot 0. `f` counts the
        // skipped faces as well, so the two arrays stay in step.
        const int material = f < mesh.faceMaterials.size() ? std::max(mesh.faceMaterials[f], 0) : 0;
        Part& part = byMaterial[material];
        AppendFace(corners, part.vertices, part.indices);
    }
    TriangleMesh out;
    for (const auto& [material, part] : byMaterial) {
        // Each part's indices start at 0 and are shifted past the vertices already joined: after a
        // part of 8 vertices, the next one's index 0 becomes 8.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        out.groups.push_back({material, static_cast<std::uint32_t>(out.indices.size()),
                              static_cast<std::uint32_t>(part.indices.size())});
        out.vertices.insert(out.vertices.end(), part.vertices.begin(), part.vertices.end());
        for (std::uint32_t index : part.indices)
            out.indices.push_back(base + index);
    }
    Finish(out);
    return out;
}

// The clamps leave at least 3 slices and 2 stacks, which is 5 points and 6 triangles. In general
// there are 2 * slices * (stacks - 1) triangles, so 8 slices and 5 stacks just reach the limit of
// 64 for getting planes, while 16 and 8 make 224 and get none.
TriangleMesh UnitSphere(int slices, int stacks)
{
    constexpr float kPi = 3.14159265358979f;
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    // One point per pole and `slices` per ring between them: nothing
    // repeated at the seam or the poles, so the sphere closes exactly.
    std::vector<TVec3f> points{{0.0f, 0.0f, 1.0f}};
    for (int ring = 1; ring < stacks; ++ring) {
        const float polar = kPi * static_cast<float>(ring) / static_cast<float>(stacks);
        for (int j = 0; j < slices; ++j) {
            const float azimuth = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            points.push_back(
                {std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar)});
        }
    }
    points.push_back({0.0f, 0.0f, -1.0f});
    const int north = 0;
    const int south = static_cast<int>(points.size() - 1);
    // Rings count from 1 and point 0 is the north pole. The remainder joins the last column to the
    // first: with 8 slices, at(1, 8) is point 1, the same as at(1, 0).
    const auto at = [slices](int ring, int column) { return 1 + (ring - 1) * slices + column % slices; };

    tsxhost::WorldMesh faces;
    faces.positions = points;
    // Each slice is a triangle at either pole with quads between, all counter-clockwise seen from
    // outside. With 2 stacks there is a single ring and no quads.
    for (int j = 0; j < slices; ++j) {
        faces.faces.push_back({north, at(1, j), at(1, j + 1)});
        for (int ring = 1; ring + 1 < stacks; ++ring)
            faces.faces.push_back({at(ring, j), at(ring + 1, j), at(ring + 1, j + 1), at(ring, j + 1)});
        faces.faces.push_back({at(stacks - 1, j), south, at(stacks - 1, j + 1)});
    }
    return Triangulate(faces);
}
