// The C interface: scene objects of every kind.
#include "Animation.h"
#include "ApiSupport.h"
#include "Materials.h"
#include "Objects.h"

using namespace tsxhost;
using namespace tsxhost::internal;

extern "C" {

TSXAPI_EXPORT int tsxSobjGetType(tsxSOBJ obj)
{
    if (!Admit())
        return tsxTYPE_NULL;
    return TypeCodeOf(TheScene().handles.KindOf(obj));
}

TSXAPI_EXPORT int tsxSceneAddObject(tsxSOBJ obj, int flags)
{
    (void)flags;
    if (!Admit())
        return 0;
    // A primitive is in the scene through its group.
    Node* n = Find<Node>(obj, KindBit(Kind::Polyhedron) | KindBit(Kind::MetaballGroup));
    if (!n)
        return 0;
    n->inScene = true;
    return 1;
}

TSXAPI_EXPORT void tsxSobjDelete(tsxSOBJ obj)
{
    if (!Admit())
        return;
    if (Node* n = FindNode(obj)) {
        DeleteObject(*n);
        return;
    }
    // An object's own materials go with the object, never alone.
    if (Material* m = FindMaterial(obj); m && m->owner == 0)
        DeleteMaterial(*m);
}

TSXAPI_EXPORT int tsxSobjSetFrame(tsxSOBJ obj, int kind)
{
    if (!Admit())
        return 0;
    // Kinds on the wrong object are refused.
    if (kind == tsxFRAME_PLACEMENT || kind == tsxFRAME_VISIBILITY) {
        Slot* node = FindSlot(obj, kNodeKinds);
        if (!node)
            return 0;
        if (kind == tsxFRAME_PLACEMENT)
            WritePlacementKey(*node, ActiveFrame());
        else
            WriteVisibilityKey(*node, ActiveFrame());
        return 1;
    }
    Slot* material = kind == tsxFRAME_MATERIAL ? FindSlot(obj, KindBit(Kind::Material)) : nullptr;
    if (!material)
        return 0;
    WriteMaterialKey(*material, ActiveFrame());
    return 1;
}

} // extern "C"
