/*
 * Creates, copies and deletes polyhedra, metaball groups and their primitives, and keeps the
 * scene's lists in step with the handle table. Creation runs through Register, which gives a node
 * its handle, state and name; deletion runs through Unregister, which undoes that before the
 * caller deletes the node. Groups and primitives refer to each other by handle, so each link is
 * looked up again before use. Lists are pruned by testing which handles are still live, so a
 * handle has to be released before its list is pruned.
 */
#include "Objects.h"

#include "Animation.h"
#include "Materials.h"
#include "NodeTransform.h"
#include "PolyGeometry.h"
#include "Scene.h"

namespace tsxhost::internal {
namespace {

template <class T>
T* Register(T* n, Kind kind, const std::string& baseName)
{
    Scene& s = TheScene();
    n->kind = kind;
    // Register owns `n` from here on: with no handle left it deletes the node, and callers only
    // have to pass the null on.
    n->handle = s.handles.Allocate(kind, n);
    if (!n->handle) {
        delete n;
        return nullptr;
    }
    // The state lives in the handle's slot and not in the node, so nothing may read n->state
    // before this line.
    n->state = &FindSlot(n->handle, kNodeKinds)->node;
    n->baseName = baseName;
    n->name = NextName(baseName);
    s.objects.Add(n->handle);
    return n;
}

void Unregister(Node& n)
{
    Scene& s = TheScene();
    if (s.selection == n.handle)
        s.selection = 0;
    // Materials and keys go while the handle is still valid. Remove gets a liveness test and no
    // handle, so it finds this node only once Release has run.
    FreeObjectMaterials(n);
    DropNodeKeys(n);
    s.handles.Release(n.handle);
    s.objects.Remove(IsLiveObject);
}

// The copy has no keys and no script of its own.
void CopyNodeState(Node& into, Node& from)
{
    into.state->visible = from.state->visible;
    // The readers settle a pending turn first, so the copy starts from finished values and needs
    // no turn flags. Its orientation comes from the Euler angles, not from the turn's matrix.
    into.state->location = LocationOf(from);
    into.state->rotation = RotationOf(from);
    into.state->turn = 0;
    into.state->size = from.state->size;
    into.state->sized = from.state->sized;
    into.base = from.base;
    for (std::size_t i = 0; i < from.materials.size(); ++i)
        if (Material* m = FindMaterial(from.materials[i]))
            if (Material* copy = CloneMaterial(*m, into.handle))
                AddObjectMaterial(into, copy->handle);
    MarkGeometryChanged(into);
}

// The group's list is left as it is; DeleteObject prunes it, or deletes it with the group.
void DeletePrimitive(MetaballPrimitive& prim)
{
    Unregister(prim);
    delete &prim;
}

} // namespace

bool NodeInScene(const Node& n)
{
    if (n.kind != Kind::MetaballPrimitive)
        return n.inScene;
    // A primitive's own inScene flag is not consulted. If its group can no longer be found, it
    // counts as not in the scene.
    const auto* g = Find<MetaballGroup>(static_cast<const MetaballPrimitive&>(n).group, KindBit(Kind::MetaballGroup));
    return g && g->inScene;
}

Polyhedron* NewPolyhedron(const std::string& baseName)
{
    Polyhedron* p = Register(new Polyhedron, Kind::Polyhedron, baseName);
    if (p)
        InitializeObjectMaterials(*p);
    return p;
}

// The group's own material is the look of its merged surface; its
// primitives' materials are the particles' own and colour nothing drawn.
MetaballGroup* NewMetaballGroup()
{
    MetaballGroup* g = Register(new MetaballGroup, Kind::MetaballGroup, "Metaballs");
    if (g)
        InitializeObjectMaterials(*g);
    return g;
}

MetaballPrimitive* NewMetaballPrimitive(MetaballGroup& group)
{
    MetaballPrimitive* prim = Register(new MetaballPrimitive, Kind::MetaballPrimitive, "Metaball");
    if (!prim)
        return nullptr;
    prim->group = group.handle;
    group.primitives.Add(prim->handle);
    InitializeObjectMaterials(*prim);
    return prim;
}

void DeleteObject(Node& n)
{
    switch (n.kind) {
    case Kind::Polyhedron: {
        auto& p = static_cast<Polyhedron&>(n);
        FreeGeometry(p);
        Unregister(p);
        delete &p;
        break;
    }
    case Kind::MetaballGroup: {
        auto& g = static_cast<MetaballGroup&>(n);
        for (tsxMETABALL h : g.primitives.Live(IsLiveObject))
            if (auto* prim = Find<MetaballPrimitive>(h, KindBit(Kind::MetaballPrimitive)))
                DeletePrimitive(*prim);
        Unregister(g);
        delete &g;
        break;
    }
    case Kind::MetaballPrimitive: {
        auto& prim = static_cast<MetaballPrimitive&>(n);
        // The group is looked up first because prim.group cannot be read once the primitive is
        // deleted; its list is pruned afterwards, when the handle is dead.
        auto* g = Find<MetaballGroup>(prim.group, KindBit(Kind::MetaballGroup));
        DeletePrimitive(prim);
        if (g)
            g->primitives.Remove(IsLiveObject);
        break;
    }
    default:
        break;
    }
}

Node* CopyObject(Node& source)
{
    switch (source.kind) {
    case Kind::Polyhedron: {
        auto& from = static_cast<Polyhedron&>(source);
        // Register is called directly and not NewPolyhedron, whose initial material would come
        // before the ones CopyNodeState appends and shift the faces' material indices.
        Polyhedron* p = Register(new Polyhedron, Kind::Polyhedron, from.baseName);
        if (!p)
            return nullptr;
        CopyGeometry(*p, from);
        CopyNodeState(*p, from);
        return p;
    }
    case Kind::MetaballGroup: {
        auto& from = static_cast<MetaballGroup&>(source);
        MetaballGroup* g = Register(new MetaballGroup, Kind::MetaballGroup, from.baseName);
        if (!g)
            return nullptr;
        CopyNodeState(*g, from);
        // A primitive that gets no handle is left out, and the group is still returned with those
        // that did.
        for (tsxMETABALL h : from.primitives.Live(IsLiveObject))
            if (auto* prim = Find<MetaballPrimitive>(h, KindBit(Kind::MetaballPrimitive)))
                if (MetaballPrimitive* copy =
                        Register(new MetaballPrimitive, Kind::MetaballPrimitive, prim->baseName)) {
                    copy->group = g->handle;
                    g->primitives.Add(copy->handle);
                    CopyNodeState(*copy, *prim);
                }
        return g;
    }
    case Kind::MetaballPrimitive: {
        auto& from = static_cast<MetaballPrimitive&>(source);
        auto* g = Find<MetaballGroup>(from.group, KindBit(Kind::MetaballGroup));
        // A copied primitive joins the same group as its source, so without a live group there is
        // nothing to copy into.
        if (!g)
            return nullptr;
        MetaballPrimitive* copy = Register(new MetaballPrimitive, Kind::MetaballPrimitive, from.baseName);
        if (!copy)
            return nullptr;
        copy->group = g->handle;
        g->primitives.Add(copy->handle);
        CopyNodeState(*copy, from);
        return copy;
    }
    default:
        return nullptr;
    }
}

} // namespace tsxhost::internal
