// The inspection API: the scene's objects, as the application, the exporter
// and the tests see them. None of these counts as a host call.
#include "Export.h"
#include "Materials.h"
#include "NodeTransform.h"
#include "Objects.h"
#include "PolyGeometry.h"
#include "Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tsxhost {
using namespace internal;

TSXAPI_EXPORT void ResetScene()
{
    Scene& s = TheScene();
    // The objects go first; the clock, fault plan and name counters are then set back one by one.
    // A new Scene field that must not survive a reset needs a line here unless ClearScene handles
    // it.
    ClearScene();
    s.activeTime = 0.0f;
    s.activeFrame = 0;
    s.baseFramerate = 30.0f;
    s.playMode = 0;
    s.faultCountdown = s.countBase = Scene::kNoFault; // no calls, no fault planned
    s.nameCounters.clear();
    s.lastNameCounters[0] = s.lastNameCounters[1] = {};
    // Runs last, so that whatever it does falls on the emptied scene with its name counters
    // already cleared.
    ActiveMaterialHandle();
}

TSXAPI_EXPORT std::vector<tsxHANDLE> Objects()
{
    return TheScene().objects.Live(IsLiveObject);
}

TSXAPI_EXPORT std::size_t ObjectCount()
{
    return TheScene().objects.LiveCount();
}

TSXAPI_EXPORT Kind KindOf(tsxHANDLE h)
{
    return TheScene().handles.KindOf(h);
}

TSXAPI_EXPORT bool IsLive(tsxHANDLE h)
{
    // Goes by the handle table alone, so a handle of any kind but None counts as live, whether or
    // not it is in the scene.
    return KindOf(h) != Kind::None;
}

TSXAPI_EXPORT bool InScene(tsxHANDLE h)
{
    const Node* n = FindNode(h);
    return n && NodeInScene(*n);
}

TSXAPI_EXPORT bool IsVisible(tsxHANDLE h)
{
    const Node* n = FindNode(h);
    if (!n || !n->state->visible)
        return false;
    // Other kinds depend on their own flag alone. A primitive also needs its group to be visible,
    // so hiding the group hides all its primitives, and a primitive whose group is not found
    // counts as hidden.
    if (n->kind != Kind::MetaballPrimitive)
        return true;
    const Node* group = FindNode(static_cast<const MetaballPrimitive*>(n)->group);
    return group && group->state->visible;
}

TSXAPI_EXPORT std::string Name(tsxHANDLE h)
{
    // Nodes are tried before materials. A node brings its own base name, while materials share one
    // constant base.
    if (const Node* n = FindNode(h))
        return NameText(n->baseName, n->name);
    if (const Material* m = FindMaterial(h))
        return NameText(kMaterialBaseName, m->name);
    return {};
}

TSXAPI_EXPORT void SetName(tsxHANDLE h, const std::string& name)
{
    if (Node* n = FindNode(h)) {
        // The number is kept and only the flag and text are replaced. A node's base name changes
        // along with it; a material has none of its own to change.
        n->name = {n->name.number, true, name};
        n->baseName = name;
    } else if (Material* m = FindMaterial(h)) {
        m->name = {m->name.number, true, name};
    }
}

TSXAPI_EXPORT Placement PlacementOf(tsxHANDLE h)
{
    Node* n = FindNode(h);
    if (!n)
        return {};
    return {LocationOf(*n), RotationOf(*n), SizeOf(*n)};
}

TSXAPI_EXPORT void WorldMatrix(tsxHANDLE h, float m[3][4])
{
    Node* n = FindNode(h);
    // An unknown handle yields the identity, so the caller's array is filled in either case.
    const Affine world = n ? WorldTransform(*n) : Identity();
    // The size is taken from world.m because the parameter m is really a pointer, and sizeof m
    // would give the pointer's size. The caller must supply room for all three rows of four.
    std::memcpy(m, world.m, sizeof world.m);
}

TSXAPI_EXPORT WorldMesh MeshOf(tsxHANDLE h)
{
    Polyhedron* p = FindPolyhedron(h);
    return p ? BuildMesh(*p, WorldTransform(*p)) : WorldMesh{};
}

TSXAPI_EXPORT WorldMesh LocalMeshOf(tsxHANDLE h)
{
    Polyhedron* p = FindPolyhedron(h);
    // Built with the polyhedron's base alone, where MeshOf uses the full world transform.
    // GeometryKey interns this same local mesh.
    return p ? BuildMesh(*p, p->base) : WorldMesh{};
}

TSXAPI_EXPORT TVec3f ScaleForSize(tsxHANDLE h, TVec3f size)
{
    Node* n = FindNode(h);
    return n ? ScaleFor(*n, size) : TVec3f{1.0f, 1.0f, 1.0f};
}

TSXAPI_EXPORT float PrimitiveRadius(tsxHANDLE primitive)
{
    Node* n = Find<Node>(primitive, KindBit(Kind::MetaballPrimitive));
    if (!n)
        return 0.0f;
    // The sphere of diameter 1, through B and the node's scale: half its
    // largest world extent.
    const Affine world = WorldTransform(*n);
    float largest = 0.0f;
    // A ball of diameter 1 reaches, along each world axis, as wide as the length of that axis's
    // row. row[3] is the translation and has no part in it. Rows of length 2, 4 and 6 give a
    // radius of 3.
    for (const auto& row : world.m)
        largest = std::max(largest, std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]));
    return 0.5f * largest;
}

TSXAPI_EXPORT tsxMETABALL GroupOf(tsxHANDLE primitive)
{
    auto* prim = Find<MetaballPrimitive>(primitive, KindBit(Kind::MetaballPrimitive));
    // The stored group handle is checked before it is handed out, so a group that is no longer
    // live is reported as 0.
    return prim && IsLiveObject(prim->group) ? prim->group : 0;
}

TSXAPI_EXPORT std::vector<tsxHANDLE> PrimitivesOf(tsxMETABALL group)
{
    auto* g = Find<MetaballGroup>(group, KindBit(Kind::MetaballGroup));
    return g ? g->primitives.Live(IsLiveObject) : std::vector<tsxHANDLE>{};
}

TSXAPI_EXPORT std::uint64_t GeometryKey(tsxHANDLE h)
{
    Polyhedron* p = FindPolyhedron(h);
    if (!p)
        return 0;
    // The key is kept until keyDirty is set again. Code that changes the mesh or its base has to
    // set that flag, or the old key goes on being returned.
    if (p->keyDirty) {
        // The users of a shared mesh that keep the identity base have one local mesh.
        const Affine identity = Identity();
        // The comparison is by bytes, so a base holding -0.0 where the identity has 0.0 doesn't
        // match. Such a polyhedron just builds and interns its own mesh.
        const bool sharedAsIs = p->shared && std::memcmp(&p->base, &identity, sizeof identity) == 0;
        // Zero on the shared mesh means no key has been worked out yet. The first user with the
        // identity base interns the mesh and stores the key there; later ones take it without
        // building anything.
        if (sharedAsIs && p->shared->geometryKey != 0) {
            p->geometryKey = p->shared->geometryKey;
        } else {
            p->geometryKey = TheScene().geometries.Intern(BuildMesh(*p, p->base));
            if (sharedAsIs)
                p->shared->geometryKey = p->geometryKey;
        }
        p->keyDirty = false;
    }
    return p->geometryKey;
}

TSXAPI_EXPORT std::vector<std::vector<int>> FaceAdjacency(tsxHANDLE h)
{
    Polyhedron* p = FindPolyhedron(h);
    std::vector<std::vector<int>> out;
    // There must be one start offset for each face. When the counts differ the table doesn't
    // describe the present faces, and the answer is empty, as for an unknown handle.
    if (!p || p->adjacencyStart.size() != p->faces.size())
        return out;
    for (std::size_t i = 0; i < p->faces.size(); ++i) {
        const std::size_t begin = std::size_t(p->adjacencyStart[i]);
        // A face's neighbours end where the next face's begin, and the last face's run to the end
        // of the list. Starts 0, 2, 3 over five entries give lists of 2, 1 and 2.
        const std::size_t end = i + 1 < p->faces.size() ? std::size_t(p->adjacencyStart[i + 1]) : p->adjacency.size();
        out.emplace_back(p->adjacency.begin() + long(begin), p->adjacency.begin() + long(end));
    }
    return out;
}

TSXAPI_EXPORT void SetCurrentSelection(tsxSOBJ obj)
{
    const Node* n = FindNode(obj);
    // 0 clears the selection. A handle that is unknown or not in the scene changes nothing, so the
    // former selection stays.
    if (obj == 0 || (n && NodeInScene(*n)))
        TheScene().selection = obj;
}

TSXAPI_EXPORT void SetMainViewWindow(tsxHWND window)
{
    TheScene().mainView = window;
}

TSXAPI_EXPORT void SetRefreshHook(std::function<void(Refresh)> hook)
{
    TheScene().refreshHook = std::move(hook);
}

#if TSXHOST_COUNTS_CALLS
TSXAPI_EXPORT std::uint64_t CallCount()
{
    return CallsSoFar();
}

TSXAPI_EXPORT void FailAtCall(std::uint64_t n)
{
    PlanFault(n);
}
#else
namespace {

// A program that asks the plain build for a count or a fault would measure
// or test nothing: it stops at once, saying which build it needs.
[[noreturn]] void NeedsCountedHost(const char* what)
{
    // Written to stderr before the abort, so the reason is seen even though the program ends
    // without returning to its caller.
    std::fprintf(stderr,
                 "tsxhost::%s: this libtsxapi.so does not count its calls; a program that counts them runs with "
                 "the counted build in lib/counted (emberdrift_counts_host_calls in CMake)\n",
                 what);
    std::abort();
}

} // namespace

TSXAPI_EXPORT std::uint64_t CallCount()
{
    // No return statement is needed after this, since the function is marked as never returning.
    NeedsCountedHost("CallCount");
}

// Switching the injector off asks nothing of this build: no fault is ever
// planned here.
TSXAPI_EXPORT void FailAtCall(std::uint64_t n)
{
    if (n != 0)
        NeedsCountedHost("FailAtCall");
}
#endif

} // namespace tsxhost
