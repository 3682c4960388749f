// The inspection API: the animation clock, the keys and their playback, and
// the host's memory.
#include "Animation.h"
#include "Export.h"
#include "Scene.h"

#include <algorithm>
#include <cmath>

namespace tsxhost {
using namespace internal;

TSXAPI_EXPORT float ActiveTime()
{
    return TheScene().activeTime;
}

TSXAPI_EXPORT int PlayMode()
{
    return TheScene().playMode;
}

TSXAPI_EXPORT void SetBaseFramerate(float fps)
{
    // NaN, infinity, zero and negative rates are ignored without notice and the former rate stays:
    // after 24, a call with 0 or -5 leaves 24.
    if (std::isfinite(fps) && fps > 0.0f)
        TheScene().baseFramerate = fps;
}

TSXAPI_EXPORT bool HasScript(tsxHANDLE node)
{
    const Node* n = FindNode(node);
    return n && n->state->hasScript;
}

TSXAPI_EXPORT std::vector<PlacementKey> PlacementKeys(tsxHANDLE node)
{
    Node* n = FindNode(node);
    return n ? PlacementKeysOf(*n) : std::vector<PlacementKey>{};
}

// Hands each key to the callback instead of returning a vector, as KeyedPlacements does. With a
// handle FindNode doesn't know, the callback is never run.
TSXAPI_EXPORT void VisitPlacementKeys(tsxHANDLE node, const std::function<void(const KeyedPlacement&)>& visit)
{
    if (Node* n = FindNode(node))
        VisitPlacementKeysOf(*n, visit);
}

TSXAPI_EXPORT std::vector<KeyedPlacement> KeyedPlacements(tsxHANDLE node)
{
    Node* n = FindNode(node);
    return n ? KeyedPlacementsOf(*n) : std::vector<KeyedPlacement>{};
}

TSXAPI_EXPORT std::vector<TurnKey> TurnKeys(tsxHANDLE node, TurnsOf which)
{
    Node* n = FindNode(node);
    return n ? TurnKeysOf(*n, which) : std::vector<TurnKey>{};
}

TSXAPI_EXPORT std::vector<VisibilityKey> VisibilityKeys(tsxHANDLE node)
{
    Node* n = FindNode(node);
    return n ? VisibilityKeysOf(*n) : std::vector<VisibilityKey>{};
}

TSXAPI_EXPORT std::vector<MaterialKey> MaterialKeys(tsxMATERIAL m)
{
    Material* mat = FindMaterial(m);
    return mat ? MaterialKeysOf(*mat) : std::vector<MaterialKey>{};
}

TSXAPI_EXPORT std::size_t KeyCount()
{
    return LiveKeyCount();
}

TSXAPI_EXPORT int LastKeyFrame()
{
    // The floor of the answer: with no live object or material it stays -1, which can't be
    // mistaken for a key at frame 0. With objects ending at frames 10 and 40 and a material at 25,
    // the result is 40.
    int last = -1;
    // FindNode's result is dereferenced unchecked, here and in the loops below, so Live with
    // IsLiveObject must list only handles that FindNode resolves. The same holds for
    // IsLiveMaterial and FindMaterial.
    for (tsxHANDLE h : TheScene().objects.Live(IsLiveObject))
        last = std::max(last, LastNodeKeyFrame(*FindNode(h)));
    for (tsxHANDLE h : TheScene().materials.Live(IsLiveMaterial))
        last = std::max(last, LastMaterialKeyFrame(*FindMaterial(h)));
    return last;
}

// Poses objects first, then materials, at the frame as given: nothing is clamped here, and the
// scene's activeTime and activeFrame are not written by this function.
TSXAPI_EXPORT void ApplyKeysAt(int frame)
{
    for (tsxHANDLE h : TheScene().objects.Live(IsLiveObject))
        ApplyNodeKeys(*FindNode(h), frame);
    for (tsxHANDLE h : TheScene().materials.Live(IsLiveMaterial))
        ApplyMaterialKeys(*FindMaterial(h), frame);
}

TSXAPI_EXPORT std::size_t HostMemoryBytes()
{
    Scene& s = TheScene();
    std::size_t bytes = s.blocks.TotalBytes() + s.handles.Bytes() + KeyBytes();
    for (tsxHANDLE h : s.objects.Live(IsLiveObject)) {
        const Node* n = FindNode(h);
        // Two sizes only: any live object that is not a Polyhedron is counted as a
        // MetaballPrimitive. A new kind of live object needs its own case here.
        bytes += n->kind == Kind::Polyhedron ? sizeof(Polyhedron) : sizeof(MetaballPrimitive);
    }
    bytes += s.materials.LiveCount() * sizeof(Material);
    // Each shared mesh is counted once, however many polyhedra use it. The vectors count by
    // size(), not capacity(), so spare room is left out and the total is an estimate from below.
    for (const auto& [key, mesh] : s.sharedMeshes)
        bytes += sizeof(SharedMesh) + mesh->vertices.size() * sizeof(TVec3f) + mesh->uvs.size() * sizeof(tsxUV) +
                 mesh->records.size() * sizeof(tsxFACE) + mesh->corners.size() * sizeof(tsxFACEVX) +
                 mesh->faces.size() * sizeof(FaceSlot);
    return bytes;
}

} // namespace tsxhost
