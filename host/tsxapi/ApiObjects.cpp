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
    if (Node* n = FindNode(obj))
        return WriteNodeKey(*n, kind, ActiveFrame()) ? 1 : 0;
    if (Material* m = FindMaterial(obj))
        return WriteMaterialKey(*m, kind, ActiveFrame()) ? 1 : 0;
    return 0;
}

} // extern "C"
