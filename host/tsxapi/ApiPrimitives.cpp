// The C interface: ready-made objects and metaballs.
#include "ApiSupport.h"
#include "Objects.h"
#include "Primitives.h"

using namespace tsxhost;
using namespace tsxhost::internal;

namespace {

// Turns a builder's result into what the C interface returns: a null polyhedron becomes handle 0,
// so the create calls need no failure branch of their own.
tsxPOLYHEDRON HandleOf(const Polyhedron* p)
{
    return p ? p->handle : 0;
}

} // namespace

extern "C" {

TSXAPI_EXPORT tsxPOLYHEDRON tsxCreatePlane(int segments, float size)
{
    if (!Admit())
        return 0;
    return HandleOf(BuildPlane(segments, size));
}

TSXAPI_EXPORT tsxPOLYHEDRON tsxCreateCube(int segments, float sizeX, float sizeY, float sizeZ)
{
    if (!Admit())
        return 0;
    return HandleOf(BuildCube(segments, {sizeX, sizeY, sizeZ}));
}

TSXAPI_EXPORT tsxPOLYHEDRON tsxCreateSphere(int longitudeSegments, int latitudeSegments, float radius)
{
    if (!Admit())
        return 0;
    return HandleOf(BuildSphere(longitudeSegments, latitudeSegments, radius));
}

TSXAPI_EXPORT int tsxMetaballCreate(tsxMETABALL* group)
{
    // Without a place for the handle no group is created, as the caller could never name it.
    // *group is written only once creation has succeeded.
    if (!Admit() || !group)
        return 0;
    MetaballGroup* g = NewMetaballGroup();
    if (!g)
        return 0;
    *group = g->handle;
    return 1;
}

TSXAPI_EXPORT int tsxMetaballPrimitiveCreate(tsxMETABALL group, tsxMETABALL* primitive, int flags)
{
    (void)flags;
    if (!Admit() || !primitive)
        return 0;
    // The mask admits groups only, so passing the handle of a primitive fails here instead of
    // nesting one primitive under another.
    auto* g = Find<MetaballGroup>(group, KindBit(Kind::MetaballGroup));
    if (!g)
        return 0;
    MetaballPrimitive* prim = NewMetaballPrimitive(*g);
    if (!prim)
        return 0;
    *primitive = prim->handle;
    return 1;
}

TSXAPI_EXPORT int tsxMetaballRefresh(tsxMETABALL group, int rebuild, int redraw)
{
    (void)rebuild; // the surface is built by whoever draws it
    (void)redraw;
    if (!Admit())
        return 0;
    if (!Find<MetaballGroup>(group, KindBit(Kind::MetaballGroup)))
        return 0;
    // The group is only checked for existence; the hook receives the kind of refresh and not which
    // group. The call returns 1 even if no hook is installed.
    NotifyRefresh(Refresh::Metaballs);
    return 1;
}

TSXAPI_EXPORT tsxPOLYHEDRON tsxPolyhCreate(void)
{
    if (!Admit())
        return 0;
    return HandleOf(NewPolyhedron("Polyhedron"));
}

} // extern "C"
