// Scene.h — the one in-memory scene of the host: the handle table, the
// objects and materials behind it, the host's memory blocks, the animation
// clock, the selection and the application's hooks. The host runs on the
// application's UI thread only, so nothing here is locked.
#pragma once

#include "GeometryInterner.h"
#include "HandleList.h"
#include "HandleTable.h"
#include "HostBlocks.h"
#include "KeyRecords.h"
#include "KeyStore.h"
#include "SceneTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace tsxhost::internal {

struct alignas(64) Scene {
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The counted build's call count and fault injector in one counter that
    // every C call steps down: the call that takes it to 0 is refused. Off,
    // it starts so high that no run reaches 0. The count is `countBase`
    // minus it.
    static constexpr std::uint64_t kNoFault = std::uint64_t{1} << 62;
    std::uint64_t faultCountdown = kNoFault;
    std::uint64_t countBase = kNoFault;
    HandleTable handles;
    HostBlocks blocks;
    HandleList objects; // polyhedra, groups, primitives
    HandleList materials;
    GeometryInterner geometries;

    tsxMATERIAL activeMaterial = 0;
    tsxSOBJ selection = 0;
    tsxHWND mainView = nullptr;
    std::function<void(Refresh)> refreshHook;

    // The last turn worked out, for the next node turned alike: particles
    // born in one frame turn about one axis by one angle, and alike unless
    // their spin was jittered.
    struct TurnMemo {
        TVec3f axis{};
        float angle = 0.0f;
        bool turnKept = false;
        Affine turn{};
        TVec3f rotation{};
        bool orientationKept = false;
        Affine orientation{};
    } lastTurn;

    // Euler angles read from turned keys' matrices, by the matrix: the keys
    // of particles born in one frame hold the same matrices frame by frame,
    // and a reader takes them one particle after the other.
    struct EulerReading {
        float matrix[9];
        TVec3f euler;
        bool kept;
    };
    std::unique_ptr<std::array<EulerReading, 4096>> eulerReadings; // 200 KB once keys are read

    KeyStore<PlacementRecord> placementKeys;
    KeyStore<VisibilityKey> visibilityKeys;
    KeyStore<MaterialKey> materialKeys;

    float activeTime = 0.0f;
    int activeFrame = 0; // the active time rounded: where keys go
    float baseFramerate = 30.0f;
    int playMode = 0;

    std::unordered_map<std::string, std::uint64_t> nameCounters; // per base name
    // The counters the last two names were numbered by: a pool of particles
    // names an object and its material, one particle after the other.
    struct NameCounter {
        const std::string* base = nullptr;
        std::uint64_t* counter = nullptr;
    };
    NameCounter lastNameCounters[2];
    // The primitives' geometry by shape and size, while polyhedra show it.
    std::unordered_map<PrimitiveKey, SharedMesh*, PrimitiveKeyHash> sharedMeshes;
    SharedMesh* lastSharedMesh = nullptr; // the one made or found last
};

// Made when the library loads, freed when it unloads. Reached directly, so
// that every C call finds it without a call of its own.
extern Scene theScene;
inline Scene& TheScene()
{
    return theScene;
}

#if TSXHOST_COUNTS_CALLS
std::uint64_t CallsSoFar();
// Plans the fault for the `n`-th call from now; 0 plans none.
void PlanFault(std::uint64_t n);
#endif

// Every C entry point passes through here first. In the counted build it
// counts the call and tells whether the fault injector lets it through: one
// decrement and one branch that is never taken while no fault is planned.
// The planned call is refused and plans no further one, right here: a call
// out of this path would make every entry point save registers for it. The
// plain build lets every call through and counts nothing; its calls are too
// short to carry even that.
inline bool Admit()
{
#if TSXHOST_COUNTS_CALLS
    Scene& s = theScene;
    if (--s.faultCountdown != 0) [[likely]]
        return true;
    s.faultCountdown = Scene::kNoFault;
    s.countBase += Scene::kNoFault; // the count stays what it is
    return false;
#else
    return true;
#endif
}

using Slot = HandleTable::Slot;

inline Slot* FindSlot(tsxHANDLE h, std::uint32_t kinds)
{
    return theScene.handles.Find(h, kinds);
}
template <class T>
T* Find(tsxHANDLE h, std::uint32_t kinds)
{
    return static_cast<T*>(theScene.handles.Lookup(h, kinds));
}
inline Node* FindNode(tsxHANDLE h)
{
    return Find<Node>(h, kNodeKinds);
}
inline Polyhedron* FindPolyhedron(tsxHANDLE h)
{
    return Find<Polyhedron>(h, KindBit(Kind::Polyhedron));
}
inline Material* FindMaterial(tsxHANDLE h)
{
    return Find<Material>(h, KindBit(Kind::Material));
}
inline Shader* FindShader(tsxHANDLE h)
{
    return Find<Shader>(h, KindBit(Kind::ShaderInfo));
}
inline Param* FindParam(tsxHANDLE h)
{
    return Find<Param>(h, KindBit(Kind::ParamValue));
}
// The per-frame calls work on the slot's state alone.
inline NodeState* FindNodeState(tsxHANDLE h, std::uint32_t kinds = kNodeKinds)
{
    Slot* s = FindSlot(h, kinds);
    return s ? &s->node : nullptr;
}
inline MaterialState* FindMaterialState(tsxHANDLE h)
{
    Slot* s = FindSlot(h, KindBit(Kind::Material));
    return s ? &s->material : nullptr;
}

inline bool IsLiveObject(tsxHANDLE h)
{
    return FindSlot(h, kNodeKinds) != nullptr;
}
inline bool IsLiveMaterial(tsxHANDLE h)
{
    return FindSlot(h, KindBit(Kind::Material)) != nullptr;
}
// "Cube.1", "Cube.2", ...: numbered per base name.
ObjectName NextName(const std::string& base);
std::string NameText(const std::string& base, const ObjectName& name);
// The active material, made afresh when there is none yet (0 only when the
// handle table is exhausted).
tsxMATERIAL ActiveMaterialHandle();
// Deletes every object and material; the next active material is made on demand.
void ClearScene();

} // namespace tsxhost::internal
