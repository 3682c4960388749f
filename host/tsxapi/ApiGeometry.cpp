// The C interface: polyhedron geometry and the host's memory blocks.
#include "ApiSupport.h"
#include "NodeTransform.h"
#include "PolyGeometry.h"

using namespace tsxhost;
using namespace tsxhost::internal;

extern "C" {

// A result of 0 means either a refused handle or a polyhedron without faces; the caller cannot
// tell which from this call.
TSXAPI_EXPORT int tsxPolyhGetNbrFaces(tsxPOLYHEDRON poly)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    return p ? int(p->faces.size()) : 0;
}

// The arrays handed out may be written through: the mesh counts as changed,
// and one that was shared becomes the polyhedron's own first.
TSXAPI_EXPORT tsxFACE** tsxPolyhGetFaceptrArray(tsxPOLYHEDRON poly)
{
    if (!Admit())
        return nullptr;
    Polyhedron* p = FindPolyhedron(poly);
    // The order matters: the mesh is made the polyhedron's own before it is marked and before the
    // pointer is read, so the caller never gets the array of a mesh still shared with others.
    if (!p || !MakeGeometryOwn(*p))
        return nullptr;
    MarkGeometryChanged(*p);
    return p->faceArray;
}

TSXAPI_EXPORT TVec3f* tsxPolyhGetVxArray(tsxPOLYHEDRON poly)
{
    if (!Admit())
        return nullptr;
    Polyhedron* p = FindPolyhedron(poly);
    if (!p || !MakeGeometryOwn(*p))
        return nullptr;
    // Marked at hand-out because nothing here sees the writes made through the pointer afterwards;
    // a caller that keeps the pointer and writes again later reports it with
    // tsxPolyhMarkGeomChange.
    MarkGeometryChanged(*p);
    return p->vertices;
}

TSXAPI_EXPORT tsxUV* tsxPolyhGetUVArray(tsxPOLYHEDRON poly)
{
    if (!Admit())
        return nullptr;
    Polyhedron* p = FindPolyhedron(poly);
    return p && MakeGeometryOwn(*p) ? p->uvs : nullptr;
}

TSXAPI_EXPORT int tsxPolyhGetFaceNormal(tsxPOLYHEDRON poly, tsxFACE* face, TVec3f* normal)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    if (!p || !face || !normal)
        return 0;
    // The face pointer only serves to find an index in this polyhedron. A negative index means the
    // face is not one of its own, and then the normal is left unwritten.
    const int index = FaceIndexOf(*p, face);
    if (index < 0)
        return 0;
    *normal = FaceNormal(*p, p->faces[std::size_t(index)]);
    return 1;
}

TSXAPI_EXPORT int tsxPolyhGetVxTxmx(tsxPOLYHEDRON poly, tsxTXMX3f* transform)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    if (!p || !transform)
        return 0;
    *transform = ToTxmx(WorldTransform(*p));
    return 1;
}

TSXAPI_EXPORT int tsxPolyhSetVxTxmx(tsxPOLYHEDRON poly, tsxTXMX3f* transform)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    // One NaN or infinity anywhere in the matrix refuses the whole call, so the earlier transform
    // stays as it was.
    if (!p || !transform || !Finite(*transform))
        return 0;
    SetWorldTransform(*p, FromTxmx(*transform));
    return 1;
}

TSXAPI_EXPORT int tsxPolyhSetVxs(tsxPOLYHEDRON poly, int count, TVec3f* vertices)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    // The count and the array go on unchecked: AdoptVertices judges them, and its answer becomes
    // the return value.
    return p && AdoptVertices(*p, count, vertices) ? 1 : 0;
}

TSXAPI_EXPORT int tsxPolyhSetUVArray(tsxPOLYHEDRON poly, int count, tsxUV* uvs)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    return p && AdoptUVs(*p, count, uvs) ? 1 : 0;
}

TSXAPI_EXPORT int tsxPolyhSetFaces(tsxPOLYHEDRON poly, int count, tsxFACE** faces)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    return p && AdoptFaces(*p, count, faces) ? 1 : 0;
}

TSXAPI_EXPORT int tsxPolyhComputeFaceAdjacency(tsxPOLYHEDRON poly)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    if (!p)
        return 0;
    ComputeAdjacency(*p);
    return 1;
}

TSXAPI_EXPORT int tsxPolyhMarkTopologyChange(tsxPOLYHEDRON poly)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    if (!p)
        return 0;
    // The face index describes the old faces, so it is dropped before anything below can look a
    // face up in it.
    p->faceIndexBuilt = false;
    // A non-empty adjacencyStart shows that adjacency was computed before. Only then is it redone,
    // so a mesh that never asked for it does not pay for it here.
    if (!p->adjacencyStart.empty())
        ComputeAdjacency(*p);
    MarkGeometryChanged(*p);
    return 1;
}

// Leaves the face index and the adjacency alone, which is enough when vertices have only moved;
// after a change to the faces themselves, tsxPolyhMarkTopologyChange is the one to call.
TSXAPI_EXPORT int tsxPolyhMarkGeomChange(tsxPOLYHEDRON poly)
{
    if (!Admit())
        return 0;
    Polyhedron* p = FindPolyhedron(poly);
    if (!p)
        return 0;
    MarkGeometryChanged(*p);
    return 1;
}

TSXAPI_EXPORT tsxFACE* tsxFaceAlloc(void)
{
    if (!Admit())
        return nullptr;
    return NewFace(0);
}

TSXAPI_EXPORT int tsxFaceCopy(tsxFACE** copy, tsxFACE* face)
{
    // The output pointer is tested before CopyFace runs, so no face is made that could not be
    // handed back.
    if (!Admit() || !copy)
        return 0;
    tsxFACE* c = CopyFace(face);
    if (!c)
        return 0;
    *copy = c;
    return 1;
}

TSXAPI_EXPORT void* tsxCalloc(int count, int size)
{
    if (!Admit())
        return nullptr;
    return TheScene().blocks.Allocate(count, size);
}

} // extern "C"
