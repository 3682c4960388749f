// The placement keys of many nodes split into columns in one sweep of the
// key store. Each key is read once, where it lies, and only what a writer
// takes of it is stored; the Euler angles of keys set by angles are turned
// into quaternions eight at a time once the sweep is done.
#include "Export.h"
#include "KeyQuaternions.h"
#include "Scene.h"

#include <algorithm>
#include <cstring>

namespace tsxhost {
using namespace internal;

namespace {

// What the sweep leaves for after it: angles to turn, and keys that take
// the quaternion of the key before them.
struct Deferred {
    std::vector<TVec3f> angles;
    std::vector<std::uint32_t> angleSlots; // where each angle's quaternion goes
    std::vector<std::uint32_t> repeats;    // in sweep order: each node's in frame order
};

void Resize(PlacementColumns& out, std::size_t keys)
{
    out.frames.resize(keys);
    out.locations.resize(keys);
    out.turns.resize(keys);
    out.sizes.resize(keys);
    out.turning.resize(keys);
}

void Finish(PlacementColumns& out, Deferred& deferred)
{
    std::vector<Quaternion> turned(deferred.angles.size());
    EulerQuaternions(deferred.angles.data(), deferred.angles.size(), turned.data());
    for (std::size_t a = 0; a < turned.size(); ++a)
        out.turns[deferred.angleSlots[a]] = turned[a];
    for (std::uint32_t slot : deferred.repeats)
        out.turns[slot] = out.turns[slot - 1];
}

} // namespace

TSXAPI_EXPORT void SplitPlacementKeys(const tsxHANDLE* nodes, std::size_t count, PlacementColumns& out, TurnsOf which)
{
    KeyStore<PlacementRecord>& store = TheScene().placementKeys;
    std::vector<tsxHANDLE> owners(count, 0); // 0 owns no keys
    out.starts.assign(count + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (const Node* n = FindNode(nodes[i]))
            owners[i] = n->handle;
        out.starts[i + 1] = out.starts[i] + store.CountOf(owners[i]);
    }
    Resize(out, out.starts[count]);
    Deferred deferred;
    // The previous key of each node, for keys stored with its rotation.
    std::vector<const PlacementRecord*> previous(count, nullptr);
    store.ForEachSideBySide(owners.data(), count, IsLiveObject,
                            [&](std::size_t i, std::size_t j, const PlacementRecord& k) {
                                const auto slot = std::uint32_t(out.starts[i] + j);
                                out.frames[slot] = k.frame;
                                out.locations[slot] = k.location;
                                out.sizes[slot] = k.size;
                                const PlacementRecord* p = previous[i];
                                const bool same = p && std::memcmp(p->rotation, k.rotation, sizeof k.rotation) == 0;
                                out.turning[slot] = p && !same;
                                previous[i] = &k;
                                if (which == TurnsOf::FirstKey && j > 0) {
                                    out.turns[slot] = {0, 0, 0, 1};
                                } else if (same) {
                                    deferred.repeats.push_back(slot);
                                } else if (k.HasEuler()) {
                                    deferred.angles.push_back(k.Euler());
                                    deferred.angleSlots.push_back(slot);
                                } else {
                                    out.turns[slot] = MatrixQuaternion(k.rotation);
                                }
                            });
    Finish(out, deferred);
}

} // namespace tsxhost
