// MeshLibrary.h — the drawable meshes of the scene, one per distinct local
// geometry. Objects with the same geometry key share one mesh, so a pool of
// ten thousand cubes costs one mesh, not ten thousand.
#pragma once

#include "MetaballSurfaces.h"
#include "TriangleMesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class MeshLibrary {
public:
    // A geometry no object has used for this many frames is dropped.
    static constexpr std::uint64_t kIdleFramesBeforeEviction = 64;

    MeshLibrary();

    // The mesh of a polyhedron, built from its local mesh on first sight of
    // its geometry key. The reference stays valid until EndFrame evicts it.
    const TriangleMesh& ForPolyhedron(tsxHANDLE polyhedron);
    const TriangleMesh& Sphere() const { return *sphere_; }
    // The merged surface of a metaball group this frame (see MetaballSurfaces).
    const TriangleMesh& ForSurface(tsxMETABALL group) { return surfaces_.ForGroup(group, nextId_); }

    void EndFrame();
    std::size_t CachedCount() const { return meshes_.size(); }

private:
    struct Entry {
        std::unique_ptr<TriangleMesh> mesh;
        std::uint64_t lastUsedFrame = 0;
    };
    std::unordered_map<std::uint64_t, Entry> meshes_;
    std::unique_ptr<TriangleMesh> sphere_;
    MetaballSurfaces surfaces_;
    std::uint64_t frame_ = 0;
    std::uint64_t nextId_ = 1;
};
