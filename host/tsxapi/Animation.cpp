#include "Animation.h"

#include "KeyQuaternions.h"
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

// The plug-in keys a metaball's flight every frame but no visibility at its
// birth (its primitive has no material to key there), only hidden at its
// start and at its death. A metaball primitive placed by a key of this very
// frame is therefore shown, unless a visibility key of the same frame hides
// it: the export's surfaces read the keys the same way (SurfaceFrames).
// Polyhedra go by their visibility keys alone.
void ApplyNodeKeys(Node& n, int frame)
{
    Scene& s = TheScene();
    const PlacementRecord* placed = s.placementKeys.KeyAt(n.handle, frame, IsLiveObject);
    if (const PlacementRecord* k = placed) {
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
    const VisibilityKey* shown = s.visibilityKeys.KeyAt(n.handle, frame, IsLiveObject);
    const bool placedHere = placed && placed->frame == frame;
    if (n.kind == Kind::MetaballPrimitive && placedHere && !(shown && shown->frame == frame))
        n.state->visible = true;
    else if (shown)
        n.state->visible = shown->visible;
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

namespace {

KeyedPlacement KeyedOf(const PlacementRecord& k)
{
    const Affine m = k.HasEuler() ? EulerRotation(k.Euler()) : k.Matrix();
    KeyedPlacement out{k.frame, k.location, {}, k.size};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.rotation[i][j] = m.m[i][j];
    return out;
}

} // namespace

void VisitPlacementKeysOf(Node& n, const std::function<void(const KeyedPlacement&)>& visit)
{
    TheScene().placementKeys.ForEach(n.handle, IsLiveObject, [&](const PlacementRecord& k) { visit(KeyedOf(k)); });
}

// The keys are copied out first and converted after: the copying loads,
// each far from the last, then overlap rather than wait on the arithmetic.
std::vector<KeyedPlacement> KeyedPlacementsOf(Node& n)
{
    const std::vector<PlacementRecord> records = TheScene().placementKeys.KeysOf(n.handle, IsLiveObject);
    std::vector<KeyedPlacement> out;
    out.reserve(records.size());
    for (const PlacementRecord& k : records)
        out.push_back(KeyedOf(k));
    return out;
}

// The keys are copied out first, as for KeyedPlacementsOf. A key whose
// rotation is stored as its predecessor's takes that one's quaternion; Euler
// angles are turned eight at a time once all are read.
std::vector<TurnKey> TurnKeysOf(Node& n, TurnsOf which)
{
    const std::vector<PlacementRecord> records = TheScene().placementKeys.KeysOf(n.handle, IsLiveObject);
    std::vector<TurnKey> out;
    out.reserve(records.size());
    std::vector<TVec3f> angles;
    struct Angled {
        std::uint32_t key, angles;
    };
    std::vector<Angled> angled;
    const PlacementRecord* previous = nullptr;
    for (const PlacementRecord& k : records) {
        TurnKey& key = out.emplace_back();
        key.frame = k.frame;
        key.location = k.location;
        key.size = k.size;
        const bool same = previous && std::memcmp(previous->rotation, k.rotation, sizeof k.rotation) == 0;
        key.turns = previous && !same;
        previous = &k;
        if (which == TurnsOf::FirstKey && out.size() > 1) {
            continue;
        } else if (k.HasEuler()) {
            if (!same)
                angles.push_back(k.Euler());
            angled.push_back({std::uint32_t(out.size() - 1), std::uint32_t(angles.size() - 1)});
        } else if (same) {
            std::copy_n(out[out.size() - 2].turn, 4, key.turn);
        } else {
            const Quaternion q = MatrixQuaternion(k.rotation);
            std::copy(q.begin(), q.end(), key.turn);
        }
    }
    std::vector<Quaternion> turns(angles.size());
    EulerQuaternions(angles.data(), angles.size(), turns.data());
    for (const Angled& a : angled)
        std::copy(turns[a.angles].begin(), turns[a.angles].end(), out[a.key].turn);
    return out;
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
    // The -1 in the list is the floor of the result: with placement keys up to frame 12 and
    // visibility keys up to 30 it gives 30, with neither it gives -1.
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
