// The inspection API: materials and their shaders.
#include "Export.h"
#include "Materials.h"
#include "Scene.h"

namespace tsxhost {
using namespace internal;

TSXAPI_EXPORT std::vector<tsxMATERIAL> Materials()
{
    // The result is dropped: the call is made for its effect on the scene, and it has to come
    // before the list of live materials is read.
    ActiveMaterialHandle();
    return TheScene().materials.Live(IsLiveMaterial);
}

TSXAPI_EXPORT std::vector<tsxMATERIAL> MaterialsOf(tsxHANDLE obj)
{
    const Node* n = FindNode(obj);
    return n ? n->materials.ToVector() : std::vector<tsxMATERIAL>{};
}

TSXAPI_EXPORT std::size_t FixedParamSize(int type)
{
    return FixedParamBytes(type);
}

// Index 0 is answered from the node's state, higher ones from its material list. With a list of
// three, 1 and 2 give list entries and 3 gives 0, as do a negative index and an unknown object.
TSXAPI_EXPORT tsxMATERIAL MaterialAt(tsxHANDLE obj, int index)
{
    const Node* n = FindNode(obj);
    if (!n || index < 0)
        return 0;
    if (index == 0)
        return n->state->firstMaterial;
    // Negative indexes have returned by now, so the cast can't wrap to a huge number.
    return static_cast<std::size_t>(index) < n->materials.size() ? n->materials[static_cast<std::size_t>(index)] : 0;
}

TSXAPI_EXPORT TColorRGBA ColorOf(tsxMATERIAL m)
{
    const MaterialState* mat = FindMaterialState(m);
    return mat ? mat->color : TColorRGBA{};
}

TSXAPI_EXPORT int AddMaterialCopy(tsxPOLYHEDRON poly, tsxMATERIAL source)
{
    Polyhedron* p = FindPolyhedron(poly);
    const Material* m = FindMaterial(source);
    // Both handles must resolve before anything is cloned, so a bad one leaves no stray copy
    // behind. The clone is made for the polyhedron's handle and then added to that same
    // polyhedron.
    Material* copy = p && m ? CloneMaterial(*m, p->handle) : nullptr;
    if (!copy)
        return -1;
    AddObjectMaterial(*p, copy->handle);
    // Read after the copy was added, so it is the copy's own index as long as AddObjectMaterial
    // appends: a list of three grows to four and 3 is returned.
    return int(p->materials.size()) - 1;
}

TSXAPI_EXPORT tsxMATERIAL ActiveMaterial()
{
    return ActiveMaterialHandle();
}

TSXAPI_EXPORT void SetShader(tsxMATERIAL m, int slot, const ShaderSpec& spec)
{
    Material* mat = FindMaterial(m);
    // Both ends of the slot range are accepted. Anything outside is dropped here, before the slot
    // reaches SetMaterialShader; ShaderOf makes the same check and answers with a default
    // ShaderSpec.
    if (!mat || slot < tsxSHADER_COLOR || slot > tsxSHADER_TRANSPARENCY)
        return;
    SetMaterialShader(*mat, slot, ShaderFromSpec(spec));
}

TSXAPI_EXPORT ShaderSpec ShaderOf(tsxMATERIAL m, int slot)
{
    Material* mat = FindMaterial(m);
    if (!mat || slot < tsxSHADER_COLOR || slot > tsxSHADER_TRANSPARENCY)
        return {};
    return SpecOf(OwnShader(*mat, slot));
}

} // namespace tsxhost

namespace tsxhost {
using namespace internal;

namespace {

// Brings either kind of handle to the group that holds the surface's material. A primitive is
// first swapped for its group's handle; a group's handle passes the first lookup unchanged. The
// second lookup then checks the group itself, so a primitive whose group is not found gives null,
// as does a handle of another kind.
MetaballGroup* SurfaceOwner(tsxHANDLE groupOrPrimitive)
{
    if (auto* prim = Find<MetaballPrimitive>(groupOrPrimitive, KindBit(Kind::MetaballPrimitive)))
        groupOrPrimitive = prim->group;
    return Find<MetaballGroup>(groupOrPrimitive, KindBit(Kind::MetaballGroup));
}

} // namespace

TSXAPI_EXPORT tsxMATERIAL SurfaceMaterialOf(tsxHANDLE groupOrPrimitive)
{
    const MetaballGroup* g = SurfaceOwner(groupOrPrimitive);
    return g ? g->state->firstMaterial : 0;
}

TSXAPI_EXPORT bool PaintSurface(tsxHANDLE groupOrPrimitive, tsxMATERIAL material)
{
    MetaballGroup* g = SurfaceOwner(groupOrPrimitive);
    const Material* source = FindMaterial(material);
    // PaintObject runs only when both the group and the material were found, and its own result is
    // passed on; false therefore also covers unknown handles.
    return g && source && PaintObject(*g, *source);
}

} // namespace tsxhost
