/*
 * Builds small polyhedra in a test host and checks what FaceToSolid makes of one face: a slab with
 * that face as its front, a smaller back behind it and one side per edge. The fixture lays out a
 * one-face source, the helpers compare the slab's faces corner by corner, and the tests add
 * positions, UVs, world placement and material. The rest covers refusals: a bad index raises
 * EFaceToSolid, a source without UVs yields 0, and a failed host call must leave no extra object.
 * Counters of the host taken before and after a call show what it left behind.
 */
#include "Decimate.h"
#include "EngineFixture.h"

#include <string>
#include <vector>

namespace {

// One corner of a test face; its place in the vector becomes its vertex index and, with UVs, its
// UV index.
struct Corner {
    TVec3f vertex;
    tsxUV uv;
};

class DecimateTest : public EngineTest {
protected:
    // A polyhedron of one face with the given corners, in the scene.
    static tsxPOLYHEDRON OneFacePoly(const std::vector<Corner>& corners, bool withUVs = true)
    {
        const int n = static_cast<int>(corners.size());
        const tsxPOLYHEDRON poly = tsxPolyhCreate();
        // The arrays come from the host's allocator and are not freed here, because they are
        // handed over to the polyhedron.
        auto* vertices = static_cast<TVec3f*>(tsxCalloc(n, sizeof(TVec3f)));
        for (int k = 0; k < n; ++k)
            vertices[k] = corners[k].vertex;
        tsxPolyhSetVxs(poly, n, vertices);
        if (withUVs) {
            auto* uvs = static_cast<tsxUV*>(tsxCalloc(n, sizeof(tsxUV)));
            for (int k = 0; k < n; ++k)
                uvs[k] = corners[k].uv;
            tsxPolyhSetUVArray(poly, n, uvs);
        }
        auto** faces = static_cast<tsxFACE**>(tsxCalloc(1, sizeof(tsxFACE*)));
        faces[0] = tsxFaceAlloc();
        faces[0]->nbrVxs = static_cast<int16_t>(n);
        faces[0]->vxs = static_cast<tsxFACEVX*>(tsxCalloc(n, sizeof(tsxFACEVX)));
        for (int k = 0; k < n; ++k)
            faces[0]->vxs[k] = tsxFACEVX{k, withUVs ? k : 0, {}}; // without UVs the host wants index 0
        // These differ from the bytes expected on the back (2, 1, 0) and the sides (0, 1, 2), so a
        // front that takes its bytes from the wrong place is noticed.
        faces[0]->flags[0] = 5;
        faces[0]->flags[1] = 6;
        faces[0]->flags[2] = 7;
        tsxPolyhSetFaces(poly, 1, faces);
        // Adjacency is worked out from the faces, so this has to follow tsxPolyhSetFaces.
        tsxPolyhComputeFaceAdjacency(poly);
        tsxPolyhMarkTopologyChange(poly);
        tsxPolyhMarkGeomChange(poly);
        tsxPolyhInitializeMaterials(poly);
        tsxSceneAddObject(poly, 1);
        return poly;
    }

    // Counter-clockwise seen from +z. The eight UV numbers all differ, so a swapped corner or a
    // swapped u and v shows up.
    static std::vector<Corner> UnitSquare()
    {
        return {{{0, 0, 0}, {0.1f, 0.2f}}, {{1, 0, 0}, {0.3f, 0.4f}}, {{1, 1, 0}, {0.5f, 0.6f}}, {{0, 1, 0}, {0.7f, 0.8f}}};
    }

    static std::vector<Corner> Triangle()
    {
        return {{{0, 0, 0}, {0.1f, 0.1f}}, {{2, 0, 0}, {0.9f, 0.1f}}, {{0, 2, 0}, {0.1f, 0.9f}}};
    }
};

// Compares the (vertex index, UV index) pairs in order, so the same face started at another corner
// fails too. The two ASSERTs keep the loop from reading corners that do not exist; they leave this
// helper, not the calling test.
void ExpectCorners(const tsxFACE* face, const std::vector<std::pair<int, int>>& corners, const uint8_t (&flags)[3])
{
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->nbrVxs, static_cast<int16_t>(corners.size()));
    for (std::size_t k = 0; k < corners.size(); ++k) {
        EXPECT_EQ(face->vxs[k].vertexIndex, corners[k].first) << "corner " << k;
        EXPECT_EQ(face->vxs[k].uvIndex, corners[k].second) << "corner " << k;
    }
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(face->flags[b], flags[b]) << "byte " << b;
}

// Front, back and sides of a slab built from a face of n corners whose own
// three bytes were `frontFlags`.
void ExpectSlabTopology(tsxPOLYHEDRON solid, int n, const uint8_t (&frontFlags)[3])
{
    ASSERT_EQ(tsxPolyhGetNbrFaces(solid), n + 2);
    tsxFACE** faces = tsxPolyhGetFaceptrArray(solid);
    ASSERT_NE(faces, nullptr);
    // Vertices 0 to n-1 are the front and n to 2n-1 the back, in the same corner order. The back's
    // corners reuse UV indices 0 to n-1 instead of having their own.
    std::vector<std::pair<int, int>> front, back;
    for (int k = 0; k < n; ++k) {
        front.emplace_back(k, k);
        back.emplace_back(n + k, k);
    }
    ExpectCorners(faces[0], front, frontFlags);
    ExpectCorners(faces[1], back, {2, 1, 0});
    for (int j = 0; j < n; ++j) {
        SCOPED_TRACE("side " + std::to_string(j));
        // The modulo closes the ring: with n = 4 and j = 3 the last side joins corners 3 and 0
        // through vertices 3, 7, 4, 0.
        const int j1 = (j + 1) % n;
        ExpectCorners(faces[2 + j], {{j, 0}, {n + j, 1}, {n + j1, 2}, {j1, 3}}, {0, 1, 2});
    }
    EXPECT_EQ(tsxhost::MeshOf(solid).positions.size(), static_cast<std::size_t>(2 * n));
}

TEST_F(DecimateTest, SquareFaceGivesASlabBehindIt)
{
    const tsxPOLYHEDRON poly = OneFacePoly(UnitSquare());
    TVec3f hostNormal{};
    // The host's own answer is the reference, and the tolerance of 0 below demands exactly the
    // same normal from FaceToSolid.
    tsxPolyhGetFaceNormal(poly, tsxPolyhGetFaceptrArray(poly)[0], &hostNormal);
    TVec3f normal{}, center{};
    const tsxPOLYHEDRON solid = FaceToSolid(poly, 0, normal, center);
    ASSERT_NE(solid, 0u);
    EXPECT_TRUE(tsxhost::InScene(solid));
    EXPECT_VEC3_NEAR(normal, hostNormal.x, hostNormal.y, hostNormal.z, 0.0);
    EXPECT_VEC3_NEAR(center, 0.5f, 0.5f, 0.0f, 1e-7);
    ExpectSlabTopology(solid, 4, {5, 6, 7});

    const TVec3f* vertices = tsxPolyhGetVxArray(solid);
    const tsxUV* uvs = tsxPolyhGetUVArray(solid);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(uvs, nullptr);
    const std::vector<Corner> square = UnitSquare();
    // The back is the front shrunk to two thirds about the centre: 0.5 - 0.5 * 2/3 = 1/6 and 0.5 +
    // 0.5 * 2/3 = 5/6. It lies 0.2 against the normal, hence z = -0.2.
    const float back[4][2] = {{1 / 6.0f, 1 / 6.0f}, {5 / 6.0f, 1 / 6.0f}, {5 / 6.0f, 5 / 6.0f}, {1 / 6.0f, 5 / 6.0f}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_VEC3_NEAR(vertices[k], square[k].vertex.x, square[k].vertex.y, square[k].vertex.z, 0.0);
        EXPECT_VEC3_NEAR(vertices[4 + k], back[k][0], back[k][1], -0.2f, 1e-6);
        EXPECT_EQ(uvs[k].u, square[k].uv.u);
        EXPECT_EQ(uvs[k].v, square[k].uv.v);
        // UV entries 4 to 7 must exist and be zero, although no face of a square slab points to
        // them.
        EXPECT_EQ(uvs[4 + k].u, 0.0f);
        EXPECT_EQ(uvs[4 + k].v, 0.0f);
    }
}

// Sides use UV indices 0 to 3 for any n. A square has a fourth corner to supply entry 3, but in a
// triangle's slab entry 3 is the first one past the face's own, so it has to be there and be zero.
TEST_F(DecimateTest, TriangleSidesUseAZeroUVEntryAsTheirFourth)
{
    const tsxPOLYHEDRON poly = OneFacePoly(Triangle());
    TVec3f normal{}, center{};
    const tsxPOLYHEDRON solid = FaceToSolid(poly, 0, normal, center);
    ASSERT_NE(solid, 0u);
    ExpectSlabTopology(solid, 3, {5, 6, 7});
    EXPECT_VEC3_NEAR(center, 2 / 3.0f, 2 / 3.0f, 0.0f, 1e-6);
    const tsxUV* uvs = tsxPolyhGetUVArray(solid);
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs[3].u, 0.0f);
    EXPECT_EQ(uvs[3].v, 0.0f);
}

TEST_F(DecimateTest, ACubeBreaksIntoSixSlabs)
{
    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1.0f, 1.0f, 1.0f);
    tsxSceneAddObject(cube, 1);
    ASSERT_EQ(tsxPolyhGetNbrFaces(cube), 6);
    tsxFACE** faces = tsxPolyhGetFaceptrArray(cube);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Taken before the call, so the front is compared with the bytes the source face had at
        // the start.
        const uint8_t flags[3] = {faces[i]->flags[0], faces[i]->flags[1], faces[i]->flags[2]};
        TVec3f normal{}, center{};
        const tsxPOLYHEDRON solid = FaceToSolid(cube, i, normal, center);
        ASSERT_NE(solid, 0u);
        ASSERT_EQ(faces[i]->nbrVxs, 4);
        ExpectSlabTopology(solid, 4, flags);
        const tsxUV* sourceUVs = tsxPolyhGetUVArray(cube);
        const tsxUV* uvs = tsxPolyhGetUVArray(solid);
        ASSERT_NE(sourceUVs, nullptr);
        ASSERT_NE(uvs, nullptr);
        for (int k = 0; k < 4; ++k) {
            // The cube's face may point anywhere into the cube's UV array, while the slab's front
            // uses entries 0 to 3; the values must therefore be looked up through the source
            // corner's uvIndex.
            const tsxUV expected = sourceUVs[faces[i]->vxs[k].uvIndex];
            EXPECT_EQ(uvs[k].u, expected.u);
            EXPECT_EQ(uvs[k].v, expected.v);
            EXPECT_EQ(uvs[4 + k].u, 0.0f);
            EXPECT_EQ(uvs[4 + k].v, 0.0f);
        }
    }
    // The cube itself stays: one source plus six slabs.
    EXPECT_EQ(tsxhost::ObjectCount(), 7u);
}

// The slab sits where the face was, whatever the source's placement.
TEST_F(DecimateTest, TheFrontCoversTheFaceInTheWorld)
{
    // Three different edge lengths and three different angles, so mixing up axes or the order of
    // rotations cannot cancel out.
    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1.0f, 2.0f, 3.0f);
    tsxSceneAddObject(cube, 1);
    TVec3f location{5.0f, -1.0f, 2.0f};
    TVec3f rotation{0.3f, 0.2f, 0.1f};
    tsxGNodeSetLocation(cube, &location);
    tsxGNodeSetRotation(cube, &rotation);
    // Read before the call, so the expected positions do not depend on what FaceToSolid does to
    // the source.
    const tsxhost::WorldMesh source = tsxhost::MeshOf(cube);
    TVec3f normal{}, center{};
    const tsxPOLYHEDRON solid = FaceToSolid(cube, 2, normal, center);
    ASSERT_NE(solid, 0u);
    const tsxhost::WorldMesh slab = tsxhost::MeshOf(solid);
    ASSERT_EQ(slab.faces.at(0).size(), source.faces.at(2).size());
    for (std::size_t k = 0; k < slab.faces[0].size(); ++k) {
        const TVec3f expected = source.positions.at(source.faces[2][k]);
        EXPECT_VEC3_NEAR(slab.positions.at(slab.faces[0][k]), expected.x, expected.y, expected.z, 1e-5);
    }
}

TEST_F(DecimateTest, TheSlabTakesTheMaterialOfItsFace)
{
    const tsxPOLYHEDRON poly = OneFacePoly(UnitSquare());
    const tsxMATERIAL paint = tsxMaterialCreate();
    TColorRGBA colour{10, 20, 30, 40};
    tsxMaterialSetColor(paint, &colour);
    tsxPolyhPaint(poly, paint);
    tsxMaterialDestroy(paint);
    // Counted after the paint is destroyed, so the baseline holds no material that would vanish
    // later and hide a leak.
    const std::size_t materials = tsxhost::Materials().size();

    TVec3f normal{}, center{};
    const tsxPOLYHEDRON solid = FaceToSolid(poly, 0, normal, center);
    ASSERT_NE(solid, 0u);
    const std::vector<tsxMATERIAL> own = tsxhost::MaterialsOf(solid);
    ASSERT_FALSE(own.empty());
    const TColorRGBA got = tsxhost::ColorOf(own[0]);
    EXPECT_EQ(got.red, 10);
    EXPECT_EQ(got.green, 20);
    EXPECT_EQ(got.blue, 30);
    EXPECT_EQ(got.alpha, 40);
    EXPECT_EQ(tsxhost::Materials().size(), materials + own.size()); // the temporary one is gone
}

// The source has one face, so 0 is the sole valid index: 1 is the first past the end and -1 lies
// below the range.
class BadFaceIndexTest : public DecimateTest, public ::testing::WithParamInterface<int> {};

TEST_P(BadFaceIndexTest, RaisesBeforeBuildingAnything)
{
    const tsxPOLYHEDRON poly = OneFacePoly(UnitSquare());
    const std::size_t objects = tsxhost::ObjectCount();
    const std::size_t memory = tsxhost::HostMemoryBytes();
    TVec3f normal{}, center{};
    try {
        FaceToSolid(poly, GetParam(), normal, center);
        FAIL() << "no exception";
    } catch (const EFaceToSolid& e) {
        EXPECT_STREQ(e.what(), "FaceToSolid: Bad paramters");
    }
    EXPECT_EQ(tsxhost::ObjectCount(), objects);
    // Equal memory as well as equal object count: a scratch array allocated before the index check
    // and then left would show here.
    EXPECT_EQ(tsxhost::HostMemoryBytes(), memory);
}

INSTANTIATE_TEST_SUITE_P(Indices, BadFaceIndexTest, ::testing::Values(1, 2, -1));

TEST_F(DecimateTest, ANegativeIndexDoesNotAskTheFaceCount)
{
    const tsxPOLYHEDRON poly = OneFacePoly(UnitSquare());
    TVec3f normal{}, center{};
    // Read after the source is built, whose own host calls would otherwise count.
    const std::uint64_t calls = tsxhost::CallCount();
    EXPECT_THROW(FaceToSolid(poly, -1, normal, center), EFaceToSolid);
    EXPECT_EQ(tsxhost::CallCount(), calls);
}

// Missing UVs are answered with 0, not with an exception, so callers have to check the result as
// well as catch EFaceToSolid.
TEST_F(DecimateTest, WithoutUVsNoFaceBecomesASolid)
{
    const tsxPOLYHEDRON poly = OneFacePoly(UnitSquare(), false);
    const std::size_t objects = tsxhost::ObjectCount();
    TVec3f normal{}, center{};
    EXPECT_EQ(FaceToSolid(poly, 0, normal, center), 0u);
    EXPECT_EQ(tsxhost::ObjectCount(), objects);
}

// Whichever host call fails, the result is a slab, 0 or "FaceToSolid failed.",
// and neither of the last two leaves an object behind.
TEST_F(DecimateTest, AFailingHostCallLeavesNoHalfBuiltSlab)
{
    const tsxPOLYHEDRON poly = OneFacePoly(Triangle());
    TVec3f normal{}, center{};
    std::uint64_t calls = tsxhost::CallCount();
    const tsxPOLYHEDRON reference = FaceToSolid(poly, 0, normal, center);
    ASSERT_NE(reference, 0u);
    // The number of host calls in one successful run sets the end of the loop below, so the test
    // follows along when FaceToSolid gains or loses a call.
    calls = tsxhost::CallCount() - calls;
    tsxSobjDelete(reference);

    int failures = 0;
    int zeros = 0;
    // Starts at 2, so the first host call of the run is left to succeed.
    for (std::uint64_t failing = 2; failing <= calls; ++failing) {
        SCOPED_TRACE(failing);
        const std::size_t objects = tsxhost::ObjectCount();
        tsxhost::FailAtCall(failing);
        // Stays 0 when the call throws, so both ways of failing reach the object count check
        // below.
        tsxPOLYHEDRON solid = 0;
        try {
            solid = FaceToSolid(poly, 0, normal, center);
        } catch (const EFaceToSolid& e) {
            EXPECT_STREQ(e.what(), "FaceToSolid failed.");
            ++failures;
        }
        // Disarmed before the clean-up, since a failure still pending could otherwise strike
        // tsxSobjDelete.
        tsxhost::FailAtCall(0);
        if (solid != 0) {
            tsxSobjDelete(solid);
        } else {
            // Counts exceptions and plain zeros alike; zeros - failures is therefore the number of
            // runs that returned 0 without throwing.
            zeros += 1;
            EXPECT_EQ(tsxhost::ObjectCount(), objects);
        }
    }
    EXPECT_GE(failures, 1); // a face or corner allocation that did not come
    EXPECT_GE(zeros - failures, 5); // the three arrays, the face copy, the polyhedron
}

} // namespace
