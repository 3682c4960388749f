// The ready-made objects: their geometry, extents and own materials.
#include "HostTestSupport.h"

#include <functional>
#include <set>

namespace {

// Holds what one object's mesh must show. The object is made through a callable, so it comes into
// being inside the test body, after the fixture is set up, and not while the table is filled.
struct PrimitiveCase {
    const char* what;
    std::function<tsxPOLYHEDRON()> create;
    // Positions are shared between neighbouring faces, texture corners are not shared across the
    // sides of a cube. That is why a cube with one division has 8 vertices but 6 * 4 = 24 uvs.
    int vertices, faces, uvs;
    TVec3f extent;
    std::vector<int> cornerCounts; // how many faces have 3, 4 corners
};

class Primitives : public HostTest {};

TEST_F(Primitives, GeometryCountsAndExtents)
{
    // The counts follow from the divisions. A cube with 2 divisions has 6 * 2 * 2 = 24 faces and 6
    // * 3 * 3 = 54 uvs. A 6x4 sphere has 3 inner rings of 6 plus 2 poles = 20 vertices, 7 * 5 = 35
    // uvs, and two caps of 6 triangles around 2 * 6 quads. Its y extent is only 2 * 0.5 * sin(60°)
    // = 0.866025, because six segments put no vertex on the y axis.
    const std::vector<PrimitiveCase> cases = {
        {"plane 1", [] { return tsxCreatePlane(1, 1.0f); }, 4, 1, 4, V(1, 1, 0), {0, 1}},
        {"plane 3", [] { return tsxCreatePlane(3, 2.0f); }, 16, 9, 16, V(2, 2, 0), {0, 9}},
        {"cube 1", [] { return tsxCreateCube(1, 0.3f, 0.3f, 0.3f); }, 8, 6, 24, V(0.3f, 0.3f, 0.3f), {0, 6}},
        {"cube 2", [] { return tsxCreateCube(2, 1, 2, 3); }, 26, 24, 54, V(1, 2, 3), {0, 24}},
        {"sphere 6x4", [] { return tsxCreateSphere(6, 4, 0.5f); }, 20, 24, 35, V(1.0f, 0.866025f, 1.0f), {12, 12}},
        {"sphere 12x10", [] { return tsxCreateSphere(12, 10, 0.3f); }, 110, 120, 143, V(0.6f, 0.6f, 0.6f), {24, 96}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tsxPOLYHEDRON p = c.create();
        ASSERT_NE(p, 0u);
        // Only the low byte is compared, so bits above it may differ from the plain polyhedron
        // type.
        EXPECT_EQ(tsxSobjGetType(p) & 0xFF, tsxTYPE_POLYHEDRON);
        EXPECT_EQ(tsxPolyhGetNbrFaces(p), c.faces);
        const auto mesh = tsxhost::MeshOf(p);
        EXPECT_EQ(int(mesh.positions.size()), c.vertices);
        EXPECT_TRUE(Near(MeshExtent(mesh), c.extent, 1e-4f));
        EXPECT_TRUE(Near(tsxhost::PlacementOf(p).size, c.extent, 1e-4f)) << "a new object's size is its extent";
        std::vector<int> corners(2, 0);
        tsxFACE** faces = tsxPolyhGetFaceptrArray(p);
        for (int i = 0; i < c.faces; ++i) {
            // This has to stop the test and not merely record a failure: the count minus 3 is the
            // index into a vector of two on the next line.
            ASSERT_TRUE(faces[i]->nbrVxs == 3 || faces[i]->nbrVxs == 4);
            ++corners[faces[i]->nbrVxs - 3];
            for (int k = 0; k < faces[i]->nbrVxs; ++k)
                EXPECT_LT(faces[i]->vxs[k].uvIndex, c.uvs);
        }
        EXPECT_EQ(corners, c.cornerCounts);
        EXPECT_NE(tsxPolyhGetUVArray(p), nullptr);
    }
}

TEST_F(Primitives, FacesPointOutwards)
{
    // The sum of a face's corners points from the origin towards its middle, so on a convex solid
    // around the origin an outward normal gives a positive dot product. The sum is not divided by
    // the corner count, as that cannot change the sign. For the unit cube's face at z = 0.5 the
    // sum is (0, 0, 2), and with the normal (0, 0, 1) the product is 2.
    for (tsxPOLYHEDRON p : {tsxCreateCube(1, 1, 1, 1), tsxCreateSphere(6, 4, 1.0f), tsxCreateCube(3, 1, 2, 1)}) {
        const auto mesh = tsxhost::MeshOf(p);
        tsxFACE** faces = tsxPolyhGetFaceptrArray(p);
        for (int i = 0; i < tsxPolyhGetNbrFaces(p); ++i) {
            TVec3f n{}, centre{};
            ASSERT_EQ(tsxPolyhGetFaceNormal(p, faces[i], &n), 1);
            for (int k = 0; k < faces[i]->nbrVxs; ++k) {
                const TVec3f v = mesh.positions[std::size_t(faces[i]->vxs[k].vertexIndex)];
                centre = {centre.x + v.x, centre.y + v.y, centre.z + v.z};
            }
            EXPECT_GT(n.x * centre.x + n.y * centre.y + n.z * centre.z, 0.0f) << "face " << i;
        }
    }
    // A flat plane encloses nothing, so the dot product says nothing about it and the normal is
    // compared with +z directly. Index 3 is the last of its 2 * 2 faces.
    TVec3f n{};
    const tsxPOLYHEDRON plane = tsxCreatePlane(2, 1);
    tsxPolyhGetFaceNormal(plane, tsxPolyhGetFaceptrArray(plane)[3], &n);
    EXPECT_TRUE(Near(n, V(0, 0, 1)));
}

TEST_F(Primitives, EachGetsItsOwnLightGreyMaterial)
{
    const tsxPOLYHEDRON a = tsxCreateCube(1, 1, 1, 1), b = tsxCreateCube(1, 1, 1, 1);
    tsxMETABALL group = 0, prim = 0;
    tsxMetaballCreate(&group);
    tsxMetaballPrimitiveCreate(group, &prim, 0);
    const tsxMATERIAL ma = tsxPolyhGetIndexedMaterial(a, 0), mb = tsxPolyhGetIndexedMaterial(b, 0);
    const tsxMATERIAL mp = tsxPolyhGetIndexedMaterial(prim, 0);
    EXPECT_NE(ma, 0u);
    EXPECT_NE(ma, mb);
    EXPECT_NE(mp, 0u);
    // One material is all a new cube has: the slot after the first answers with the null handle.
    EXPECT_EQ(tsxPolyhGetIndexedMaterial(a, 1), 0u);
    const TColorRGBA c = tsxhost::ColorOf(ma);
    EXPECT_EQ(c.alpha, 255);
    EXPECT_EQ(c.red, c.green);
    EXPECT_EQ(c.green, c.blue);
    EXPECT_GT(c.red, 128);
    // Distinct handles alone would not prove separate colours, so one cube is painted red and the
    // other is read again. The comparison uses the grey read from the first cube before the
    // change, which also requires both cubes to start with the same green.
    TColorRGBA red{255, 0, 0, 255};
    tsxMaterialSetColor(ma, &red);
    EXPECT_EQ(tsxhost::ColorOf(mb).green, c.green) << "a particle's colour is its own";
}

TEST_F(Primitives, BadArgumentsGiveNothing)
{
    // The count is taken first so that the last check can show that a refused call leaves no
    // half-made object behind. The one object allowed on top is the group, which is needed to
    // reach the null pointer check of the primitive.
    const auto before = tsxhost::ObjectCount();
    EXPECT_EQ(tsxCreatePlane(0, 1), 0u);
    EXPECT_EQ(tsxCreatePlane(1, -1), 0u);
    // The division count is squared: 100000 * 100000 is 10^10 faces, more than a 32-bit int can
    // count.
    EXPECT_EQ(tsxCreatePlane(100000, 1), 0u);
    EXPECT_EQ(tsxCreateCube(1, 0, 1, 1), 0u);
    EXPECT_EQ(tsxCreateCube(-1, 1, 1, 1), 0u);
    // NaN is neither above nor below zero, so a check for sizes at or below zero would let it
    // through.
    EXPECT_EQ(tsxCreateCube(1, 1, NAN, 1), 0u);
    EXPECT_EQ(tsxCreateSphere(2, 4, 1), 0u);
    EXPECT_EQ(tsxCreateSphere(6, 1, 1), 0u);
    EXPECT_EQ(tsxCreateSphere(6, 4, 0), 0u);
    EXPECT_EQ(tsxMetaballCreate(nullptr), 0);
    tsxMETABALL group = 0;
    tsxMetaballCreate(&group);
    EXPECT_EQ(tsxMetaballPrimitiveCreate(group, nullptr, 0), 0);
    EXPECT_EQ(tsxhost::ObjectCount(), before + 1);
}

TEST_F(Primitives, MetaballPrimitiveIsAUnitSphereNodeOfItsGroup)
{
    tsxMETABALL group = 0, prim = 0;
    ASSERT_EQ(tsxMetaballCreate(&group), 1);
    ASSERT_EQ(tsxMetaballPrimitiveCreate(group, &prim, 0), 1);
    EXPECT_EQ(tsxSobjGetType(group), tsxTYPE_METABALL_GROUP);
    EXPECT_EQ(tsxSobjGetType(prim), tsxTYPE_METABALL_PRIMITIVE);
    EXPECT_EQ(tsxIsMNode(prim), 1);
    EXPECT_EQ(tsxIsMNode(group), 1);
    EXPECT_EQ(tsxhost::GroupOf(prim), group);
    EXPECT_EQ(tsxhost::PrimitivesOf(group), std::vector<tsxHANDLE>{prim});
    // A new primitive has a diameter of 1, hence the radius of 0.5 before any size is set.
    EXPECT_FLOAT_EQ(tsxhost::PrimitiveRadius(prim), 0.5f);
    TVec3f size{0.2f, 0.2f, 0.2f}, at{1, 2, 3};
    tsxGNodeSetSize(prim, &size);
    tsxGNodeSetLocation(prim, &at);
    EXPECT_FLOAT_EQ(tsxhost::PrimitiveRadius(prim), 0.1f) << "the size is the diameter";
    // The local origin is unmoved by any scale or turn in the matrix, so this checks the
    // translation alone.
    float m[3][4];
    tsxhost::WorldMatrix(prim, m);
    EXPECT_TRUE(Near(Apply(m, V(0, 0, 0)), at));
    EXPECT_EQ(tsxSceneAddObject(prim, 1), 0) << "a primitive is in the scene through its group";
    tsxSceneAddObject(group, 1);
    EXPECT_TRUE(tsxhost::InScene(prim));
    // Being in the scene and being visible are separate: the primitive was in the scene through
    // its group just before it is hidden.
    tsxMNodeSetInvisible(prim);
    EXPECT_FALSE(tsxhost::IsVisible(prim));
    // The primitive answers material queries like a polyhedron, yet it has no vertices of its own.
    EXPECT_TRUE(tsxhost::MeshOf(prim).positions.empty());
}

TEST_F(Primitives, DeletingAGroupDeletesItsPrimitivesAndTheirMaterials)
{
    tsxMETABALL group = 0, a = 0, b = 0;
    tsxMetaballCreate(&group);
    tsxMetaballPrimitiveCreate(group, &a, 0);
    tsxMetaballPrimitiveCreate(group, &b, 0);
    // The material handle is fetched while its owner is alive, so that it can be tested after the
    // owner has gone.
    const tsxMATERIAL ma = tsxPolyhGetIndexedMaterial(a, 0);
    tsxSobjDelete(a);
    EXPECT_EQ(tsxhost::PrimitivesOf(group), std::vector<tsxHANDLE>{b});
    EXPECT_FALSE(tsxhost::IsLive(ma));
    // Deletion works in both directions: a primitive deleted on its own leaves its group's list,
    // and a deleted group takes the remaining primitive with it, down to an object count of zero.
    tsxSobjDelete(group);
    EXPECT_FALSE(tsxhost::IsLive(b));
    EXPECT_EQ(tsxhost::ObjectCount(), 0u);
    TVec3f at{1, 1, 1};
    EXPECT_EQ(tsxGNodeSetLocation(b, &at), 0) << "a primitive of a deleted group is refused";
}

} // namespace
