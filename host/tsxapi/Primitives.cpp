#include "Primitives.h"

#include "Objects.h"
#include "PolyGeometry.h"
#include "Scene.h"

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace tsxhost::internal {
namespace {

// Geometry gathered before it becomes host blocks.
struct MeshDraft {
    std::vector<TVec3f> vertices;
    std::vector<tsxUV> uvs;
    // Separate indices let corners share a position and still differ in UV, as along box edges and
    // the sphere's seam.
    struct Corner {
        int vertex, uv;
    };
    std::vector<std::vector<Corner>> faces; // counter-clockwise seen from outside
};

// The draft as a mesh that polyhedra share: face records as a fresh face
// record of the host has them, corners zero but for their indices.
SharedMesh* ToSharedMesh(const MeshDraft& d)
{
    auto* mesh = new SharedMesh;
    mesh->vertices = d.vertices;
    mesh->uvs = d.uvs;
    std::size_t corners = 0;
    for (const auto& face : d.faces)
        corners += face.size();
    mesh->corners.resize(corners);
    mesh->records.resize(d.faces.size());
    mesh->faces.reserve(d.faces.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < d.faces.size(); ++i) {
        tsxFACE& f = mesh->records[i];
        f = tsxFACE{};
        f.nbrVxs = static_cast<int16_t>(d.faces[i].size());
        f.vxs = mesh->corners.data() + at;
        f.flags[0] = 0;
        f.flags[1] = 1;
        f.flags[2] = 2;
        for (const MeshDraft::Corner& c : d.faces[i]) {
            mesh->corners[at].vertexIndex = c.vertex;
            mesh->corners[at].uvIndex = c.uv;
            ++at;
        }
        mesh->faces.push_back({&f, f.vxs, f.nbrVxs});
    }
    return mesh;
}

// A primitive of a shape and size made before is made from the same mesh:
// the draft is drawn only for the first.
template <class Draw>
Polyhedron* Realize(const char* baseName, const PrimitiveKey& key, Draw draw)
{
    Scene& s = TheScene();
    SharedMesh* mesh = s.lastSharedMesh && s.lastSharedMesh->cacheKey == key ? s.lastSharedMesh : nullptr;
    if (!mesh) {
        auto it = s.sharedMeshes.find(key);
        mesh = it != s.sharedMeshes.end() ? it->second : nullptr;
    }
    Polyhedron* p = NewPolyhedron(baseName);
    if (!p)
        return nullptr;
    if (!mesh) {
        mesh = ToSharedMesh(draw());
        mesh->cacheKey = key;
        s.sharedMeshes.emplace(key, mesh);
    }
    s.lastSharedMesh = mesh;
    ShareGeometry(*p, *mesh);
    return p;
}

// A (segments+1)^2 grid of UVs appended to the draft; returns its first index.
int AddUVGrid(MeshDraft& d, int segments)
{
    const int first = int(d.uvs.size());
    for (int j = 0; j <= segments; ++j)
        for (int i = 0; i <= segments; ++i)
            d.uvs.push_back({float(i) / float(segments), float(j) / float(segments)});
    return first;
}

// One side of a box: a grid spanned by u and v from `origin`, facing u x v.
struct BoxSide {
    int axisU, axisV, axisN; // which lattice coordinates run along u, v and the normal
    bool flipU;              // mirrors u so that u x v points outward
    int normalValue;         // 0 or segments: which face of the lattice
};

MeshDraft PlaneDraft(int segments, float size)
{
    MeshDraft d;
    const float step = size / float(segments), half = size / 2.0f;
    for (int j = 0; j <= segments; ++j)
        for (int i = 0; i <= segments; ++i)
            d.vertices.push_back({-half + step * float(i), -half + step * float(j), 0.0f});
    AddUVGrid(d, segments);
    const int row = segments + 1;
    for (int j = 0; j < segments; ++j)
        for (int i = 0; i < segments; ++i) {
            const int a = j * row + i;
            d.faces.push_back({{a, a}, {a + 1, a + 1}, {a + row + 1, a + row + 1}, {a + row, a + row}});
        }
    return d;
}

MeshDraft CubeDraft(int segments, TVec3f sides)
{
    MeshDraft d;
    // Vertices on the surface of a lattice, shared by the faces that meet there.
    std::map<std::tuple<int, int, int>, int> lattice;
    auto vertexAt = [&](int c[3]) {
        auto [it, added] = lattice.try_emplace({c[0], c[1], c[2]}, int(d.vertices.size()));
        if (added)
            d.vertices.push_back({sides.x * (float(c[0]) / float(segments) - 0.5f),
                                  sides.y * (float(c[1]) / float(segments) - 0.5f),
                                  sides.z * (float(c[2]) / float(segments) - 0.5f)});
        return it->second;
    };
    const BoxSide boxSides[6] = {
        {0, 1, 2, false, segments}, // top, +z
        {0, 1, 2, true, 0},         // bottom, -z
        {1, 2, 0, false, segments}, // +x
        {1, 2, 0, true, 0},         // -x
        {2, 0, 1, false, segments}, // +y
        {2, 0, 1, true, 0},         // -y
    };
    for (const BoxSide& side : boxSides) {
        const int uvBase = AddUVGrid(d, segments);
        for (int j = 0; j < segments; ++j)
            for (int i = 0; i < segments; ++i) {
                std::vector<MeshDraft::Corner> quad;
                const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (const auto& st : steps) {
                    const int u = i + st[0], v = j + st[1];
                    int c[3];
                    c[side.axisU] = side.flipU ? segments - u : u;
                    c[side.axisV] = v;
                    c[side.axisN] = side.normalValue;
                    quad.push_back({vertexAt(c), uvBase + v * (segments + 1) + u});
                }
                d.faces.push_back(std::move(quad));
            }
    }
    return d;
}

MeshDraft SphereDraft(int lon, int lat, float radius)
{
    MeshDraft d;
    const double pi = std::numbers::pi;
    d.vertices.push_back({0.0f, 0.0f, radius}); // north pole
    for (int j = 1; j < lat; ++j) {
        const double theta = pi * j / lat;
        for (int i = 0; i < lon; ++i) {
            const double phi = 2.0 * pi * i / lon;
            d.vertices.push_back({float(radius * std::sin(theta) * std::cos(phi)),
                                  float(radius * std::sin(theta) * std::sin(phi)), float(radius * std::cos(theta))});
        }
    }
    const int south = int(d.vertices.size());
    d.vertices.push_back({0.0f, 0.0f, -radius});
    // UVs on a (lon+1) x (lat+1) grid: the seam column is doubled.
    for (int j = 0; j <= lat; ++j)
        for (int i = 0; i <= lon; ++i)
            d.uvs.push_back({float(i) / float(lon), 1.0f - float(j) / float(lat)});
    auto ring = [&](int j, int i) { return 1 + (j - 1) * lon + (i % lon); };
    auto uv = [&](int j, int i) { return j * (lon + 1) + i; };
    for (int i = 0; i < lon; ++i) {
        d.faces.push_back({{0, uv(0, i)}, {ring(1, i), uv(1, i)}, {ring(1, i + 1), uv(1, i + 1)}});
        for (int j = 1; j < lat - 1; ++j)
            d.faces.push_back({{ring(j, i), uv(j, i)},
                               {ring(j + 1, i), uv(j + 1, i)},
                               {ring(j + 1, i + 1), uv(j + 1, i + 1)},
                               {ring(j, i + 1), uv(j, i + 1)}});
        d.faces.push_back(
            {{ring(lat - 1, i), uv(lat - 1, i)}, {south, uv(lat, i)}, {ring(lat - 1, i + 1), uv(lat - 1, i + 1)}});
    }
    return d;
}

} // namespace

Polyhedron* BuildPlane(int segments, float size)
{
    if (segments < 1 || segments > kMaxSegments || !(size > 0.0f) || !std::isfinite(size))
        return nullptr;
    return Realize("Plane", PrimitiveKey{'p', segments, 0, size, 0.0f, 0.0f},
                   [&] { return PlaneDraft(segments, size); });
}

Polyhedron* BuildCube(int segments, TVec3f sides)
{
    for (float s : {sides.x, sides.y, sides.z})
        if (!(s > 0.0f) || !std::isfinite(s))
            return nullptr;
    if (segments < 1 || segments > kMaxSegments)
        return nullptr;
    return Realize("Cube", PrimitiveKey{'c', segments, 0, sides.x, sides.y, sides.z},
                   [&] { return CubeDraft(segments, sides); });
}

Polyhedron* BuildSphere(int longitudeSegments, int latitudeSegments, float radius)
{
    const int lon = longitudeSegments, lat = latitudeSegments;
    if (lon < 3 || lat < 2 || lon > kMaxSegments || lat > kMaxSegments || !(radius > 0.0f) || !std::isfinite(radius))
        return nullptr;
    return Realize("Sphere", PrimitiveKey{'s', lon, lat, radius, 0.0f, 0.0f},
                   [&] { return SphereDraft(lon, lat, radius); });
}

} // namespace tsxhost::internal
