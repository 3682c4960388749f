// Scene.h — the one in-memory scene of the host: the handle table, the
// objects and materials behind it, the host's memory blocks, the animation
// clock, the selection and the application's hooks. The host runs on the
// application's UI thread only, so nothing here is locked.
#pragma once

#include "GeometryInterner.h"
#include "HandleList.h"
#include "HandleTable.h"
#include "HostBlocks.h"
#include "SceneTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace tsxhost::internal {

struct Scene {
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    HandleTable handles;
    HostBlocks blocks;
    HandleList objects;   // polyhedra, groups, primitives
    HandleList materials;
    GeometryInterner geometries;

    tsxMATERIAL activeMaterial = 0;
    tsxSOBJ selection = 0;
    tsxHWND mainView = nullptr;
    std::function<void(Refresh)> refreshHook;

    KeyStore<PlacementKey> placementKeys;
    KeyStore<VisibilityKey> visibilityKeys;
    KeyStore<MaterialKey> materialKeys;

    float activeTime = 0.0f;
    float baseFramerate = 30.0f;
    int playMode = 0;

    std::uint64_t calls = 0;
    std::uint64_t failAt = 0; // the call number that is to fail; 0: none
    std::unordered_map<std::string, std::uint64_t> nameCounters; // per base name
};

extern Scene theScene; // made when the library loads, freed when it unloads
inline Scene& TheScene() { return theScene; }

// Every C entry point passes through here first: it counts the call and
// tells whether the fault injector lets it through.
inline bool Admit()
{
    Scene& s = TheScene();
    return ++s.calls != s.failAt;
}

template <class T>
T* Find(tsxHANDLE h, std::uint32_t kinds)
{
    return static_cast<T*>(TheScene().handles.Lookup(h, kinds));
}
inline Node* FindNode(tsxHANDLE h) { return Find<Node>(h, kNodeKinds); }
inline Polyhedron* FindPolyhedron(tsxHANDLE h) { return Find<Polyhedron>(h, KindBit(Kind::Polyhedron)); }
inline Material* FindMaterial(tsxHANDLE h) { return Find<Material>(h, KindBit(Kind::Material)); }
inline Shader* FindShader(tsxHANDLE h) { return Find<Shader>(h, KindBit(Kind::ShaderInfo)); }
inline Param* FindParam(tsxHANDLE h) { return Find<Param>(h, KindBit(Kind::ParamValue)); }

bool IsLiveObject(tsxHANDLE h);
bool IsLiveMaterial(tsxHANDLE h);
// "Cube.1", "Cube.2", ...: numbered per base name.
std::string NextName(const std::string& base);
// The active material, made afresh when there is none yet (0 only when the
// handle table is exhausted).
tsxMATERIAL ActiveMaterialHandle();
// Deletes every object and material; the next active material is made on demand.
void ClearScene();

} // namespace tsxhost::internal
