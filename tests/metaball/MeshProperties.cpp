/*
 * Measures a triangle mesh from its indices and positions alone, so the tests can judge a surface
 * without knowing how it was made. Closure is checked by counting directed edges, pieces by a
 * union-find over vertices, volume by summing signed tetrahedra, and roundness by distances from a
 * centre. Only the closure check validates the indices; the other measures that walk the triangles
 * rely on whole triples that point at existing vertices.
 */
#include "MeshProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <vector>

using edmetaball::Mesh;
using edmetaball::Vec3;

namespace {

// Keeps the direction in the key: 1 to 2 and 2 to 1 give different values. The cast must come
// before the shift, as a 32-bit value cannot be shifted by 32.
std::uint64_t EdgeKey(std::uint32_t from, std::uint32_t to)
{
    return static_cast<std::uint64_t>(from) << 32 | to;
}

// Finds the representative of i and shortens the path on the way by pointing visited entries at
// their grandparents. With the chain 3, 2, 1, 0, a call for 3 links 3 to 1, steps to 1 and then
// reaches 0.
int Root(std::vector<int>& parent, int i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

double Distance(const double (&a)[3], Vec3 b)
{
    const double dx = a[0] - b.x, dy = a[1] - b.y, dz = a[2] - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

std::string ClosureFault(const Mesh& mesh)
{
    if (mesh.indices.size() % 3 != 0)
        return "index count not a multiple of three";
    std::unordered_map<std::uint64_t, int> directed;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = mesh.indices[t + k], b = mesh.indices[t + (k + 1) % 3];
            // Testing a alone is enough, because b becomes a in a later turn of k, or already was
            // one.
            if (a >= mesh.vertices.size())
                return "index beyond the vertices in triangle " + std::to_string(t / 3);
            if (a == b)
                return "triangle " + std::to_string(t / 3) + " repeats a vertex";
            // A second run in the same direction means a neighbour wound the other way or a
            // further triangle on the edge.
            if (++directed[EdgeKey(a, b)] > 1)
                return "edge " + std::to_string(a) + "-" + std::to_string(b) + " run the same way twice";
        }
    }
    for (const auto& [key, count] : directed) {
        const auto a = static_cast<std::uint32_t>(key >> 32), b = static_cast<std::uint32_t>(key);
        // No direction occurs twice by now, so finding the reverse proves that exactly two
        // triangles meet at this edge.
        if (directed.find(EdgeKey(b, a)) == directed.end())
            return "edge " + std::to_string(a) + "-" + std::to_string(b) + " has one triangle";
    }
    return {};
}

int ComponentCount(const Mesh& mesh)
{
    std::vector<int> parent(mesh.vertices.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Hangs the trees of corners 1 and 2 under the root of corner 0, which joins all three.
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        for (int k = 1; k < 3; ++k)
            parent[Root(parent, int(mesh.indices[t + k]))] = Root(parent, int(mesh.indices[t]));
    }
    int count = 0;
    // Each root stands for one piece. A vertex that no triangle uses is still its own root and
    // counts as a piece; an empty mesh gives 0.
    for (std::size_t i = 0; i < parent.size(); ++i)
        count += Root(parent, int(i)) == int(i);
    return count;
}

double EnclosedVolume(const Mesh& mesh)
{
    // Relative to the first vertex, to keep far-away meshes exact.
    if (mesh.vertices.empty())
        return 0.0;
    const Vec3 o = mesh.vertices.front().position;
    double six = 0.0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = mesh.vertices[mesh.indices[t + k]].position;
            p[k][0] = double(v.x) - o.x, p[k][1] = double(v.y) - o.y, p[k][2] = double(v.z) - o.z;
        }
        // The determinant of the three corners is six times the signed volume of the tetrahedron
        // they form with o. On a closed surface the parts outside it cancel, so the choice of o
        // does not alter the sum.
        six += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    }
    return six / 6.0;
}

double WorstRadialError(const Mesh& mesh, Vec3 centre, double radius)
{
    double worst = 0.0;
    for (const auto& v : mesh.vertices) {
        const double p[3] = {v.position.x, v.position.y, v.position.z};
        worst = std::max(worst, std::abs(Distance(p, centre) / radius - 1.0));
    }
    // Vertices can all lie on the sphere while the flat triangles between them cut inside it; the
    // centroids make that gap count.
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        double mid[3] = {0.0, 0.0, 0.0};
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = mesh.vertices[mesh.indices[t + k]].position;
            mid[0] += v.x / 3.0, mid[1] += v.y / 3.0, mid[2] += v.z / 3.0;
        }
        worst = std::max(worst, std::abs(Distance(mid, centre) / radius - 1.0));
    }
    return worst;
}
