// Every host call that takes a handle refuses 0, a stale handle and a
// handle of the wrong kind: it returns 0 (or null) and leaves its outputs
// and the scene as they were.
#include "HostTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <map>
#include <set>

namespace {

// What a handle argument must be for the call to accept it. The value selects both the stale
// handle and the live handles of the wrong kind that a case is tried with.
enum class Want { Any, Node, Deletable, Addable, Polyhedron, Group, Paintable, Keyable, Material, Shader, Param };

// Live handles of every kind, for the arguments a case is not about.
struct Valid {
    tsxPOLYHEDRON poly = 0;
    tsxMETABALL group = 0;
    tsxMETABALL prim = 0;
    tsxMATERIAL material = 0;
    tsxSHADERINFO shader = 0;
    tsxPARAMVALUE param = 0;
    // Taken from the cube's own face array, so that a refused normal call can be put down to the
    // handle and not to the face.
    tsxFACE* face = nullptr;
    tsxMATERIAL ownMaterial = 0; // the polyhedron's: it goes with the object only
};

struct Case {
    const char* function;
    Want want;
    // True when the call with `h` was refused.
    std::function<bool(tsxHANDLE h, const Valid& v)> refused;
};

// Exact comparison is intended: an output that was not written holds the very same values.
bool Same(TVec3f a, TVec3f b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Getters start from this value, so a refused call that wrote zeros would be caught as well.
const TVec3f kSentinel{7.0f, 7.0f, 7.0f};

// One row for each rule about a handle argument, so a function can have several rows. All other
// arguments are valid, which leaves the handle as the only reason for a refusal.
std::vector<Case> Cases()
{
    return {
        {"tsxSelectSobj", Want::Node, [](tsxHANDLE h, const Valid& v) {
             // The cube is selected first, so that a refused call can be seen to leave the
             // selection alone and not clear it.
             tsxSelectSobj(v.poly, 0, 0);
             return tsxSelectSobj(h, 0, 0) == 0 && tsxGetCurrentSelection() == v.poly;
         }},
        {"tsxSobjGetType", Want::Any, [](tsxHANDLE h, const Valid&) { return tsxSobjGetType(h) == 0; }},
        {"tsxSceneAddObject", Want::Addable, [](tsxHANDLE h, const Valid&) { return tsxSceneAddObject(h, 1) == 0; }},
        {"tsxSobjDelete", Want::Deletable, [](tsxHANDLE h, const Valid& v) {
             // The call has no result to check, so the refusal is read from the counts and from
             // the handles that must still be live. These include the wrong-kind handles passed
             // in.
             const auto objects = tsxhost::ObjectCount(), materials = tsxhost::Materials().size();
             tsxSobjDelete(h);
             return tsxhost::ObjectCount() == objects && tsxhost::Materials().size() == materials &&
                    tsxhost::IsLive(v.shader) && tsxhost::IsLive(v.param) && tsxhost::IsLive(v.ownMaterial);
         }},
        {"tsxSobjSetFrame", Want::Keyable, [](tsxHANDLE h, const Valid&) {
             const auto keys = tsxhost::KeyCount();
             // Both kinds of key are tried on the same handle, and neither may add one.
             return tsxSobjSetFrame(h, tsxFRAME_PLACEMENT) == 0 && tsxSobjSetFrame(h, tsxFRAME_MATERIAL) == 0 &&
                    tsxhost::KeyCount() == keys;
         }},
        {"tsxGNodeGetLocation", Want::Node, [](tsxHANDLE h, const Valid&) {
             TVec3f out = kSentinel;
             return tsxGNodeGetLocation(h, &out) == 0 && Same(out, kSentinel);
         }},
        {"tsxGNodeSetLocation", Want::Node, [](tsxHANDLE h, const Valid&) {
             TVec3f in{1, 2, 3};
             return tsxGNodeSetLocation(h, &in) == 0;
         }},
        {"tsxGNodeSetRotation", Want::Node, [](tsxHANDLE h, const Valid&) {
             TVec3f in{1, 2, 3};
             return tsxGNodeSetRotation(h, &in) == 0;
         }},
        {"tsxGNodeSetSize", Want::Node, [](tsxHANDLE h, const Valid&) {
             TVec3f in{1, 2, 3};
             return tsxGNodeSetSize(h, &in) == 0;
         }},
        {"tsxGNodeRotate", Want::Node, [](tsxHANDLE h, const Valid&) {
             TVec3f center{0, 0, 0}, axis{0, 0, 1};
             return tsxGNodeRotate(h, &center, &axis, 0.5f, 0) == 0;
         }},
        {"tsxGNodeGetPureTransform", Want::Node, [](tsxHANDLE h, const Valid&) {
             tsxTXMX3f m{};
             // The rest of the matrix is zero. Writing an identity would put 0 here and 1 in the
             // first diagonal cell, and the check looks at both.
             m.m[1][2] = 5.0f;
             return tsxGNodeGetPureTransform(h, &m) == 0 && m.m[1][2] == 5.0f && m.m[0][0] == 0.0f;
         }},
        {"tsxGNodeCopy", Want::Node, [](tsxHANDLE h, const Valid&) {
             const auto objects = tsxhost::ObjectCount();
             // A value other than 0 shows whether a refused call cleared the output. The object
             // count shows whether a copy was made and left behind.
             tsxGNODE out = 99;
             return tsxGNodeCopy(h, &out) == 0 && out == 99 && tsxhost::ObjectCount() == objects;
         }},
        {"tsxGNodeCreateScript", Want::Node, [](tsxHANDLE h, const Valid&) { return tsxGNodeCreateScript(h) == 0; }},
        {"tsxIsMNode", Want::Node, [](tsxHANDLE h, const Valid&) { return tsxIsMNode(h) == 0; }},
        {"tsxMNodeSetVisible", Want::Node, [](tsxHANDLE h, const Valid&) { return tsxMNodeSetVisible(h) == 0; }},
        {"tsxMNodeSetInvisible", Want::Node, [](tsxHANDLE h, const Valid&) { return tsxMNodeSetInvisible(h) == 0; }},
        {"tsxMNodeSetAxesPosition", Want::Node, [](tsxHANDLE h, const Valid&) {
             TVec3f p{1, 1, 1};
             return tsxMNodeSetAxesPosition(h, &p) == 0;
         }},
        {"tsxMetaballPrimitiveCreate", Want::Group, [](tsxHANDLE h, const Valid&) {
             const auto objects = tsxhost::ObjectCount();
             // Preset for the same reason as in the copy case: neither the output nor the number
             // of objects may change.
             tsxMETABALL out = 99;
             return tsxMetaballPrimitiveCreate(h, &out, 0) == 0 && out == 99 && tsxhost::ObjectCount() == objects;
         }},
        {"tsxMetaballRefresh", Want::Group, [](tsxHANDLE h, const Valid&) {
             int calls = 0;
             // A refused refresh must not reach the hook. The hook refers to the local counter, so
             // it is removed before the lambda returns.
             tsxhost::SetRefreshHook([&](tsxhost::Refresh) { ++calls; });
             const bool refused = tsxMetaballRefresh(h, 1, 1) == 0 && calls == 0;
             tsxhost::SetRefreshHook(nullptr);
             return refused;
         }},
        {"tsxPolyhGetNbrFaces", Want::Polyhedron, [](tsxHANDLE h, const Valid&) { return tsxPolyhGetNbrFaces(h) == 0; }},
        {"tsxPolyhGetFaceptrArray", Want::Polyhedron,
         [](tsxHANDLE h, const Valid&) { return tsxPolyhGetFaceptrArray(h) == nullptr; }},
        {"tsxPolyhGetVxArray", Want::Polyhedron, [](tsxHANDLE h, const Valid&) { return tsxPolyhGetVxArray(h) == nullptr; }},
        {"tsxPolyhGetUVArray", Want::Polyhedron, [](tsxHANDLE h, const Valid&) { return tsxPolyhGetUVArray(h) == nullptr; }},
        {"tsxPolyhGetFaceNormal", Want::Polyhedron, [](tsxHANDLE h, const Valid& v) {
             TVec3f out = kSentinel;
             return tsxPolyhGetFaceNormal(h, v.face, &out) == 0 && Same(out, kSentinel);
         }},
        {"tsxPolyhGetVxTxmx", Want::Polyhedron, [](tsxHANDLE h, const Valid&) {
             tsxTXMX3f m{};
             // A marker in an otherwise zero matrix; it would be lost if the refused call wrote a
             // transform.
             m.m[2][3] = 5.0f;
             return tsxPolyhGetVxTxmx(h, &m) == 0 && m.m[2][3] == 5.0f;
         }},
        {"tsxPolyhSetVxTxmx", Want::Polyhedron, [](tsxHANDLE h, const Valid&) {
             tsxTXMX3f m{};
             // A plain identity, which is a valid transform.
             m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
             return tsxPolyhSetVxTxmx(h, &m) == 0;
         }},
        {"tsxPolyhSetVxs", Want::Polyhedron, [](tsxHANDLE h, const Valid&) {
             // The block comes from the host and holds exactly three vertices, so neither its
             // origin nor its size can cause the refusal.
             auto* block = static_cast<TVec3f*>(tsxCalloc(3, sizeof(TVec3f)));
             return tsxPolyhSetVxs(h, 3, block) == 0;
         }},
        {"tsxPolyhSetUVArray", Want::Polyhedron, [](tsxHANDLE h, const Valid&) {
             // As with the vertices, origin and size are in order.
             auto* block = static_cast<tsxUV*>(tsxCalloc(3, sizeof(tsxUV)));
             return tsxPolyhSetUVArray(h, 3, block) == 0;
         }},
        {"tsxPolyhSetFaces", Want::Polyhedron, [](tsxHANDLE h, const Valid&) { return tsxPolyhSetFaces(h, 0, nullptr) == 0; }},
        {"tsxPolyhComputeFaceAdjacency", Want::Polyhedron,
         [](tsxHANDLE h, const Valid&) { return tsxPolyhComputeFaceAdjacency(h) == 0; }},
        {"tsxPolyhMarkTopologyChange", Want::Polyhedron,
         [](tsxHANDLE h, const Valid&) { return tsxPolyhMarkTopologyChange(h) == 0; }},
        {"tsxPolyhMarkGeomChange", Want::Polyhedron, [](tsxHANDLE h, const Valid&) { return tsxPolyhMarkGeomChange(h) == 0; }},
        {"tsxMaterialDestroy", Want::Material, [](tsxHANDLE h, const Valid& v) {
             // Tried with the cube, a shader info and a parameter value. Nothing may disappear,
             // neither the object nor the material it uses.
             const auto materials = tsxhost::Materials().size();
             tsxMaterialDestroy(h);
             return tsxhost::Materials().size() == materials && tsxhost::IsLive(v.poly) && tsxhost::IsLive(v.ownMaterial);
         }},
        {"tsxMaterialDestroy", Want::Deletable, [](tsxHANDLE h, const Valid& v) {
             // The second row for this function uses the Deletable set, because that one contains
             // the cube's own material: a material an object is using cannot be destroyed by its
             // handle.
             const auto materials = tsxhost::Materials().size();
             tsxMaterialDestroy(h);
             return tsxhost::Materials().size() == materials && tsxhost::IsLive(v.ownMaterial);
         }},
        {"tsxMaterialSetColor", Want::Material, [](tsxHANDLE h, const Valid&) {
             TColorRGBA c{1, 2, 3, 4};
             return tsxMaterialSetColor(h, &c) == 0;
         }},
        {"tsxMaterialSetActive", Want::Material, [](tsxHANDLE h, const Valid&) {
             // Remembered so that a refused call is seen to keep the active material.
             const tsxMATERIAL before = tsxhost::ActiveMaterial();
             return tsxMaterialSetActive(h) == 0 && tsxhost::ActiveMaterial() == before;
         }},
        {"tsxMaterialFixColor", Want::Material, [](tsxHANDLE h, const Valid&) { return tsxMaterialFixColor(h) == 0; }},
        {"tsxPolyhPaint", Want::Paintable, [](tsxHANDLE h, const Valid& v) { return tsxPolyhPaint(h, v.material) == 0; }},
        {"tsxPolyhPaint", Want::Material, [](tsxHANDLE h, const Valid& v) {
             // Here the handle goes in as the material and the object is valid. The object's list
             // of materials must come out unchanged.
             const auto own = tsxhost::MaterialsOf(v.poly);
             return tsxPolyhPaint(v.poly, h) == 0 && tsxhost::MaterialsOf(v.poly) == own;
         }},
        {"tsxPolyhGetIndexedMaterial", Want::Paintable,
         [](tsxHANDLE h, const Valid&) { return tsxPolyhGetIndexedMaterial(h, 0) == 0; }},
        {"tsxPolyhGetMaterial", Want::Paintable,
         [](tsxHANDLE h, const Valid& v) { return tsxPolyhGetMaterial(h, v.material, 0) == 0; }},
        {"tsxPolyhGetMaterial", Want::Material, [](tsxHANDLE h, const Valid& v) { return tsxPolyhGetMaterial(v.poly, h, 0) == 0; }},
        {"tsxPolyhInitializeMaterials", Want::Paintable, [](tsxHANDLE h, const Valid&) {
             // The count shows that no material was created for a handle that was then refused.
             const auto materials = tsxhost::Materials().size();
             return tsxPolyhInitializeMaterials(h) == 0 && tsxhost::Materials().size() == materials;
         }},
        {"tsxMaterialGetShaderInfo", Want::Material,
         [](tsxHANDLE h, const Valid&) { return tsxMaterialGetShaderInfo(h, tsxSHADER_COLOR) == 0; }},
        {"tsxShaderInfoGetShaderName", Want::Shader, [](tsxHANDLE h, const Valid&) {
             // The text must come back whole, so a refused call may not even empty the string.
             char name[256] = "untouched";
             return tsxShaderInfoGetShaderName(h, name) == 0 && std::string(name) == "untouched";
         }},
        {"tsxShaderInfoGetParametersNumber", Want::Shader,
         [](tsxHANDLE h, const Valid&) { return tsxShaderInfoGetParametersNumber(h) == 0; }},
        {"tsxShaderInfoGetParameterValue", Want::Shader,
         [](tsxHANDLE h, const Valid&) { return tsxShaderInfoGetParameterValue(h, 0) == 0; }},
        {"tsxParameterValueIsShaderInfo", Want::Param,
         [](tsxHANDLE h, const Valid&) { return tsxParameterValueIsShaderInfo(h) == 0; }},
        {"tsxParameterValueGetShaderInfo", Want::Param,
         [](tsxHANDLE h, const Valid&) { return tsxParameterValueGetShaderInfo(h) == 0; }},
        {"tsxParameterValueGetType", Want::Param, [](tsxHANDLE h, const Valid&) { return tsxParameterValueGetType(h) == 0; }},
        {"tsxParameterValueGetData", Want::Param, [](tsxHANDLE h, const Valid&) {
             unsigned char data[513];
             // Every byte is filled and every byte is checked afterwards, so a partial write is
             // found wherever it lands.
             std::fill(std::begin(data), std::end(data), 0xAB);
             return tsxParameterValueGetData(h, data) == 0 &&
                    std::all_of(std::begin(data), std::end(data), [](unsigned char c) { return c == 0xAB; });
         }},
        {"tsxParameterValueSetData", Want::Param, [](tsxHANDLE h, const Valid&) {
             // Zero-filled, so the call is never given uninitialised bytes.
             unsigned char data[513] = {};
             return tsxParameterValueSetData(h, data) == 0;
         }},
    };
}

class HandleSafety : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        valid.poly = tsxCreateCube(1, 1, 1, 1);
        tsxSceneAddObject(valid.poly, 1);
        tsxMetaballCreate(&valid.group);
        tsxSceneAddObject(valid.group, 1);
        // The primitive is created inside the group, so the group has to exist first.
        tsxMetaballPrimitiveCreate(valid.group, &valid.prim, 0);
        valid.material = tsxMaterialCreate();
        // Each handle is obtained from the one before: the material gives the shader info, and
        // that gives the parameter value.
        valid.shader = tsxMaterialGetShaderInfo(valid.material, tsxSHADER_COLOR);
        valid.param = tsxShaderInfoGetParameterValue(valid.shader, 0);
        valid.face = tsxPolyhGetFaceptrArray(valid.poly)[0];
        // This material belongs to the cube, unlike valid.material, which no object uses. The
        // delete cases depend on that difference.
        valid.ownMaterial = tsxPolyhGetIndexedMaterial(valid.poly, 0);
        // A handle left at 0 would turn the wrong-kind checks into repeats of the check with 0, so
        // the set-up fails instead.
        ASSERT_TRUE(valid.poly && valid.group && valid.prim && valid.material && valid.shader && valid.param);

        // Handles of every kind that were live once and are not any more.
        tsxPOLYHEDRON poly = tsxCreatePlane(1, 1);
        tsxMETABALL group = 0, prim = 0;
        tsxMetaballCreate(&group);
        tsxMetaballPrimitiveCreate(group, &prim, 0);
        tsxMATERIAL material = tsxMaterialCreate();
        // The shader info and its value are fetched while the material is live; once it is
        // destroyed they could no longer be had.
        tsxSHADERINFO shader = tsxMaterialGetShaderInfo(material, tsxSHADER_COLOR);
        tsxPARAMVALUE param = tsxShaderInfoGetParameterValue(shader, 0);
        // The deletions come after all the handles have been collected, so each of them was live
        // before it went stale.
        tsxSobjDelete(poly);
        tsxSobjDelete(group); // takes its primitive along
        tsxMaterialDestroy(material); // takes its shader infos and values along
        // Every value of Want needs an entry, since the test looks it up with at(), which throws
        // for a missing key. Each handle was of a kind its case accepts while it lived, so only
        // its being stale can cause the refusal.
        stale = {{Want::Node, poly}, {Want::Deletable, poly}, {Want::Addable, group}, {Want::Polyhedron, poly}, {Want::Group, group}, {Want::Paintable, prim},
                 {Want::Keyable, poly}, {Want::Material, material}, {Want::Shader, shader}, {Want::Param, param},
                 {Want::Any, prim}};
    }

    // Gives live handles that a call of the given kind must turn down. Kinds that are accepted are
    // left out, as a call that took one would rightly fail the check.
    std::vector<tsxHANDLE> WrongKinds(Want want) const
    {
        switch (want) {
        case Want::Node:
            return {valid.material, valid.shader, valid.param};
        // A primitive lives in its group and cannot be put into the scene by itself.
        case Want::Addable:
            return {valid.prim, valid.material, valid.shader};
        // A free material may be deleted and so is missing here. The one the cube uses may not.
        case Want::Deletable:
            return {valid.shader, valid.param, valid.ownMaterial};
        case Want::Polyhedron:
            return {valid.group, valid.prim, valid.material};
        case Want::Group:
            return {valid.poly, valid.prim, valid.material};
        // Primitives can be painted but their group cannot, which is why the group is listed and
        // the primitive is not.
        case Want::Paintable:
            return {valid.group, valid.material, valid.shader};
        // Materials take keys as well as objects do, so only the parts of a material are wrong
        // here.
        case Want::Keyable:
            return {valid.shader, valid.param};
        case Want::Material:
            return {valid.poly, valid.shader, valid.param};
        case Want::Shader:
            return {valid.param, valid.material};
        case Want::Param:
            return {valid.shader, valid.material};
        // Any live handle will do for these calls, so they are tried with 0 and a stale handle
        // only.
        case Want::Any:
            return {};
        }
        return {};
    }

    Valid valid;
    std::map<Want, tsxHANDLE> stale;
};

TEST_F(HandleSafety, EveryCallRefusesZeroStaleAndWrongKindHandles)
{
    // All rows share one set of live handles, so a case must leave them usable for the rows after
    // it.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.function);
        EXPECT_TRUE(c.refused(0, valid)) << "with 0";
        // Picked by what the case wants, so that a stale polyhedron goes to the polyhedron calls
        // and a stale material to the material calls.
        EXPECT_TRUE(c.refused(stale.at(c.want), valid)) << "with a stale handle";
        for (tsxHANDLE wrong : WrongKinds(c.want))
            EXPECT_TRUE(c.refused(wrong, valid)) << "with a handle of kind " << int(tsxhost::KindOf(wrong));
    }
}

TEST_F(HandleSafety, TheTableTakesEveryHandleCall)
{
    // The rest take no handle; their bad arguments are tested with their areas.
    const std::set<std::string> handleFree = {
        "tsxGetMainViewHwnd", "tsxAViewRefresh", "tsxAllViewsRefresh", "tsxGetCurrentSelection",
        "tsxCreatePlane", "tsxCreateCube", "tsxCreateSphere", "tsxMetaballCreate", "tsxPolyhCreate",
        "tsxFaceAlloc", "tsxFaceCopy", "tsxCalloc", "tsxMaterialCreate", "tsxMaterialCreateCopyActive",
        "tsxAnimGetBaseFramerate", "tsxAnimSetActiveTime", "tsxAnimSetPlayMode", "tsxAddVec3f", "tsxSubVec3f",
        "tsxMulScalar3f", "tsxNormalize3f", "tsxDistanceToPoint3f", "tsxTransformVect3f", "tsxRotateVect3f",
        "tsxMakeRotMx3f"};
    // A set, since some functions have more than one row in the table.
    std::set<std::string> tabled;
    for (const Case& c : Cases())
        tabled.insert(c.function);
    // Works from the names in the header, so a newly declared function fails here until it has a
    // row in the table or is listed as taking no handle.
    for (const std::string& name : DeclaredHostFunctions())
        EXPECT_TRUE(tabled.count(name) || handleFree.count(name)) << name << " has no handle-safety case";
}

TEST_F(HandleSafety, TheValidHandlesAreAccepted)
{
    // The table's refusals mean something only if the same calls take live handles.
    TVec3f out{};
    EXPECT_EQ(tsxGNodeGetLocation(valid.poly, &out), 1);
    EXPECT_EQ(tsxPolyhGetNbrFaces(valid.poly), 6);
    // Painting takes a primitive as well as a polyhedron, which is why WrongKinds does not count
    // the primitive as wrong for it.
    EXPECT_EQ(tsxPolyhPaint(valid.prim, valid.material), 1);
    EXPECT_EQ(tsxMetaballRefresh(valid.group, 1, 1), 1);
    // The value was fetched from the colour shader at index 0. That shader has one parameter, so 0
    // is its only index.
    EXPECT_EQ(tsxParameterValueGetType(valid.param), tsxPARAM_COLOR);
    EXPECT_EQ(tsxShaderInfoGetParametersNumber(valid.shader), 1);
    // Shows that a material can be keyed, as the Keyable list of wrong kinds assumes.
    EXPECT_EQ(tsxSobjSetFrame(valid.material, tsxFRAME_MATERIAL), 1);
    EXPECT_EQ(tsxSobjGetType(valid.prim), tsxTYPE_METABALL_PRIMITIVE);
}

TEST_F(HandleSafety, DeletedHandlesStayRefusedThroughReuse)
{
    // Far more objects come and go than the table reuses slots after.
    std::set<tsxHANDLE> seen;
    // Destroyed at once but remembered, so it can be tried again after all the later materials
    // have come and gone.
    const tsxMATERIAL first = tsxMaterialCreate();
    tsxMaterialDestroy(first);
    seen.insert(first);
    // Each material is destroyed before the next one is made, which gives the host every chance to
    // use its place again. With the first one, 5001 different handles must have been given out.
    for (int i = 0; i < 5000; ++i) {
        const tsxMATERIAL m = tsxMaterialCreate();
        EXPECT_TRUE(seen.insert(m).second) << "handle " << m << " handed out twice";
        tsxMaterialDestroy(m);
    }
    TColorRGBA c{1, 2, 3, 4};
    // Had this value been given to a later material, the old handle would now reach that one
    // instead of being refused.
    EXPECT_EQ(tsxMaterialSetColor(first, &c), 0);
}

} // namespace
