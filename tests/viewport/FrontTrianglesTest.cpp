/*
 * Checks the choice of eye-facing triangles against a second, independent computation. Picked
 * takes the eye into the mesh's local frame and lets AppendFrontTriangles choose there, while
 * FacingTheEye places each triangle in the world and tests its normal; both must name the same
 * triangles. Where EyeInLocalFrame returns false, a null eye goes in instead and the whole range
 * is kept.
 */
#include "FrontTriangles.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TriangleMesh Cube()
{
    tsxhost::WorldMesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    // Each face lists its corners counter-clockwise as seen from outside, which makes the normals
    // in FacingTheEye point outwards. For {4, 5, 7, 6} the edges run along +x, then +y, and their
    // cross product is +z, the top.
    mesh.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    return Triangulate(mesh);
}

QVector3D World(const AffineRows& rows, const TVec3f& p)
{
    const TVec3f w = Transform(rows, p);
    return {w.x, w.y, w.z};
}

// Worked out in world space from the placed corners alone.
std::set<int> FacingTheEye(const TriangleMesh& mesh, const AffineRows& rows, const QVector3D& eye)
{
    std::set<int> out;
    for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
        const QVector3D a = World(rows, mesh.vertices[mesh.indices[t * 3]].position);
        const QVector3D b = World(rows, mesh.vertices[mesh.indices[t * 3 + 1]].position);
        const QVector3D c = World(rows, mesh.vertices[mesh.indices[t * 3 + 2]].position);
        // Positive means the eye lies on the outer side of the triangle's plane; a triangle seen
        // exactly edge-on gives 0 and doesn't count.
        if (QVector3D::dotProduct(QVector3D::crossProduct(b - a, c - a), eye - a) > 0.0f)
            out.insert(static_cast<int>(t));
    }
    return out;
}

std::set<int> Picked(const TriangleMesh& mesh, const AffineRows& rows, const QVector3D& eye)
{
    TVec3f local;
    const bool facing = EyeInLocalFrame(rows, eye, local);
    std::vector<TriangleEntry> entries;
    // The 7 is an arbitrary instance number that must come back in each entry.
    AppendFrontTriangles(mesh, 0, static_cast<std::uint32_t>(mesh.indices.size()), facing ? &local : nullptr, 7, entries);
    std::set<int> out;
    for (const TriangleEntry& e : entries) {
        EXPECT_EQ(e.instance, 7);
        out.insert(e.triangle);
    }
    return out;
}

TEST(FrontTrianglesTest, PicksWhatFacesTheEyeWhateverThePlacement)
{
    const TriangleMesh cube = Cube();
    ASSERT_TRUE(cube.convex);
    struct Case {
        const char* name;
        tsxhost::Placement placement;
        TVec3f scale;
    } const cases[] = {
        {"at the origin", {{0, 0, 0}, {0, 0, 0}, {}}, {1, 1, 1}},
        {"moved", {{4, -3, 2}, {0, 0, 0}, {}}, {1, 1, 1}},
        {"turned", {{1, 1, 0}, {0.7f, -0.4f, 2.1f}, {}}, {1, 1, 1}},
        {"stretched and turned", {{0, 2, 1}, {0.3f, 1.2f, -0.5f}, {}}, {5, 0.2f, 1.5f}},
    };
    const QVector3D eyes[] = {{10, 0, 0}, {0, -7, 3}, {-4, 5, -6}, {0.1f, 0.2f, 30}};
    for (const Case& c : cases) {
        const AffineRows rows = PlacementRows(c.placement, c.scale);
        for (const QVector3D& eye : eyes) {
            const std::set<int> expected = FacingTheEye(cube, rows, eye);
            EXPECT_EQ(Picked(cube, rows, eye), expected) << c.name << " from " << eye.x() << "," << eye.y() << "," << eye.z();
            // Three faces of two triangles each make the limit of six.
            EXPECT_LE(expected.size(), 6u) << "a cube never shows more than three faces";
        }
    }
}

TEST(FrontTrianglesTest, MirroredOrFlattenedCopiesKeepEveryTriangle)
{
    const TriangleMesh cube = Cube();
    // A scale of -1 on one axis reverses the winding, and a scale of 0 has no inverse to carry the
    // eye back through, so neither copy gets a local eye.
    const AffineRows mirrored = PlacementRows({{0, 0, 0}, {0, 0, 0}, {}}, {-1, 1, 1});
    const AffineRows flattened = PlacementRows({{0, 0, 0}, {0, 0, 0}, {}}, {1, 1, 0});
    TVec3f local;
    EXPECT_FALSE(EyeInLocalFrame(mirrored, {10, 0, 0}, local));
    EXPECT_FALSE(EyeInLocalFrame(flattened, {10, 0, 0}, local));
    EXPECT_EQ(Picked(cube, flattened, {10, 0, 0}).size(), cube.indices.size() / 3);
}

TEST(FrontTrianglesTest, TrianglesCountFromTheFirstCornerOfTheDraw)
{
    const TriangleMesh cube = Cube();
    std::vector<TriangleEntry> entries;
    // 12 and 24 are the first corner and the one past the last: (24 - 12) / 3 = 4 triangles,
    // numbered 0 to 3 within the draw.
    AppendFrontTriangles(cube, 12, 24, nullptr, 0, entries); // triangles 4..7 of the mesh
    ASSERT_EQ(entries.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].triangle, i);
}

} // namespace
