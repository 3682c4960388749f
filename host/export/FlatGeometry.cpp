/*
 * Turns a host mesh into unshared, flat-shaded corners and triangle indices, and builds the sphere
 * mesh used for metaball primitives. BuildFlatGeometry sorts the faces by material slot, has
 * CornersValid and FaceNormal pass or drop each one, and lets AppendFace write the rest. Positions
 * and indices go in together, so an index counts corners across the whole geometry, not within its
 * part.
 */
#include "FlatGeometry.h"

#include "AxisChange.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace edexport {

namespace {

struct Normal {
    double x = 0, y = 0, z = 0;
};

bool CornersValid(const std::vector<int>& face, std::size_t vertexCount)
{
    // One bad index drops the whole face, not just that corner. FaceNormal and AppendFace index
    // positions without a check of their own and depend on this.
    return face.size() >= 3 &&
           std::all_of(face.begin(), face.end(), [&](int i) { return i >= 0 && std::size_t(i) < vertexCount; });
}

// Newell's method: the polygon's area-weighted normal, robust for
// non-planar faces; zero length means the face has no area.
bool FaceNormal(const std::vector<TVec3f>& positions, const std::vector<int>& face, Normal& normal)
{
    Normal n;
    for (std::size_t i = 0; i < face.size(); ++i) {
        const TVec3f& a = positions[face[i]];
        const TVec3f& b = positions[face[(i + 1) % face.size()]];
        n.x += (double(a.y) - b.y) * (double(a.z) + b.z);
        n.y += (double(a.z) - b.z) * (double(a.x) + b.x);
        // For the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane the four terms are 0, 0,
        // 2, 0: z is 2, twice the area, and positive because the corners run counter-clockwise.
        n.z += (double(a.x) - b.x) * (double(a.y) + b.y);
    }
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Written as a negated comparison so that a NaN length fails too; normal is left untouched on
    // failure.
    if (!(length > 1e-20) || !std::isfinite(length))
        return false;
    normal = {n.x / length, n.y / length, n.z / length};
    return true;
}

void AppendFace(const std::vector<TVec3f>& positions, const std::vector<int>& face, const Normal& n, FlatGeometry& out,
                FlatGeometry::Part& part)
{
    // Taken before the corners are appended: it is the index of this face's first corner.
    const std::uint32_t base = std::uint32_t(out.VertexCount());
    const TVec3f hostNormal{float(n.x), float(n.y), float(n.z)};
    const Float3 normal = ToGltfPoint(hostNormal);
    for (int corner : face) {
        const Float3 p = ToGltfPoint(positions[corner]);
        out.positions.insert(out.positions.end(), p.begin(), p.end());
        out.normals.insert(out.normals.end(), normal.begin(), normal.end());
    }
    // A face of five corners gives (0,1,2), (0,2,3), (0,3,4), each plus base; n corners give n - 2
    // triangles in the face's own winding.
    for (std::uint32_t i = 1; i + 1 < face.size(); ++i) {
        part.indices.push_back(base);
        part.indices.push_back(base + i);
        part.indices.push_back(base + i + 1);
    }
}

} // namespace

FlatGeometry BuildFlatGeometry(const tsxhost::WorldMesh& mesh)
{
    // Faces by slot, in their own order within a slot.
    std::map<int, std::vector<std::size_t>> facesBySlot;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        // Faces beyond the end of faceMaterials fall into slot 0.
        const int slot = f < mesh.faceMaterials.size() ? mesh.faceMaterials[f] : 0;
        facesBySlot[slot].push_back(f);
    }
    FlatGeometry out;
    for (const auto& [slot, faces] : facesBySlot) {
        FlatGeometry::Part part;
        part.slot = slot;
        for (std::size_t f : faces) {
            Normal normal;
            if (CornersValid(mesh.faces[f], mesh.positions.size()) && FaceNormal(mesh.positions, mesh.faces[f], normal))
                AppendFace(mesh.positions, mesh.faces[f], normal, out, part);
        }
        // A slot whose faces were all dropped gets no part, so a part's position in the list can
        // differ from its slot.
        if (!part.indices.empty())
            out.parts.push_back(std::move(part));
    }
    return out;
}

tsxhost::WorldMesh MetaballSphereMesh()
{
    constexpr int kSegments = 16; // around z
    constexpr int kRings = 8;     // pole to pole
    tsxhost::WorldMesh mesh;
    const double pi = std::numbers::pi;
    constexpr double kRadius = 0.5;
    mesh.positions.push_back({0, 0, float(kRadius)});
    for (int ring = 1; ring < kRings; ++ring) {
        const double theta = pi * ring / kRings;
        for (int s = 0; s < kSegments; ++s) {
            const double phi = 2 * pi * s / kSegments;
            mesh.positions.push_back({float(kRadius * std::sin(theta) * std::cos(phi)),
                                      float(kRadius * std::sin(theta) * std::sin(phi)),
                                      float(kRadius * std::cos(theta))});
        }
    }
    mesh.positions.push_back({0, 0, float(-kRadius)});
    // Vertex 0 is the north pole, 1 to 112 are the seven rings of 16, and 113 is the south pole.
    const int south = int(mesh.positions.size()) - 1;
    // The modulo closes each ring: at(1, 16) is vertex 1 again, not 17, the first of ring 2.
    auto at = [](int ring, int s) { return 1 + (ring - 1) * kSegments + (s % kSegments); };
    // Counter-clockwise seen from outside.
    for (int s = 0; s < kSegments; ++s)
        mesh.faces.push_back({0, at(1, s), at(1, s + 1)});
    for (int ring = 1; ring + 1 < kRings; ++ring)
        for (int s = 0; s < kSegments; ++s)
            mesh.faces.push_back({at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s + 1)});
    // The order of s + 1 and s is swapped against the north cap, since this cap is seen from
    // below.
    for (int s = 0; s < kSegments; ++s)
        mesh.faces.push_back({south, at(kRings - 1, s + 1), at(kRings - 1, s)});
    mesh.faceMaterials.assign(mesh.faces.size(), 0);
    return mesh;
}

} // namespace edexport
