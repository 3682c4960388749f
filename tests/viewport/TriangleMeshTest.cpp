/*
 * Checks how host meshes become the viewport's triangle lists, along with the generated unit
 * sphere. Small shapes with a known corner order go through Triangulate, and positions and normals
 * are read back through the index list and compared with the winding. Material groups, the closed
 * and convex flags and the triangle planes are held against expected values, mostly in tables
 * whose case names are printed on failure.
 */
#include "TriangleMesh.h"

#include <gtest/gtest.h>

#include <QVector3D>

#include <cmath>

namespace {

// `index` counts places in the index list, three per triangle, and is not a vertex number:
// triangle t has its corners at t * 3, t * 3 + 1 and t * 3 + 2. The range is not checked here, so
// callers settle the index count first.
QVector3D Corner(const TriangleMesh& mesh, std::size_t index)
{
    const TVec3f& p = mesh.vertices[mesh.indices[index]].position;
    return {p.x, p.y, p.z};
}

QVector3D NormalAt(const TriangleMesh& mesh, std::size_t index)
{
    const TVec3f& n = mesh.vertices[mesh.indices[index]].normal;
    return {n.x, n.y, n.z};
}

// The triangle's normal by its winding, unnormalised.
QVector3D Winding(const TriangleMesh& mesh, std::size_t triangle)
{
    const QVector3D a = Corner(mesh, triangle * 3);
    // Both edges start at the first corner, so the result points to the side from which the
    // corners run counter-clockwise, and its length is twice the triangle's area.
    return QVector3D::crossProduct(Corner(mesh, triangle * 3 + 1) - a, Corner(mesh, triangle * 3 + 2) - a);
}

// Five corners on the unit circle in the plane z = 0, 72 degrees (1.2566 radians) apart and
// counter-clockwise seen from +z. The caller adds the faces; valid corner numbers are 0 to 4.
tsxhost::WorldMesh Pentagon()
{
    tsxhost::WorldMesh mesh;
    for (int i = 0; i < 5; ++i)
        mesh.positions.push_back({std::cos(i * 1.2566f), std::sin(i * 1.2566f), 0.0f});
    return mesh;
}

TEST(TriangleMeshTest, FacesBecomeFansAndBrokenFacesAreLeftOut)
{
    // A usable face of n corners gives n - 2 triangles, so the pentagon gives 3 triangles and 9
    // indices. One bad corner drops the whole face: 5 is the first number past the five positions.
    struct Case {
        const char* name;
        std::vector<int> face;
        std::size_t triangles;
    } const cases[] = {
        {"triangle", {0, 1, 2}, 1},
        {"quad", {0, 1, 2, 3}, 2},
        {"pentagon", {0, 1, 2, 3, 4}, 3},
        {"two corners", {0, 1}, 0},
        {"corner past the end", {0, 1, 5}, 0},
        {"negative corner", {0, -1, 2}, 0},
    };
    for (const Case& c : cases) {
        tsxhost::WorldMesh mesh = Pentagon();
        mesh.faces = {c.face};
        const TriangleMesh out = Triangulate(mesh);
        // An ASSERT, because with fewer indices than expected the loop below would read past the
        // end of the list.
        ASSERT_EQ(out.indices.size(), c.triangles * 3) << c.name;
        for (std::size_t t = 0; t < c.triangles; ++t) {
            EXPECT_GT(Winding(out, t).z(), 0.0f) << c.name << ": the face's own winding is kept";
            EXPECT_EQ(NormalAt(out, t * 3), QVector3D(0, 0, 1)) << c.name;
        }
    }
}

TEST(TriangleMeshTest, TrianglesAreGroupedByMaterialInAscendingOrder)
{
    tsxhost::WorldMesh mesh = Pentagon();
    mesh.faces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {1, 2, 3}};
    mesh.faceMaterials = {2, 0, 2}; // the last face has none: it takes the first material
    const TriangleMesh out = Triangulate(mesh);
    // Faces 1 and 3 take material 0 and fill indices 0 to 5; faces 0 and 2 take material 2 and
    // fill 6 to 11. Material 1 has no face and so gets no group.
    ASSERT_EQ(out.groups.size(), 2u);
    EXPECT_EQ(out.groups[0].materialIndex, 0);
    EXPECT_EQ(out.groups[0].firstIndex, 0u);
    EXPECT_EQ(out.groups[0].indexCount, 6u);
    EXPECT_EQ(out.groups[1].materialIndex, 2);
    EXPECT_EQ(out.groups[1].firstIndex, 6u);
    EXPECT_EQ(out.groups[1].indexCount, 6u);
    // The material-2 group holds exactly faces 0 and 2, in that order.
    const int expected[] = {0, 1, 2, 0, 3, 4};
    for (int i = 0; i < 6; ++i) {
        const TVec3f& p = mesh.positions[static_cast<std::size_t>(expected[i])];
        // The 6 is the second group's firstIndex. The comparison is exact, so positions must come
        // through unchanged; i = 3 reads index 9, the first corner of face 2.
        EXPECT_EQ(Corner(out, 6 + static_cast<std::size_t>(i)), QVector3D(p.x, p.y, p.z)) << i;
    }
}

TEST(TriangleMeshTest, UnitSphereIsClosedRoundAndHasNoSlivers)
{
    const int slices = 12, stacks = 6;
    const TriangleMesh sphere = UnitSphere(slices, stacks);
    EXPECT_TRUE(sphere.closed);
    // Poles get one triangle per slice, every other band two.
    const std::size_t triangles = static_cast<std::size_t>(slices * (2 * stacks - 2));
    // With 12 slices and 6 stacks this is 12 * (2 * 6 - 2) = 120 triangles, or 360 indices.
    ASSERT_EQ(sphere.indices.size(), 3 * triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        EXPECT_NEAR(Corner(sphere, t * 3).length(), 1.0f, 1e-5f);
        // A triangle with two corners in the same place, as a pole band split in two per slice
        // would contain, has a winding of length zero.
        EXPECT_GT(Winding(sphere, t).length(), 1e-4f) << "triangle " << t;
        // Facing out: the flat normal points away from the centre.
        EXPECT_GT(QVector3D::dotProduct(NormalAt(sphere, t * 3), Corner(sphere, t * 3)), 0.0f) << "triangle " << t;
    }
    EXPECT_FLOAT_EQ(sphere.boundsMin.z, -1.0f);
    EXPECT_FLOAT_EQ(sphere.boundsMax.z, 1.0f);
}

tsxhost::WorldMesh Tetrahedron(std::vector<std::vector<int>> faces)
{
    tsxhost::WorldMesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh.faces = std::move(faces);
    return mesh;
}

TEST(TriangleMeshTest, ClosedMeshesAreTurnedOutwardsAndOnlyThoseMayBeCulled)
{
    const std::vector<std::vector<int>> outward = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    std::vector<std::vector<int>> inward;
    // Swapping the last two corners reverses a face: {0, 2, 1} becomes {0, 1, 2}.
    for (const auto& face : outward)
        inward.push_back({face[0], face[2], face[1]});
    std::vector<std::vector<int>> mixed = outward;
    // Reversed, this face runs along its edges in the same direction as its neighbours, while a
    // consistently wound surface runs along each shared edge once each way.
    mixed[3] = {1, 3, 2};
    struct Case {
        const char* name;
        tsxhost::WorldMesh mesh;
        bool closed;
    } const cases[] = {
        {"wound outwards", Tetrahedron(outward), true},
        {"wound inwards", Tetrahedron(inward), true},
        {"one face flipped", Tetrahedron(mixed), false},
        {"open: a face missing", Tetrahedron({outward[0], outward[1], outward[2]}), false},
    };
    // The mean of the four corners lies strictly inside, so an outward normal points away from it
    // on each face.
    const QVector3D centre(0.25f, 0.25f, 0.25f);
    for (const Case& c : cases) {
        const TriangleMesh mesh = Triangulate(c.mesh);
        EXPECT_EQ(mesh.closed, c.closed) << c.name;
        for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
            // Normal and winding always agree; on a closed mesh both point out.
            EXPECT_GT(QVector3D::dotProduct(Winding(mesh, t), NormalAt(mesh, t * 3)), 0.0f) << c.name << " " << t;
            // For the mesh wound inwards this holds only if Triangulate has turned its faces over.
            if (c.closed) {
                EXPECT_GT(QVector3D::dotProduct(NormalAt(mesh, t * 3), Corner(mesh, t * 3) - centre), 0.0f) << c.name << " " << t;
            }
        }
    }
}

// Eight triangles around a square ring in z = 0, with each edge shared by two faces whatever the
// apex height. At -0.4 the top sinks below the ring but stays above the bottom apex at -1, leaving
// a closed, dented shape.
tsxhost::WorldMesh Octahedron(float topApexZ)
{
    tsxhost::WorldMesh mesh;
    mesh.positions = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, topApexZ}, {0, 0, -1}};
    for (int i = 0; i < 4; ++i) {
        mesh.faces.push_back({i, (i + 1) % 4, 4});
        mesh.faces.push_back({(i + 1) % 4, i, 5});
    }
    return mesh;
}

TEST(TriangleMeshTest, OnlySmallClosedConvexMeshesGetTrianglePlanes)
{
    // The dented octahedron has 8 triangles, fewer than the 24 of the accepted coarse sphere, so
    // its shape and not its size must rule it out. The finer sphere has 120 and is refused for
    // that number.
    struct Case {
        const char* name;
        TriangleMesh mesh;
        bool convex;
    } const cases[] = {
        {"octahedron", Triangulate(Octahedron(1.0f)), true},
        {"octahedron with its top pushed in", Triangulate(Octahedron(-0.4f)), false},
        {"open tetrahedron", Triangulate(Tetrahedron({{0, 2, 1}, {0, 1, 3}, {0, 3, 2}})), false},
        {"coarse sphere", UnitSphere(6, 3), true},
        {"sphere with too many triangles to pick", UnitSphere(12, 6), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mesh.convex, c.convex) << c.name;
        if (!c.convex)
            continue;
        // Planes run parallel to the triangles: plane t is held against triangle t below.
        ASSERT_EQ(c.mesh.planes.size(), c.mesh.indices.size() / 3) << c.name;
        for (std::size_t t = 0; t < c.mesh.planes.size(); ++t) {
            const TrianglePlane& p = c.mesh.planes[t];
            const QVector3D n(p.normal.x, p.normal.y, p.normal.z);
            EXPECT_NEAR(n.length(), 1.0f, 1e-5f) << c.name;
            EXPECT_GT(QVector3D::dotProduct(n, Winding(c.mesh, t)), 0.0f) << c.name;
            // Points p on a plane satisfy dot(n, p) = offset. For the octahedron's face {0, 1, 4},
            // the normal (1, 1, 1) / sqrt(3) and the corner (1, 0, 0) give about 0.577.
            EXPECT_NEAR(QVector3D::dotProduct(n, Corner(c.mesh, t * 3)), p.offset, 1e-5f) << c.name;
        }
    }
}

} // namespace
