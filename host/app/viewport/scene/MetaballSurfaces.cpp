#include "MetaballSurfaces.h"

#include "DrawableObjects.h"

#include <algorithm>
#include <cstring>

namespace {

void Append(std::vector<edmetaball::Primitive>& into, tsxMETABALL group)
{
    for (tsxHANDLE primitive : tsxhost::PrimitivesOf(group)) {
        if (DrawableKind(primitive) != Drawable::Ball)
            continue;
        const TVec3f centre = BallCentre(primitive);
        const TVec3f size = tsxhost::PlacementOf(primitive).size;
        const float radius = edmetaball::RadiusFromSize({size.x, size.y, size.z});
        if (radius > 0.0f)
            into.push_back({{centre.x, centre.y, centre.z}, radius});
    }
}

// The surface's vertices carry their own normals: the triangles of one
// blob share them, and the light changes smoothly over it. The indices are
// handed over, not copied: the two vectors trade storage every frame, and
// the next polygonisation fills the one the mesh had.
void MoveInto(edmetaball::Mesh& surface, TriangleMesh& mesh)
{
    mesh.vertices.resize(surface.vertices.size());
    std::transform(
        surface.vertices.begin(), surface.vertices.end(), mesh.vertices.begin(), [](const edmetaball::Vertex& v) {
            return MeshVertex{{v.position.x, v.position.y, v.position.z}, {v.normal.x, v.normal.y, v.normal.z}};
        });
    mesh.indices.swap(surface.indices);
    mesh.groups.clear();
    if (!mesh.indices.empty())
        mesh.groups.push_back(MeshGroup{0, 0, static_cast<std::uint32_t>(mesh.indices.size())});
    mesh.boundsMin = mesh.boundsMax = {};
    if (!mesh.vertices.empty()) {
        mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
        for (const MeshVertex& v : mesh.vertices) {
            mesh.boundsMin = {std::min(mesh.boundsMin.x, v.position.x), std::min(mesh.boundsMin.y, v.position.y),
                              std::min(mesh.boundsMin.z, v.position.z)};
            mesh.boundsMax = {std::max(mesh.boundsMax.x, v.position.x), std::max(mesh.boundsMax.y, v.position.y),
                              std::max(mesh.boundsMax.z, v.position.z)};
        }
    }
    // Closed and wound outward by construction: its back faces are culled.
    mesh.closed = !mesh.indices.empty();
    mesh.convex = false;
    mesh.smooth = true;
    mesh.planes.clear();
}

} // namespace

std::vector<edmetaball::Primitive> ShownPrimitives(tsxMETABALL group)
{
    std::vector<edmetaball::Primitive> primitives;
    Append(primitives, group);
    return primitives;
}

const TriangleMesh& MetaballSurfaces::ForGroup(tsxMETABALL group, std::uint64_t& nextMeshId)
{
    std::unique_ptr<Entry>& entry = groups_[group];
    if (!entry) {
        entry = std::make_unique<Entry>();
        entry->mesh.id = nextMeshId++;
    }
    Rebuild(group, *entry);
    return entry->mesh;
}

// The same primitives, bit for bit, give the same surface: a view redrawn
// while the run stands still (the camera turned, a paused preview) keeps
// the surface and its GPU copy as they are.
void MetaballSurfaces::Rebuild(tsxMETABALL group, Entry& entry)
{
    entry.usedThisFrame = true;
    primitives_.clear();
    Append(primitives_, group);
    const bool same = entry.revised && primitives_.size() == entry.primitives.size() &&
                      (primitives_.empty() || std::memcmp(primitives_.data(), entry.primitives.data(),
                                                          primitives_.size() * sizeof(edmetaball::Primitive)) == 0);
    if (same)
        return;
    std::swap(primitives_, entry.primitives);
    entry.polygoniser.Polygonise(entry.primitives, edmetaball::Settings{}, entry.surface);
    MoveInto(entry.surface, entry.mesh);
    entry.mesh.revision = nextRevision_++;
    entry.revised = true;
}

void MetaballSurfaces::EndFrame()
{
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (!it->second->usedThisFrame) {
            it = groups_.erase(it);
        } else {
            it->second->usedThisFrame = false;
            ++it;
        }
    }
}
