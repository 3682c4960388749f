// The C interface: materials and the objects' own materials.
#include "ApiSupport.h"
#include "Materials.h"

using namespace tsxhost;
using namespace tsxhost::internal;

namespace {

Node* FindPaintable(tsxHANDLE h)
{
    // The kind mask does the filtering: a handle of a kind outside kPaintableKinds gives null,
    // just like an unknown handle, so callers need a single test.
    return Find<Node>(h, kPaintableKinds);
}

} // namespace

extern "C" {

TSXAPI_EXPORT tsxMATERIAL tsxMaterialCreate(void)
{
    if (!Admit())
        return 0;
    Material* m = NewMaterial(0);
    return m ? m->handle : 0;
}

TSXAPI_EXPORT void tsxMaterialDestroy(tsxMATERIAL material)
{
    if (!Admit())
        return;
    // An object's own materials go with the object, never alone.
    if (Material* m = FindMaterial(material); m && m->owner == 0)
        DeleteMaterial(*m);
}

TSXAPI_EXPORT int tsxMaterialSetColor(tsxMATERIAL material, TColorRGBA* color)
{
    if (!Admit())
        return 0;
    MaterialState* m = FindMaterialState(material);
    if (!m || !color)
        return 0;
    SetMaterialColor(*m, *color);
    return 1;
}

TSXAPI_EXPORT int tsxMaterialCreateCopyActive(tsxMATERIAL* copy)
{
    if (!Admit() || !copy)
        return 0;
    // The active material is kept as a handle, so it is looked up again here and may be gone. In
    // that case nothing is cloned, *copy stays untouched and the call returns 0.
    Material* active = FindMaterial(ActiveMaterialHandle());
    Material* c = active ? CloneMaterial(*active, 0) : nullptr;
    if (!c)
        return 0;
    *copy = c->handle;
    return 1;
}

TSXAPI_EXPORT int tsxMaterialSetActive(tsxMATERIAL material)
{
    if (!Admit())
        return 0;
    // The handle is resolved before it is stored, so a bad one fails and leaves the previous
    // active material in place.
    if (!FindMaterialState(material))
        return 0;
    TheScene().activeMaterial = material;
    return 1;
}

TSXAPI_EXPORT int tsxMaterialFixColor(tsxMATERIAL material)
{
    if (!Admit())
        return 0;
    Material* m = FindMaterial(material);
    return m && FixMaterialColor(*m) ? 1 : 0;
}

TSXAPI_EXPORT int tsxPolyhPaint(tsxPOLYHEDRON poly, tsxMATERIAL material)
{
    if (!Admit())
        return 0;
    Node* n = FindPaintable(poly);
    Material* m = FindMaterial(material);
    return n && m && PaintObject(*n, *m) ? 1 : 0;
}

TSXAPI_EXPORT tsxMATERIAL tsxPolyhGetIndexedMaterial(tsxPOLYHEDRON poly, int index)
{
    if (!Admit())
        return 0;
    // Face index 0 is what a particle asks for every frame: its slot has it.
    if (index == 0) {
        // This path reads firstMaterial and never looks at the materials list, so whoever changes
        // materials[0] must keep firstMaterial equal to it. Otherwise index 0 would name another
        // material than the list does.
        const NodeState* n = FindNodeState(poly, kPaintableKinds);
        return n ? n->firstMaterial : 0;
    }
    Node* n = FindPaintable(poly);
    // The sign is tested before the cast to an unsigned size. With 3 materials, indices 0 to 2
    // pass, while -1 and 3 both give 0.
    if (!n || index < 0 || std::size_t(index) >= n->materials.size())
        return 0;
    return n->materials[std::size_t(index)];
}

// Copies the content of an object's material into one the caller supplies, whereas
// tsxPolyhGetIndexedMaterial returns the handle of the object's own. Later changes to the handle
// from that call reach the object.
TSXAPI_EXPORT int tsxPolyhGetMaterial(tsxPOLYHEDRON poly, tsxMATERIAL into, int index)
{
    if (!Admit())
        return 0;
    Node* n = FindPaintable(poly);
    Material* target = FindMaterial(into);
    if (!n || !target || index < 0 || std::size_t(index) >= n->materials.size())
        return 0;
    // The list holds handles, so the entry is resolved again and the call fails if it no longer
    // names a material.
    Material* source = FindMaterial(n->materials[std::size_t(index)]);
    if (!source)
        return 0;
    CopyMaterialContent(*target, *source);
    return 1;
}

TSXAPI_EXPORT int tsxPolyhInitializeMaterials(tsxPOLYHEDRON poly)
{
    if (!Admit())
        return 0;
    Node* n = FindPaintable(poly);
    if (!n)
        return 0;
    InitializeObjectMaterials(*n);
    return 1;
}

} // extern "C"
