/*
 * Builds a mesh when its geometry key first appears and hands out the cached one afterwards. The
 * sphere, polyhedra and metaball surfaces draw ids from one counter, so no two share an id.
 * EndFrame must close each frame, since it advances the clock that eviction measures by.
 */
#include "MeshLibrary.h"

#include <iterator>

namespace {
// Enough facets that a ball reads as round at viewport sizes, few enough
// that thousands of metaball particles stay cheap.
constexpr int kSphereSlices = 24;
constexpr int kSphereStacks = 12;
} // namespace

MeshLibrary::MeshLibrary() : sphere_(std::make_unique<TriangleMesh>(UnitSphere(kSphereSlices, kSphereStacks)))
{
    sphere_->id = nextId_++;
}

const TriangleMesh& MeshLibrary::ForPolyhedron(tsxHANDLE polyhedron)
{
    const std::uint64_t key = tsxhost::GeometryKey(polyhedron);
    auto found = meshes_.find(key);
    if (found == meshes_.end()) {
        Entry entry;
        entry.mesh = std::make_unique<TriangleMesh>(Triangulate(tsxhost::LocalMeshOf(polyhedron)));
        entry.mesh->id = nextId_++;
        found = meshes_.emplace(key, std::move(entry)).first;
    }
    found->second.lastUsedFrame = frame_;
    return *found->second.mesh;
}

void MeshLibrary::EndFrame()
{
    surfaces_.EndFrame();
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A mesh last used in frame 10 goes at the end of frame 74.
        if (frame_ - it->second.lastUsedFrame >= kIdleFramesBeforeEviction)
            it = meshes_.erase(it);
        else
            ++it;
    }
    ++frame_;
}
