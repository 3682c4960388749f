#include "Animation.h"

#include "Materials.h"
#include "NodeTransform.h"
#include "Scene.h"

#include <algorithm>
#include <cstring>

namespace tsxhost::internal {

void DropNodeKeys(Node& n)
{
    Scene& s = TheScene();
    s.placementKeys.Drop(n.handle);
    s.visibilityKeys.Drop(n.handle);
    n.state->hasScript = false;
}

void DropMaterialKeys(Material& m)
{
    TheScene().materialKeys.Drop(m.handle);
}

// A turned orientation goes into the key as the turn's matrix, unconverted.
void WritePlacementKey(HandleTable::Slot& node, int frame)
{
    NodeState& state = node.node;
    state.hasScript = true;
    const Node& n = *static_cast<Node*>(node.object);
    if (state.turn & (kTurnMovePending | kTurnRotatePending))
        SettleTurn(n, state);
    const TVec3f size = state.sized ? state.size : NaturalExtent(*static_cast<Node*>(node.object));
    PlacementRecord& k = TheScene().placementKeys.Write(node.handle, frame, IsLiveObject);
    k.location = state.location;
    k.size = size;
    if (state.turn & kTurnOrientation)
        k.SetMatrix(n.turnedOrientation);
    else
        k.SetEuler(state.rotation);
}

void WriteVisibilityKey(HandleTable::Slot& node, int frame)
{
    NodeState& state = node.node;
    state.hasScript = true;
    TheScene().visibilityKeys.Write(node.handle, frame, IsLiveObject).visible = state.visible;
}

void WriteMaterialKey(HandleTable::Slot& material, int frame)
{
    TheScene().materialKeys.Write(material.handle, frame, IsLiveMaterial).color = material.material.color;
}

void ApplyNodeKeys(Node& n, int frame)
{
    Scene& s = TheScene();
    if (const PlacementRecord* k = s.placementKeys.KeyAt(n.handle, frame, IsLiveObject)) {
        n.state->location = k->location;
        if (k->HasEuler()) {
            n.state->rotation = k->Euler();
            n.state->turn = 0;
        } else {
            n.turnedOrientation = k->Matrix();
            n.state->turn = kTurnOrientation;
        }
        n.state->size = k->size;
        n.state->sized = true;
    }
    if (const VisibilityKey* k = s.visibilityKeys.KeyAt(n.handle, frame, IsLiveObject))
        n.state->visible = k->visible;
}

void ApplyMaterialKeys(Material& m, int frame)
{
    if (const MaterialKey* k = TheScene().materialKeys.KeyAt(m.handle, frame, IsLiveMaterial))
        SetMaterialColor(*m.state, k->color);
}

namespace {

// EulerOf(k's matrix), from the readings kept where a key with the same
// matrix was read before.
TVec3f EulerOfKey(const PlacementRecord& k)
{
    auto& readings = TheScene().eulerReadings;
    if (!readings)
        readings = std::make_unique<std::array<Scene::EulerReading, 4096>>();
    std::uint32_t bits[9];
    std::memcpy(bits, k.rotation, sizeof bits);
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t b : bits)
        hash = (hash ^ b) * 16777619u;
    Scene::EulerReading& r = (*readings)[(hash ^ (hash >> 16)) % readings->size()];
    if (!r.kept || std::memcmp(r.matrix, k.rotation, sizeof r.matrix) != 0) {
        std::memcpy(r.matrix, k.rotation, sizeof r.matrix);
        r.euler = EulerOf(k.Matrix());
        r.kept = true;
    }
    return r.euler;
}

} // namespace

std::vector<PlacementKey> PlacementKeysOf(Node& n)
{
    std::vector<PlacementKey> out;
    out.reserve(TheScene().placementKeys.CountOf(n.handle));
    TheScene().placementKeys.ForEach(n.handle, IsLiveObject, [&](const PlacementRecord& k) {
        out.push_back({k.frame, {k.location, k.HasEuler() ? k.Euler() : EulerOfKey(k), k.size}});
    });
    return out;
}

void VisitPlacementKeysOf(Node& n, const std::function<void(const KeyedPlacement&)>& visit)
{
    TheScene().placementKeys.ForEach(n.handle, IsLiveObject, [&](const PlacementRecord& k) {
        const Affine m = k.HasEuler() ? EulerRotation(k.Euler()) : k.Matrix();
        KeyedPlacement out{k.frame, k.location, {}, k.size};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out.rotation[i][j] = m.m[i][j];
        visit(out);
    });
}

std::vector<VisibilityKey> VisibilityKeysOf(Node& n)
{
    return TheScene().visibilityKeys.KeysOf(n.handle, IsLiveObject);
}

std::vector<MaterialKey> MaterialKeysOf(Material& m)
{
    return TheScene().materialKeys.KeysOf(m.handle, IsLiveMaterial);
}

int LastNodeKeyFrame(const Node& n)
{
    const Scene& s = TheScene();
    return std::max({-1, s.placementKeys.LastFrame(n.handle), s.visibilityKeys.LastFrame(n.handle)});
}

int LastMaterialKeyFrame(const Material& m)
{
    return std::max(-1, TheScene().materialKeys.LastFrame(m.handle));
}

std::size_t LiveKeyCount()
{
    Scene& s = TheScene();
    return s.placementKeys.LiveCount() + s.visibilityKeys.LiveCount() + s.materialKeys.LiveCount();
}

std::size_t KeyBytes()
{
    Scene& s = TheScene();
    return s.placementKeys.Bytes() + s.visibilityKeys.Bytes() + s.materialKeys.Bytes();
}

} // namespace tsxhost::internal
