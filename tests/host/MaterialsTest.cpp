// Materials: the active one and its copies, painting, an object's own
// materials, colours and the colour shader.
#include "HostTestSupport.h"

#include <cstring>
#include <functional>

namespace {

// Each test makes materials or objects through the C interface, changes them there, and checks the
// result through the tsxhost inspection calls, so a value is often read by another way than it was
// written. The fixture adds nothing to HostTest; it gives the tests their suite name. Two ideas
// recur: handing a material to an object copies it, and a replaced material's handle must stop
// being live.
class Materials : public HostTest {};

// Exact on all four channels, alpha included, so a change to transparency alone is noticed as
// well.
bool SameColor(TColorRGBA a, TColorRGBA b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Reads the colour shader's first parameter as four floats in red, green, blue, alpha order. That
// parameter must hold at least 16 bytes; a shader with no parameters makes at(0) throw instead of
// reading past the end.
std::vector<float> ColorParamOf(tsxMATERIAL m)
{
    const auto spec = tsxhost::ShaderOf(m, tsxSHADER_COLOR);
    std::vector<float> rgba(4);
    std::memcpy(rgba.data(), spec.params.at(0).data.data(), 16);
    return rgba;
}

TEST_F(Materials, ANewMaterialHasTheDefaultShaders)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    ASSERT_NE(m, 0u);
    EXPECT_EQ(tsxSobjGetType(m), tsxTYPE_MATERIAL);
    // Looked up by slot - 1, as the slots count from 1, so the names must stay in the order of the
    // slot constants.
    const std::vector<std::string> names = {"plain color", "plain", "none", "none"};
    for (int slot = tsxSHADER_COLOR; slot <= tsxSHADER_TRANSPARENCY; ++slot)
        EXPECT_EQ(tsxhost::ShaderOf(m, slot).name, names[std::size_t(slot - 1)]);
    const auto color = tsxhost::ShaderOf(m, tsxSHADER_COLOR);
    ASSERT_EQ(color.params.size(), 1u);
    EXPECT_EQ(color.params[0].type, tsxPARAM_COLOR);
    const TColorRGBA c = tsxhost::ColorOf(m);
    // The parameter holds each channel as a float from 0 to 1, the material's colour as 0 to 255,
    // hence the division.
    EXPECT_FLOAT_EQ(ColorParamOf(m)[0], c.red / 255.0f);
    EXPECT_EQ(tsxhost::ShaderOf(m, tsxSHADER_REFLECTANCE).params.size(), 2u);
}

TEST_F(Materials, SetColorAlsoSetsThePlainColorParameter)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    TColorRGBA c{255, 0, 51, 128};
    ASSERT_EQ(tsxMaterialSetColor(m, &c), 1);
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(m), c));
    // Vectors compare exactly, without a tolerance: 51 must come out as the very float 0.2f and
    // 128 as 128 / 255.0f, so the conversion has to round as that division does.
    EXPECT_EQ(ColorParamOf(m), (std::vector<float>{1.0f, 0.0f, 0.2f, 128 / 255.0f}));
    EXPECT_EQ(tsxMaterialSetColor(m, nullptr), 0);
}

TEST_F(Materials, FixColorTakesTheColourFromTheColourShader)
{
    const tsxMATERIAL m = tsxMaterialCreate();
    // The spec is the test's own copy: editing its bytes changes nothing in the material until
    // SetShader hands it back.
    auto spec = tsxhost::ShaderOf(m, tsxSHADER_COLOR);
    const float rgba[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    std::memcpy(spec.params[0].data.data(), rgba, 16);
    tsxhost::SetShader(m, tsxSHADER_COLOR, spec);
    ASSERT_EQ(tsxMaterialFixColor(m), 1);
    // The conversion rounds to nearest: 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75 gives
    // 64, where cutting off would give 127 and 63.
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(m), TColorRGBA{0, 128, 255, 64}));

    // A colour shader without a colour parameter leaves the colour alone.
    tsxhost::SetShader(m, tsxSHADER_COLOR, {"wood", {FixedParam("grain", tsxPARAM_FLOAT, std::vector<uint8_t>(4, 0))}});
    EXPECT_EQ(tsxMaterialFixColor(m), 0);
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(m), TColorRGBA{0, 128, 255, 64}));
}

TEST_F(Materials, CopyActiveAndSetActive)
{
    const tsxMATERIAL active = tsxhost::ActiveMaterial();
    ASSERT_NE(active, 0u) << "there is always an active material";
    TColorRGBA c{10, 20, 30, 40};
    tsxMaterialSetColor(active, &c);
    tsxMATERIAL copy = 0;
    ASSERT_EQ(tsxMaterialCreateCopyActive(&copy), 1);
    EXPECT_NE(copy, active);
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(copy), c));
    TColorRGBA other{1, 1, 1, 1};
    // The original is changed after the copy was taken; if the two shared their colour, the copy
    // would now read 1, 1, 1, 1.
    tsxMaterialSetColor(active, &other);
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(copy), c)) << "a copy, not the same material";
    EXPECT_EQ(tsxMaterialCreateCopyActive(nullptr), 0);

    // Unlike painting, this takes the very handle given: the copy itself becomes the active
    // material.
    ASSERT_EQ(tsxMaterialSetActive(copy), 1);
    EXPECT_EQ(tsxhost::ActiveMaterial(), copy);
    tsxMaterialDestroy(copy);
    EXPECT_NE(tsxhost::ActiveMaterial(), 0u);
    EXPECT_NE(tsxhost::ActiveMaterial(), copy) << "destroying the active one leaves a fresh active material";
}

TEST_F(Materials, PaintGivesTheObjectItsOwnCopy)
{
    const tsxPOLYHEDRON p = tsxCreateCube(2, 1, 1, 1);
    // Noted before painting, as afterwards the object no longer leads to it and the test still has
    // to see that it was freed.
    const tsxMATERIAL old = tsxPolyhGetIndexedMaterial(p, 0);
    const tsxMATERIAL temp = tsxMaterialCreate();
    TColorRGBA c{128, 128, 0, 128};
    tsxMaterialSetColor(temp, &c);
    ASSERT_EQ(tsxPolyhPaint(p, temp), 1);
    // Destroyed before the object's material is read, so an object that had merely kept the handle
    // would fail the checks below.
    tsxMaterialDestroy(temp); // the way a plug-in paints with a temporary material
    const tsxMATERIAL own = tsxPolyhGetIndexedMaterial(p, 0);
    EXPECT_NE(own, 0u);
    EXPECT_NE(own, temp);
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(own), c));
    EXPECT_FALSE(tsxhost::IsLive(old)) << "the old copy is freed";
    EXPECT_EQ(tsxhost::MaterialsOf(p), std::vector<tsxMATERIAL>{own});
    for (int face : tsxhost::MeshOf(p).faceMaterials)
        EXPECT_EQ(face, 0);
    // Painting with the object's own material is fine, and 0 is refused.
    EXPECT_EQ(tsxPolyhPaint(p, own), 1);
    // The handle is asked for again because painting may have replaced it. The source here is the
    // very material being replaced, so its colour must be taken before it is freed.
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(tsxPolyhGetIndexedMaterial(p, 0)), c));
    EXPECT_EQ(tsxPolyhPaint(p, 0), 0);
    EXPECT_EQ(tsxhost::MaterialsOf(p).size(), 1u);
}

TEST_F(Materials, AnObjectsOwnMaterialGoesWithTheObjectOnly)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    const tsxMATERIAL own = tsxPolyhGetIndexedMaterial(p, 0);
    // Neither way of destroying a material may touch one that an object owns; it stays live until
    // the object itself is deleted.
    tsxSobjDelete(own);
    tsxMaterialDestroy(own);
    EXPECT_TRUE(tsxhost::IsLive(own));
    // Both handles are taken while the material lives, to show that the shader and parameter
    // handles reached through it die along with it.
    const tsxSHADERINFO shader = tsxMaterialGetShaderInfo(own, tsxSHADER_COLOR);
    const tsxPARAMVALUE value = tsxShaderInfoGetParameterValue(shader, 0);
    tsxSobjDelete(p);
    EXPECT_FALSE(tsxhost::IsLive(own));
    EXPECT_FALSE(tsxhost::IsLive(shader));
    EXPECT_FALSE(tsxhost::IsLive(value));
}

TEST_F(Materials, GetMaterialCopiesColourAndShaders)
{
    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    const tsxMATERIAL own = tsxPolyhGetIndexedMaterial(p, 0);
    TColorRGBA c{9, 8, 7, 6};
    tsxMaterialSetColor(own, &c);
    tsxhost::SetShader(own, tsxSHADER_DISPLACEMENT, {"bumps", {FixedParam("depth", tsxPARAM_FLOAT, std::vector<uint8_t>(4, 1))}});
    const tsxMATERIAL into = tsxMaterialCreate();
    // Taken before the copy replaces this shader, so that the old handle can be tried afterwards.
    const tsxSHADERINFO stale = tsxMaterialGetShaderInfo(into, tsxSHADER_DISPLACEMENT);
    ASSERT_EQ(tsxPolyhGetMaterial(p, into, 0), 1);
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(into), c));
    EXPECT_EQ(tsxhost::ShaderOf(into, tsxSHADER_DISPLACEMENT).name, "bumps");
    EXPECT_EQ(tsxhost::ShaderOf(into, tsxSHADER_DISPLACEMENT).params[0].data, std::vector<uint8_t>(4, 1));
    EXPECT_EQ(tsxShaderInfoGetParametersNumber(stale), 0) << "the replaced shader's handle is gone";
    // The cube has one material, so index 0 is the only valid one; 1 lies just past the end and -1
    // before the start.
    EXPECT_EQ(tsxPolyhGetMaterial(p, into, 1), 0);
    EXPECT_EQ(tsxPolyhGetMaterial(p, into, -1), 0);
}

TEST_F(Materials, InitializeMaterialsGivesOneFreshDefault)
{
    const tsxPOLYHEDRON p = tsxCreateSphere(6, 4, 1);
    TColorRGBA c{1, 2, 3, 4};
    // An alpha of 4 is set first so that the 255 checked below can only come from a new default,
    // not from a copy of the old material. Setting the colour works in place, so the handle read
    // next is still that material's.
    tsxMaterialSetColor(tsxPolyhGetIndexedMaterial(p, 0), &c);
    const tsxMATERIAL old = tsxPolyhGetIndexedMaterial(p, 0);
    ASSERT_EQ(tsxPolyhInitializeMaterials(p), 1);
    const tsxMATERIAL fresh = tsxPolyhGetIndexedMaterial(p, 0);
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(tsxhost::IsLive(old));
    EXPECT_EQ(tsxhost::ColorOf(fresh).alpha, 255);
    EXPECT_EQ(tsxhost::MaterialsOf(p).size(), 1u);
}

TEST_F(Materials, MetaballPrimitivesArePaintedToo)
{
    tsxMETABALL group = 0, prim = 0;
    tsxMetaballCreate(&group);
    tsxMetaballPrimitiveCreate(group, &prim, 0);
    const tsxMATERIAL m = tsxMaterialCreate();
    TColorRGBA c{0, 0, 255, 255};
    tsxMaterialSetColor(m, &c);
    ASSERT_EQ(tsxPolyhPaint(prim, m), 1);
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(tsxPolyhGetIndexedMaterial(prim, 0)), c));
    EXPECT_EQ(tsxPolyhPaint(group, m), 0) << "a group has no surface of its own to paint";
}

// A group's surface has a material of its own from the start, default grey,
// reached from the group or any of its primitives; the host's own command
// repaints it (the C interface still paints no group), a copy of the group
// gets a copy, and it goes with the group.
TEST_F(Materials, AMetaballGroupsSurfaceHasAMaterialOfItsOwn)
{
    tsxMETABALL group = 0, prim = 0;
    tsxMetaballCreate(&group);
    tsxMetaballPrimitiveCreate(group, &prim, 0);
    const tsxMATERIAL surface = tsxhost::SurfaceMaterialOf(group);
    ASSERT_NE(surface, 0);
    // The group and its primitives lead to the same surface material, while MaterialAt on a
    // primitive gives the primitive's own.
    EXPECT_EQ(tsxhost::SurfaceMaterialOf(prim), surface);
    EXPECT_NE(tsxhost::MaterialAt(prim, 0), surface) << "the particle keeps its own";
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(surface), TColorRGBA{200, 200, 200, 255}));
    EXPECT_EQ(tsxhost::SurfaceMaterialOf(tsxCreateCube(1, 1, 1, 1)), 0);

    const tsxMATERIAL red = tsxMaterialCreate();
    TColorRGBA c{255, 0, 0, 255};
    tsxMaterialSetColor(red, &c);
    // Painted through the primitive and read back through the group, which shows that both reach
    // one shared surface.
    ASSERT_TRUE(tsxhost::PaintSurface(prim, red));
    const tsxMATERIAL painted = tsxhost::SurfaceMaterialOf(group);
    EXPECT_NE(painted, red) << "a copy, as painting gives";
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(painted), c));
    EXPECT_FALSE(tsxhost::IsLive(surface));
    EXPECT_FALSE(tsxhost::PaintSurface(group, 0));

    tsxMETABALL copy = 0;
    // Copied after the repaint, so the copy must carry the red over and not start again from the
    // default grey.
    ASSERT_NE(tsxGNodeCopy(group, &copy), 0);
    EXPECT_NE(tsxhost::SurfaceMaterialOf(copy), painted);
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(tsxhost::SurfaceMaterialOf(copy)), c));
    tsxSobjDelete(group);
    EXPECT_FALSE(tsxhost::IsLive(painted));
}

// The plain colour parameter is one value whichever way it is reached: the
// colour, the parameter's handle, the inspection API, and every copy, which
// takes the value as it is and is on its own from then on.
TEST_F(Materials, ThePlainColourParameterIsOneValueEveryWayAndCopiesAreTheirOwn)
{
    // Goes from material to shader info to parameter value on every call and keeps no handle,
    // because a replaced shader's handles stop working.
    auto valueOf = [](tsxMATERIAL m) {
        float rgba[4];
        const tsxPARAMVALUE v = tsxShaderInfoGetParameterValue(tsxMaterialGetShaderInfo(m, tsxSHADER_COLOR), 0);
        EXPECT_EQ(tsxParameterValueGetData(v, rgba), 1);
        return std::vector<float>(rgba, rgba + 4);
    };
    auto setValue = [](tsxMATERIAL m, std::vector<float> rgba) {
        const tsxPARAMVALUE v = tsxShaderInfoGetParameterValue(tsxMaterialGetShaderInfo(m, tsxSHADER_COLOR), 0);
        EXPECT_EQ(tsxParameterValueSetData(v, rgba.data()), 1);
    };
    const tsxMATERIAL m = tsxMaterialCreate();
    TColorRGBA c{255, 0, 51, 0};
    tsxMaterialSetColor(m, &c);
    EXPECT_EQ(valueOf(m), (std::vector<float>{1.0f, 0.0f, 0.2f, 0.0f}));
    setValue(m, {0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(ColorParamOf(m), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f})) << "the inspection API sees it";
    ASSERT_EQ(tsxMaterialFixColor(m), 1);
    EXPECT_TRUE(SameColor(tsxhost::ColorOf(m), TColorRGBA{0, 255, 0, 255}));

    const tsxPOLYHEDRON p = tsxCreateCube(1, 1, 1, 1);
    // Three ways to copy are tried on the same value: painting an object, copying the active
    // material, and reading an object's material into an existing one.
    tsxPolyhPaint(p, m);
    const tsxMATERIAL painted = tsxPolyhGetIndexedMaterial(p, 0);
    tsxMaterialSetActive(m);
    tsxMATERIAL copy = 0;
    tsxMaterialCreateCopyActive(&copy);
    const tsxMATERIAL into = tsxMaterialCreate();
    tsxPolyhGetMaterial(p, into, 0);
    for (tsxMATERIAL other : {painted, copy, into})
        EXPECT_EQ(valueOf(other), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f})) << "copied as it was";
    TColorRGBA blue{0, 0, 255, 255};
    tsxMaterialSetColor(m, &blue);
    // 0.5 is no whole number of 255ths (it would be 127.5), so reading back exactly 0.5 shows that
    // the float is kept as given and not passed through the byte colour.
    setValue(painted, {0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(valueOf(m), (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(valueOf(painted), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    for (tsxMATERIAL other : {copy, into})
        EXPECT_EQ(valueOf(other), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f})) << "copies are on their own";

    // A new colour shader brings its own value, which the colour then sets.
    auto spec = tsxhost::ShaderOf(m, tsxSHADER_COLOR);
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    std::memcpy(spec.params[0].data.data(), grey, 16);
    tsxhost::SetShader(m, tsxSHADER_COLOR, spec);
    EXPECT_EQ(valueOf(m), (std::vector<float>{0.25f, 0.25f, 0.25f, 1.0f}));
    tsxMaterialSetColor(m, &c);
    EXPECT_EQ(ColorParamOf(m), (std::vector<float>{1.0f, 0.0f, 0.2f, 0.0f}));
}

// Face index 0's material is asked for by every particle and frame, and is
// kept where that call finds it: it must follow whatever changes the
// object's materials.
TEST_F(Materials, FaceZerosMaterialFollowsTheObjectsMaterials)
{
    // The function makes the change and returns the handle to look at. It runs inside the loop
    // below, not when the list is built.
    struct Case {
        const char* what;
        std::function<tsxHANDLE()> object; // after the change
    };
    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 1, 1);
    tsxMETABALL group = 0, primitive = 0;
    tsxMetaballCreate(&group);
    tsxMetaballPrimitiveCreate(group, &primitive, 0);
    // The order matters: the cases share one cube and one primitive, so each starts from what the
    // earlier ones left. The functions hold those locals by reference, which is sound as they run
    // only within this test.
    const std::vector<Case> cases = {
        {"created", [&] { return cube; }},
        {"painted", [&] {
             const tsxMATERIAL temp = tsxMaterialCreate();
             tsxPolyhPaint(cube, temp);
             tsxMaterialDestroy(temp);
             return cube;
         }},
        {"initialised", [&] {
             tsxPolyhInitializeMaterials(cube);
             return cube;
         }},
        {"copied", [&] {
             tsxGNODE copy = 0;
             tsxGNodeCopy(cube, &copy);
             return copy;
         }},
        {"a metaball primitive", [&] { return primitive; }},
        {"a primitive repainted", [&] {
             // The source belongs to another object, so the primitive must end up with a copy in
             // its own list, not with the cube's handle.
             tsxPolyhPaint(primitive, tsxPolyhGetIndexedMaterial(cube, 0));
             return primitive;
         }},
    };
    for (const Case& c : cases) {
        const tsxHANDLE obj = c.object();
        const auto own = tsxhost::MaterialsOf(obj);
        ASSERT_EQ(own.size(), 1u) << c.what;
        // A kept handle that was not renewed by the change would differ from the list here, or
        // name a freed material.
        EXPECT_EQ(tsxPolyhGetIndexedMaterial(obj, 0), own[0]) << c.what;
        EXPECT_EQ(tsxPolyhGetIndexedMaterial(obj, 1), 0u) << c.what;
    }
    EXPECT_EQ(tsxPolyhGetIndexedMaterial(group, 0), 0u) << "a group has no faces to paint";
    tsxSobjDelete(cube);
    // The cube's material was asked for many times before, so an answer kept from then must not
    // outlive the object.
    EXPECT_EQ(tsxPolyhGetIndexedMaterial(cube, 0), 0u) << "a deleted object";
}

} // namespace

namespace {

// What a view asks of every object in every frame agrees with the object's
// material list, for every kind of handle and index.
TEST_F(Materials, MaterialAtAgreesWithTheMaterialList)
{
    tsxMETABALL group = 0, ball = 0;
    ASSERT_EQ(tsxMetaballCreate(&group), 1);
    ASSERT_EQ(tsxMetaballPrimitiveCreate(group, &ball, 0), 1);
    const tsxPOLYHEDRON cube = tsxCreateCube(1, 1, 1, 1);
    const tsxPOLYHEDRON deleted = tsxCreateCube(1, 1, 1, 1);
    tsxSobjDelete(deleted);
    const tsxMATERIAL loose = tsxMaterialCreate();
    // Handles with a surface of their own stand beside those without one: a group, a deleted cube,
    // a material that is no object, and zero.
    for (tsxHANDLE h : {cube, ball, group, deleted, loose, tsxHANDLE{0}}) {
        const std::vector<tsxMATERIAL> list = tsxhost::MaterialsOf(h);
        for (int index = -1; index <= 2; ++index) {
            // The list decides the answer, and anything outside it is 0. With one material, the
            // indices -1, 0, 1 and 2 expect 0, list[0], 0 and 0.
            const tsxMATERIAL expected =
                index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : 0;
            EXPECT_EQ(tsxhost::MaterialAt(h, index), expected) << "handle " << h << ", index " << index;
        }
    }
    // Without these two checks the loop would also pass if every list were empty and every answer
    // 0.
    EXPECT_NE(tsxhost::MaterialAt(cube, 0), 0u);
    EXPECT_NE(tsxhost::MaterialAt(ball, 0), 0u);
}

} // namespace
