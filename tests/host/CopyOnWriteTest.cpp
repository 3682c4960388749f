// Primitives of one shape and size show one mesh, and fresh materials hold
// the default shaders, until something could write to them: whatever writes
// to one object must leave every other as it was.
#include "HostTestSupport.h"

#include <cstring>
#include <functional>

namespace {

// Takes a snapshot of what an object shows, writes through one handle and checks the others
// against the snapshot. GeometryOf copies a mesh, its face count and its first UV by value, and
// kWrites lists ways of writing to a polyhedron, which the first test runs on a cube and on its
// copy. The other tests delete objects that share a mesh, and follow a material's colour and
// reflectance through four ways of copying it. Reading can itself end the sharing, so the order of
// calls matters.
class CopyOnWrite : public HostTest {};

struct Geometry {
    tsxhost::WorldMesh local;
    std::vector<float> uvs;
    int faces = 0;
    // Positions are compared bit for bit, so 0.0 and -0.0 differ, while the UVs go by float
    // equality. The sizes must match first, because the loop indexes both lists by this one's
    // length.
    bool operator==(const Geometry& o) const
    {
        if (local.positions.size() != o.local.positions.size() || faces != o.faces || uvs != o.uvs)
            return false;
        for (std::size_t i = 0; i < local.positions.size(); ++i)
            if (std::memcmp(&local.positions[i], &o.local.positions[i], sizeof(TVec3f)) != 0)
                return false;
        return local.faces == o.local.faces && local.faceMaterials == o.local.faceMaterials;
    }
};

// The first UV is read through the array, which the polyhedron then owns:
// read last.
Geometry GeometryOf(tsxPOLYHEDRON p)
{
    Geometry g{tsxhost::LocalMeshOf(p), {}, tsxPolyhGetNbrFaces(p)};
    if (const tsxUV* uvs = tsxPolyhGetUVArray(p))
        g.uvs = {uvs[0].u, uvs[0].v};
    return g;
}

struct Write {
    const char* what;
    std::function<void(tsxPOLYHEDRON)> write;
};

// A quad's worth of new host blocks: vertices, a UV, and one face over them.
void SetOneQuad(tsxPOLYHEDRON p)
{
    // Corner 0 is not assigned and relies on the block being zero-filled, which makes the quad the
    // unit square in z = 0.
    auto* vxs = static_cast<TVec3f*>(tsxCalloc(4, sizeof(TVec3f)));
    vxs[1] = V(1, 0, 0);
    vxs[2] = V(1, 1, 0);
    vxs[3] = V(0, 1, 0);
    ASSERT_EQ(tsxPolyhSetVxs(p, 4, vxs), 1);
    ASSERT_EQ(tsxPolyhSetUVArray(p, 1, static_cast<tsxUV*>(tsxCalloc(1, sizeof(tsxUV)))), 1);
    tsxFACE* face = tsxFaceAlloc();
    face->vxs = static_cast<tsxFACEVX*>(tsxCalloc(4, sizeof(tsxFACEVX)));
    face->nbrVxs = 4;
    for (int k = 0; k < 4; ++k)
        face->vxs[k].vertexIndex = k;
    auto** faces = static_cast<tsxFACE**>(tsxCalloc(1, sizeof(tsxFACE*)));
    faces[0] = face;
    ASSERT_EQ(tsxPolyhSetFaces(p, 1, faces), 1);
}

// Each write has to change something that Geometry holds. Only UV 0 is in the snapshot, so a write
// to UV 1 alone would go unseen.
const std::vector<Write> kWrites = {
    {"through the vertex array", [](tsxPOLYHEDRON p) { tsxPolyhGetVxArray(p)[3].z += 5.0f; }},
    {"through the face array", [](tsxPOLYHEDRON p) { tsxPolyhGetFaceptrArray(p)[0]->vxs[0].vertexIndex = 7; }},
    {"through the UV array", [](tsxPOLYHEDRON p) { tsxPolyhGetUVArray(p)[0].u = 0.75f; }},
    {"with arrays of its own", SetOneQuad},
};

TEST_F(CopyOnWrite, AWriteToOnePrimitiveLeavesItsTwinsAndCopiesAlone)
{
    for (const Write& w : kWrites) {
        for (const bool writeTheCopy : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (writeTheCopy ? ", written to the copy" : ""));
            tsxhost::ResetScene();
            const tsxPOLYHEDRON cube = tsxCreateCube(1, 0.5f, 0.5f, 0.5f), twin = tsxCreateCube(1, 0.5f, 0.5f, 0.5f);
            tsxGNODE copy = 0;
            ASSERT_EQ(tsxGNodeCopy(cube, &copy), 1);
            const tsxPOLYHEDRON written = writeTheCopy ? copy : cube, other = writeTheCopy ? cube : copy;
            // The reference comes from a cube of its own: GeometryOf makes the polyhedron it reads
            // own its UV array, and doing that to cube, twin or copy would disturb the sharing
            // before the write that is being tested.
            const Geometry before = GeometryOf(tsxCreateCube(1, 0.5f, 0.5f, 0.5f));
            EXPECT_EQ(tsxhost::GeometryKey(cube), tsxhost::GeometryKey(twin));

            w.write(written);
            EXPECT_FALSE(GeometryOf(written) == before) << "the write shows on the object written to";
            EXPECT_TRUE(GeometryOf(twin) == before);
            EXPECT_TRUE(GeometryOf(other) == before);
            EXPECT_TRUE(GeometryOf(tsxCreateCube(1, 0.5f, 0.5f, 0.5f)) == before) << "a new cube";
        }
    }
}

TEST_F(CopyOnWrite, PrimitivesOfOneShapeAndSizeShowOneMeshAsLongAsOneIsLeft)
{
    const tsxPOLYHEDRON a = tsxCreateCube(1, 0.5f, 0.5f, 0.5f), b = tsxCreateCube(1, 0.5f, 0.5f, 0.5f);
    const tsxPOLYHEDRON bigger = tsxCreateCube(1, 0.5f, 0.5f, 0.6f), sphere = tsxCreateSphere(6, 4, 0.5f);
    // This third cube stays in the scene, so a and b are not the last to show the mesh. The loop
    // over Objects() removes it, and the cube made after that has to be built anew.
    const Geometry cube = GeometryOf(tsxCreateCube(1, 0.5f, 0.5f, 0.5f));
    EXPECT_NE(tsxhost::GeometryKey(a), tsxhost::GeometryKey(bigger));
    EXPECT_NE(tsxhost::GeometryKey(a), tsxhost::GeometryKey(sphere));
    tsxSobjDelete(a);
    EXPECT_TRUE(GeometryOf(b) == cube);
    tsxSobjDelete(b);
    for (tsxHANDLE h : tsxhost::Objects())
        tsxSobjDelete(h);
    EXPECT_TRUE(GeometryOf(tsxCreateCube(1, 0.5f, 0.5f, 0.5f)) == cube) << "made afresh";
    EXPECT_EQ(tsxhost::ObjectCount(), 1u);
}

std::vector<float> ParamFloats(tsxMATERIAL m, int slot, int index)
{
    // tsxParameterValueGetData is given no length, so the buffer is sized from the type
    // beforehand: four floats for a colour, otherwise one.
    const tsxPARAMVALUE v = tsxShaderInfoGetParameterValue(tsxMaterialGetShaderInfo(m, slot), index);
    std::vector<float> out(tsxParameterValueGetType(v) == tsxPARAM_COLOR ? 4 : 1);
    EXPECT_EQ(tsxParameterValueGetData(v, out.data()), 1);
    return out;
}

// A material whose shaders nobody has asked for yet still has its colour in
// its colour shader, gives it to every copy, and is on its own afterwards.
TEST_F(CopyOnWrite, UntouchedDefaultShadersCarryTheColourAndCopiesAreTheirOwn)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    TColorRGBA c{255, 0, 51, 102};
    tsxMaterialSetColor(m, &c);
    TColorRGBA other{1, 2, 3, 4};
    tsxMaterialSetColor(m, &other);
    tsxMaterialSetColor(m, &c);
    ASSERT_EQ(tsxMaterialFixColor(m), 1);
    EXPECT_EQ(tsxhost::ColorOf(m).blue, 51);

    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 1, 1);
    tsxPolyhPaint(cube, m);
    tsxMaterialSetActive(m);
    tsxMATERIAL copy = 0, into = tsxMaterialCreate();
    ASSERT_EQ(tsxMaterialCreateCopyActive(&copy), 1);
    ASSERT_EQ(tsxPolyhGetMaterial(cube, into, 0), 1);
    tsxGNODE cubeCopy = 0;
    tsxGNodeCopy(cube, &cubeCopy);
    // The order counts, as the checks below use indices: 0 is the painted cube's material, 1 the
    // copy of the active one, 2 the one filled by tsxPolyhGetMaterial, 3 the copied cube's.
    const std::vector<tsxMATERIAL> copies = {tsxPolyhGetIndexedMaterial(cube, 0), copy, into,
                                             tsxPolyhGetIndexedMaterial(cubeCopy, 0)};
    // Each byte of c over 255: 51 gives 0.2 and 102 gives 0.4, compared exactly.
    const std::vector<float> rgba = {1.0f, 0.0f, 0.2f, 0.4f};
    for (tsxMATERIAL x : copies) {
        EXPECT_EQ(ParamFloats(x, tsxSHADER_COLOR, 0), rgba);
        EXPECT_EQ(ParamFloats(x, tsxSHADER_REFLECTANCE, 0), std::vector<float>{0.1f});
        EXPECT_EQ(tsxhost::ShaderOf(x, tsxSHADER_DISPLACEMENT).name, "none");
    }

    const float ambient = 0.5f;
    tsxParameterValueSetData(tsxShaderInfoGetParameterValue(tsxMaterialGetShaderInfo(copy, tsxSHADER_REFLECTANCE), 0),
                             &ambient);
    tsxMaterialSetColor(into, &other);
    EXPECT_EQ(ParamFloats(copy, tsxSHADER_REFLECTANCE, 0), std::vector<float>{0.5f});
    // This loop leaves out copy for its new reflectance, the next one leaves out into for its new
    // colour. The fresh material shows that the defaults themselves were not written to.
    for (tsxMATERIAL x : {m, copies[0], copies[3], tsxMaterialCreate()})
        EXPECT_EQ(ParamFloats(x, tsxSHADER_REFLECTANCE, 0), std::vector<float>{0.1f});
    for (tsxMATERIAL x : {m, copies[0], copy, copies[3]})
        EXPECT_EQ(ParamFloats(x, tsxSHADER_COLOR, 0), rgba);
}

} // namespace
