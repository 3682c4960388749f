// Geometry through the face records: host memory, faces and their copies,
// handing arrays to a polyhedron (and the host refusing what it must not
// read), normals, adjacency and the vertex transform.
#include "HostTestSupport.h"

#include <functional>
#include <set>

#include <cstring>

namespace {

// The helpers take all records and arrays from the host's own allocators, because the setters
// refuse memory the host did not allocate.
class FaceRecords : public HostTest {
protected:
    // A polyhedron holding one quad (0,0,0) (1,0,0) (1,1,0) (0,1,0), built the
    // way a plug-in builds one.
    tsxPOLYHEDRON MakeQuad()
    {
        const tsxPOLYHEDRON p = tsxPolyhCreate();
        auto* vxs = static_cast<TVec3f*>(tsxCalloc(4, sizeof(TVec3f)));
        auto* uvs = static_cast<tsxUV*>(tsxCalloc(4, sizeof(tsxUV)));
        const TVec3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        std::memcpy(vxs, corners, sizeof corners);
        // Vertices and UVs go in before the faces, since tsxPolyhSetFaces checks each corner's
        // indices against the arrays the polyhedron already holds.
        EXPECT_EQ(tsxPolyhSetVxs(p, 4, vxs), 1);
        EXPECT_EQ(tsxPolyhSetUVArray(p, 4, uvs), 1);
        auto** faces = static_cast<tsxFACE**>(tsxCalloc(1, sizeof(tsxFACE*)));
        faces[0] = Face({0, 1, 2, 3});
        EXPECT_EQ(tsxPolyhSetFaces(p, 1, faces), 1);
        return p;
    }

    // Corner k gets vertices[k] and UV index k + uvOffset. With three corners and an offset of 2
    // the UV indices are 2, 3 and 4, and 4 is one past the quad's four UVs.
    static tsxFACE* Face(std::vector<int> vertices, int uvOffset = 0)
    {
        tsxFACE* f = tsxFaceAlloc();
        f->nbrVxs = int16_t(vertices.size());
        f->vxs = static_cast<tsxFACEVX*>(tsxCalloc(int(vertices.size()), sizeof(tsxFACEVX)));
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            f->vxs[k].vertexIndex = vertices[k];
            f->vxs[k].uvIndex = int(k) + uvOffset;
        }
        return f;
    }
};

TEST_F(FaceRecords, CallocIsZeroFilledAndRefusesBadSizes)
{
    auto* block = static_cast<unsigned char*>(tsxCalloc(10, 12));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(block[i], 0);
    EXPECT_EQ(tsxCalloc(0, 4), nullptr);
    EXPECT_EQ(tsxCalloc(4, 0), nullptr);
    EXPECT_EQ(tsxCalloc(-1, 4), nullptr);
    // The true product is about 4.6e18. Cut down to 32 bits it would wrap to 1, and a tiny block
    // would pass for a huge one.
    EXPECT_EQ(tsxCalloc(0x7fffffff, 0x7fffffff), nullptr);
}

TEST_F(FaceRecords, FaceAllocIsZeroAndFaceCopyIsDeep)
{
    tsxFACE* empty = tsxFaceAlloc();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->nbrVxs, 0);
    EXPECT_EQ(empty->vxs, nullptr);
    EXPECT_EQ(empty->materialIndex, 0);

    tsxFACE* f = Face({3, 1, 2});
    // The flag and the reserved byte are set so that the copy is shown to carry whole records, not
    // just the vertex indices.
    f->flags[0] = 2;
    f->vxs[1].reserved[5] = 9;
    tsxFACE* copy = nullptr;
    ASSERT_EQ(tsxFaceCopy(&copy, f), 1);
    ASSERT_NE(copy, f);
    ASSERT_NE(copy->vxs, f->vxs);
    EXPECT_EQ(copy->nbrVxs, 3);
    EXPECT_EQ(copy->flags[0], 2);
    EXPECT_EQ(copy->vxs[0].vertexIndex, 3);
    EXPECT_EQ(copy->vxs[1].reserved[5], 9);
    // Writing to the source afterwards shows that the corner blocks are separate, not just that
    // the pointers differ.
    f->vxs[0].vertexIndex = 7;
    EXPECT_EQ(copy->vxs[0].vertexIndex, 3);

    tsxFACE stackFace{};
    // Starts out pointing at f, so a refused copy that still wrote its output would be noticed.
    tsxFACE* untouched = f;
    EXPECT_EQ(tsxFaceCopy(&untouched, &stackFace), 0) << "a record the host did not make is not read";
    EXPECT_EQ(untouched, f);
    // The corner block holds three records, so a copy that believed this count would read far past
    // its end.
    f->nbrVxs = 100;
    EXPECT_EQ(tsxFaceCopy(&untouched, f), 0) << "more corners than the corner block holds";
    // The source is a good record here, which leaves the null output as the one reason to refuse.
    EXPECT_EQ(tsxFaceCopy(nullptr, copy), 0);
}

TEST_F(FaceRecords, AnEmptyPolyhedronHasNothingButAMaterial)
{
    const tsxPOLYHEDRON p = tsxPolyhCreate();
    EXPECT_EQ(tsxSobjGetType(p), tsxTYPE_POLYHEDRON);
    EXPECT_EQ(tsxPolyhGetNbrFaces(p), 0);
    EXPECT_EQ(tsxPolyhGetVxArray(p), nullptr);
    EXPECT_EQ(tsxPolyhGetUVArray(p), nullptr);
    EXPECT_NE(tsxPolyhGetIndexedMaterial(p, 0), 0u);
    EXPECT_TRUE(Near(tsxhost::PlacementOf(p).size, V(0, 0, 0)));
    EXPECT_TRUE(tsxhost::MeshOf(p).faces.empty());
    EXPECT_EQ(tsxPolyhPaint(p, tsxMaterialCreate()), 1) << "painting an empty object gives it one material";
    // Slot 0 already named a material before the painting, so a size of 1 means it was replaced
    // and not joined by a second.
    EXPECT_EQ(tsxhost::MaterialsOf(p).size(), 1u);
}

TEST_F(FaceRecords, SetFacesTakesAWellFormedArray)
{
    const tsxPOLYHEDRON p = MakeQuad();
    EXPECT_EQ(tsxPolyhGetNbrFaces(p), 1);
    const auto mesh = tsxhost::MeshOf(p);
    ASSERT_EQ(mesh.faces.size(), 1u);
    EXPECT_EQ(mesh.faces[0], (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(Near(tsxhost::PlacementOf(p).size, V(1, 1, 0)));
}

TEST_F(FaceRecords, SetFacesRefusesTheWholeArrayForOneBadFace)
{
    const tsxPOLYHEDRON p = MakeQuad();
    // Kept to compare by address: after each refusal the polyhedron must still hold this very
    // array.
    tsxFACE** before = tsxPolyhGetFaceptrArray(p);
    struct Case {
        const char* what;
        std::function<tsxFACE*()> face;
    };
    // Each entry yields a face that breaks one rule. The quad has vertices 0 to 3, so index 4 is
    // the first one out of range.
    const std::vector<Case> cases = {
        {"a null face", [] { return nullptr; }},
        {"a vertex index past the vertices", [] { return Face({0, 1, 4}); }},
        {"a negative vertex index", [] { return Face({0, -1, 2}); }},
        {"a UV index past the UVs", [] { return Face({0, 1, 2}, 2); }},
        {"no corners", [] { return tsxFaceAlloc(); }},
        {"more corners than the corner block", [] {
             tsxFACE* f = Face({0, 1, 2});
             f->nbrVxs = 40;
             return f;
         }},
        {"a material index past the materials", [] {
             tsxFACE* f = Face({0, 1, 2});
             // An unpainted polyhedron has one material, at index 0, so 1 is already out of range.
             f->materialIndex = 1;
             return f;
         }},
        {"a record on the stack", [] {
             // Static storage keeps the returned pointer valid after the lambda ends. What counts
             // for the case is that this memory did not come from the host.
             static tsxFACE local{};
             static tsxFACEVX corners[3] = {};
             local.nbrVxs = 3;
             local.vxs = corners;
             return &local;
         }},
        {"corners the host did not allocate", [] {
             static tsxFACEVX corners[3] = {};
             // Here the record itself comes from the host and only its corner block does not, so
             // the two origins are checked separately.
             tsxFACE* f = tsxFaceAlloc();
             f->nbrVxs = 3;
             f->vxs = corners;
             return f;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto** faces = static_cast<tsxFACE**>(tsxCalloc(2, sizeof(tsxFACE*)));
        // The good face comes first, so a setter that took faces one by one would have changed the
        // polyhedron before it met the bad one.
        faces[0] = Face({0, 1, 2});
        faces[1] = c.face();
        EXPECT_EQ(tsxPolyhSetFaces(p, 2, faces), 0);
        EXPECT_EQ(tsxPolyhGetNbrFaces(p), 1);
        EXPECT_EQ(tsxPolyhGetFaceptrArray(p), before);
    }
    auto** shortArray = static_cast<tsxFACE**>(tsxCalloc(1, 4)); // room for half a pointer
    EXPECT_EQ(tsxPolyhSetFaces(p, 1, shortArray), 0);
    tsxFACE* f = Face({0, 1, 2});
    auto** twice = static_cast<tsxFACE**>(tsxCalloc(2, sizeof(tsxFACE*)));
    twice[0] = twice[1] = f;
    EXPECT_EQ(tsxPolyhSetFaces(p, 2, twice), 0) << "one record cannot be two faces";
}

TEST_F(FaceRecords, ArraysOwnedByOnePolyhedronCannotBeHandedToAnother)
{
    const tsxPOLYHEDRON a = MakeQuad(), b = tsxPolyhCreate();
    // Count and block size both fit, so the refusal can only come from the block belonging to the
    // other polyhedron.
    EXPECT_EQ(tsxPolyhSetVxs(b, 4, tsxPolyhGetVxArray(a)), 0);
    EXPECT_EQ(tsxPolyhSetUVArray(b, 4, tsxPolyhGetUVArray(a)), 0);
    EXPECT_EQ(tsxPolyhSetFaces(b, 1, tsxPolyhGetFaceptrArray(a)), 0);
    EXPECT_EQ(tsxPolyhSetVxs(b, 5, static_cast<TVec3f*>(tsxCalloc(4, sizeof(TVec3f)))), 0) << "too small";
    // One UV would fit in the vertex block and the polyhedron already owns it, which leaves its
    // use as vertices as the reason to refuse.
    EXPECT_EQ(tsxPolyhSetUVArray(a, 1, reinterpret_cast<tsxUV*>(tsxPolyhGetVxArray(a))), 0)
        << "one block cannot be both vertices and UVs";
    tsxSobjDelete(a);
    EXPECT_EQ(tsxPolyhGetNbrFaces(b), 0);
}

TEST_F(FaceRecords, FaceNormalIsNewellsInVertexSpace)
{
    const tsxPOLYHEDRON p = MakeQuad();
    // Scaling and turning the node would tilt the normal if the placement were applied. The
    // expected (0,0,1) shows that the stored vertices alone are used.
    TVec3f size{5, 5, 5}, turn{1, 0, 0};
    tsxGNodeSetSize(p, &size);
    tsxGNodeSetRotation(p, &turn);
    TVec3f n{};
    ASSERT_EQ(tsxPolyhGetFaceNormal(p, tsxPolyhGetFaceptrArray(p)[0], &n), 1);
    // Newell's sum of (x1 - x2)(y1 + y2) over the four edges is 0 + 0 + 2 + 0 = 2 for z. The x and
    // y sums are 0 because the quad is flat, so the unit vector is (0,0,1).
    EXPECT_TRUE(Near(n, V(0, 0, 1)));

    tsxFACE* foreign = Face({0, 1, 2});
    EXPECT_EQ(tsxPolyhGetFaceNormal(p, foreign, &n), 0) << "a face the polyhedron does not hold";

    // A degenerate face (all corners on one line) has no normal.
    tsxPolyhGetVxArray(p)[2] = {2, 0, 0};
    tsxPolyhGetVxArray(p)[3] = {3, 0, 0};
    // The corners now lie at x = 0, 1, 2 and 3 on one line. n still holds (0,0,1) from the first
    // call, so the zeros below must have been written by this one.
    tsxPolyhGetFaceNormal(p, tsxPolyhGetFaceptrArray(p)[0], &n);
    EXPECT_TRUE(Near(n, V(0, 0, 0)));
}

TEST_F(FaceRecords, AdjacencyNamesTheFaceAcrossEachEdge)
{
    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 1, 1);
    // Adjacency is not built along with the cube; it stays empty until it is asked for.
    EXPECT_TRUE(tsxhost::FaceAdjacency(cube).empty());
    ASSERT_EQ(tsxPolyhComputeFaceAdjacency(cube), 1);
    const auto adjacency = tsxhost::FaceAdjacency(cube);
    ASSERT_EQ(adjacency.size(), 6u);
    for (std::size_t i = 0; i < adjacency.size(); ++i) {
        ASSERT_EQ(adjacency[i].size(), 4u);
        // The set merges repeats, so four entries left from four edges mean four different
        // neighbours. The value -1 stands for an edge with no face across it.
        std::set<int> neighbours(adjacency[i].begin(), adjacency[i].end());
        EXPECT_EQ(neighbours.size(), 4u) << "a cube face borders four different faces";
        EXPECT_FALSE(neighbours.count(int(i)));
        EXPECT_FALSE(neighbours.count(-1));
    }
    const tsxPOLYHEDRON quad = MakeQuad();
    tsxPolyhComputeFaceAdjacency(quad);
    EXPECT_EQ(tsxhost::FaceAdjacency(quad)[0], (std::vector<int>{-1, -1, -1, -1}));
}

// The way a face is turned into a solid of its own: copied corners in the
// source's vertex space, then the source's vertex transform.
TEST_F(FaceRecords, ACopiedFaceWithTheVertexTransformSitsWhereItWas)
{
    const tsxPOLYHEDRON source = tsxCreateCube(1, 1, 1, 1);
    // Three different scales together with a turn about all three axes make a wrong order of
    // scaling and turning show up in the positions.
    TVec3f size{2, 3, 4}, turn{0.3f, 0.5f, 0.7f}, at{4, -1, 2};
    tsxGNodeSetSize(source, &size);
    tsxGNodeSetRotation(source, &turn);
    tsxGNodeSetLocation(source, &at);
    // MeshOf gives positions with the placement applied, while tsxPolyhGetVxArray gives the stored
    // ones. The former serve as the expected result, the latter as the input.
    const auto sourceMesh = tsxhost::MeshOf(source);
    tsxFACE* front = nullptr;
    // A copy is needed because the source keeps its own record, and the indices of this one are
    // rewritten below.
    ASSERT_EQ(tsxFaceCopy(&front, tsxPolyhGetFaceptrArray(source)[2]), 1);
    const int n = front->nbrVxs;

    const tsxPOLYHEDRON solid = tsxPolyhCreate();
    auto** faces = static_cast<tsxFACE**>(tsxCalloc(1, sizeof(tsxFACE*)));
    auto* vxs = static_cast<TVec3f*>(tsxCalloc(n, sizeof(TVec3f)));
    auto* uvs = static_cast<tsxUV*>(tsxCalloc(n, sizeof(tsxUV)));
    // The arrays are handed over while still zero-filled. The host keeps the same blocks, so
    // values written later through these pointers reach the solid.
    ASSERT_EQ(tsxPolyhSetVxs(solid, n, vxs), 1);
    ASSERT_EQ(tsxPolyhSetUVArray(solid, n, uvs), 1);
    std::vector<TVec3f> expected;
    for (int k = 0; k < n; ++k) {
        // The source index has to be read before it is overwritten further down. If corner 2 named
        // source vertex 6, vertex 6 is copied to slot 2 and the corner then names 2.
        const int v = front->vxs[k].vertexIndex;
        vxs[k] = tsxPolyhGetVxArray(source)[v]; // written after handing over, as the plug-in does
        expected.push_back(sourceMesh.positions[std::size_t(v)]);
        front->vxs[k].vertexIndex = k;
        front->vxs[k].uvIndex = k;
    }
    faces[0] = front;
    // This comes after the renumbering, because an index of the source may be n or more and the
    // whole array would then be refused.
    ASSERT_EQ(tsxPolyhSetFaces(solid, 1, faces), 1);
    tsxTXMX3f m;
    ASSERT_EQ(tsxPolyhGetVxTxmx(source, &m), 1);
    ASSERT_EQ(tsxPolyhSetVxTxmx(solid, &m), 1);
    tsxPolyhComputeFaceAdjacency(solid);
    tsxPolyhMarkTopologyChange(solid);
    tsxPolyhMarkGeomChange(solid);
    // Becomes the mean of the expected corners, each adding its n-th part.
    TVec3f centre{};
    for (const TVec3f& e : expected)
        centre = {centre.x + e.x / float(n), centre.y + e.y / float(n), centre.z + e.z / float(n)};
    // Moving the axes changes the location but must leave the corners where they are; the checks
    // below cover both.
    ASSERT_EQ(tsxMNodeSetAxesPosition(solid, &centre), 1);

    const auto mesh = tsxhost::MeshOf(solid);
    ASSERT_EQ(mesh.positions.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(Near(mesh.positions[k], expected[k], 1e-4f)) << "corner " << k;
    EXPECT_TRUE(Near(tsxhost::PlacementOf(solid).location, centre));
}

TEST_F(FaceRecords, ASingularVertexTransformIsKeptAsGiven)
{
    const tsxPOLYHEDRON p = MakeQuad();
    // Two of its rows stay all zero, so it has no inverse, and every vertex ends up with y = 0.
    tsxTXMX3f flat{};
    flat.m[0][0] = 1.0f;
    flat.m[0][3] = 2.0f;
    ASSERT_EQ(tsxPolyhSetVxTxmx(p, &flat), 1);
    for (const TVec3f& v : tsxhost::MeshOf(p).positions)
        EXPECT_EQ(v.y, 0.0f);
    tsxTXMX3f bad = flat;
    // A matrix without an inverse is accepted, but one NaN entry is enough for a refusal.
    bad.m[1][1] = NAN;
    EXPECT_EQ(tsxPolyhSetVxTxmx(p, &bad), 0);
}

TEST_F(FaceRecords, FaceRecordsScribbledOnAfterHandOverAreReadSafely)
{
    const tsxPOLYHEDRON p = MakeQuad();
    // This is the record the polyhedron is using, so the writes below go past the checks made by
    // tsxPolyhSetFaces.
    tsxFACE* f = tsxPolyhGetFaceptrArray(p)[0];
    f->nbrVxs = 30000;
    f->materialIndex = 99;
    f->vxs[1].vertexIndex = 1000;
    const auto mesh = tsxhost::MeshOf(p);
    ASSERT_EQ(mesh.faces.size(), 1u);
    // The count of 30000 is cut to the four corners the block holds, and corner 1 is dropped for
    // its index 1000, leaving 0, 2 and 3. Material index 99 is read as 0.
    EXPECT_EQ(mesh.faces[0], (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(mesh.faceMaterials[0], 0);
    tsxPolyhComputeFaceAdjacency(p);
    TVec3f n{};
    // The three usable corners are still enough for the call to succeed.
    EXPECT_EQ(tsxPolyhGetFaceNormal(p, f, &n), 1);
}

} // namespace
