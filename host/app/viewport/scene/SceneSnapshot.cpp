/*
 * Sorts the host's objects into batches of instances, one batch per mesh group and opacity. Gather
 * empties last frame's batches without removing them, so index_ still leads each key to its batch
 * and the storage is reused; it then fills them, drops those left empty, sorts and indexes again.
 * index_ holds positions in the two lists, so after batches are erased or moved, Reindex has to
 * run before the next instance is added.
 */
#include "SceneSnapshot.h"

#include <algorithm>

namespace {

TColorRGBA MaterialColor(tsxHANDLE object, int index)
{
    const tsxMATERIAL material = tsxhost::MaterialAt(object, index);
    return material != 0 ? tsxhost::ColorOf(material) : kMissingMaterialColor;
}

// Elements 3, 7 and 11 are the translation column of the 3 by 4 rows. The square root is left out
// because only the order of distances matters.
float SquaredDistance(const Instance& instance, const QVector3D& eye)
{
    const QVector3D origin(instance.rows[3], instance.rows[7], instance.rows[11]);
    return (origin - eye).lengthSquared();
}

} // namespace

std::size_t SceneSnapshot::InstanceCount() const
{
    std::size_t count = 0;
    for (const auto* list : {&opaque, &translucent})
        for (const Batch& batch : *list)
            count += batch.instances.size();
    return count;
}

// The opacity takes the lowest bit of the small term: group 3 adds 6 when opaque and 7 when
// translucent. Different keys may still share a hash; BatchKey's equality tells them apart.
std::size_t SceneGatherer::BatchKeyHash::operator()(const BatchKey& key) const
{
    return std::hash<std::uint64_t>()(key.meshId * 1315423911u + key.group * 2u + (key.translucent ? 1u : 0u));
}

const SceneSnapshot& SceneGatherer::Gather(MeshLibrary& library, const QVector3D& eye,
                                           const std::function<bool(tsxHANDLE)>& leaveOut)
{
    for (auto* list : {&snapshot_.opaque, &snapshot_.translucent})
        for (Batch& batch : *list)
            batch.instances.clear();
    for (tsxHANDLE object : tsxhost::Objects()) {
        if (leaveOut && leaveOut(object))
            continue; // a group left out takes its whole surface with it
        if (SurfaceShown(object))
            AddSurface(library, object);
        else if (DrawableKind(object) == Drawable::Polyhedron)
            AddPolyhedron(library, object);
        // A primitive is drawn as part of its group's surface.
    }
    // This comes before the other two steps: sorting reads the first instance of each batch, and
    // Reindex reads each batch's mesh, which for an unfilled batch may be one the library has
    // since released.
    DropEmptyBatches();
    SortTranslucent(eye);
    Reindex(); // batches moved: the next frame finds them by their new places
    return snapshot_;
}

void SceneGatherer::AddPolyhedron(MeshLibrary& library, tsxHANDLE object)
{
    const TriangleMesh& mesh = library.ForPolyhedron(object);
    if (mesh.groups.empty())
        return;
    const tsxhost::Placement placement = tsxhost::PlacementOf(object);
    const AffineRows rows = PlacementRows(placement, tsxhost::ScaleForSize(object, placement.size));
    for (std::size_t g = 0; g < mesh.groups.size(); ++g)
        AddInstance(mesh, g, rows, MaterialColor(object, mesh.groups[g].materialIndex));
}

// The surface is in world coordinates already, in the group's own colour.
void SceneGatherer::AddSurface(MeshLibrary& library, tsxMETABALL group)
{
    const TriangleMesh& mesh = library.ForSurface(group);
    if (mesh.groups.empty())
        return;
    constexpr AffineRows kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const tsxMATERIAL material = tsxhost::SurfaceMaterialOf(group);
    AddInstance(mesh, 0, kIdentity, material != 0 ? tsxhost::ColorOf(material) : kMissingMaterialColor);
}

// The colour is not part of the key, so differently coloured copies of a mesh share a batch; only
// alpha decides the list, 255 being opaque and 1 to 254 translucent. One object can therefore have
// groups in both lists.
void SceneGatherer::AddInstance(const TriangleMesh& mesh, std::size_t group, const AffineRows& rows, TColorRGBA color)
{
    if (color.alpha == 0)
        return; // blending it would change no pixel
    const BatchKey key{mesh.id, group, color.alpha < 255};
    std::vector<Batch>& list = ListFor(key.translucent);
    auto found = index_.find(key);
    if (found == index_.end()) {
        list.push_back(Batch{&mesh, group, {}});
        found = index_.emplace(key, list.size() - 1).first;
    }
    // Taken only after the push_back above, which may move the whole list and would leave an
    // earlier reference dangling.
    Batch& batch = list[found->second];
    batch.instances.push_back(Instance{rows, {color.red, color.green, color.blue, color.alpha}});
}

std::vector<Batch>& SceneGatherer::ListFor(bool translucent)
{
    return translucent ? snapshot_.translucent : snapshot_.opaque;
}

void SceneGatherer::DropEmptyBatches()
{
    const auto isEmpty = [](const Batch& batch) { return batch.instances.empty(); };
    for (auto* list : {&snapshot_.opaque, &snapshot_.translucent})
        list->erase(std::remove_if(list->begin(), list->end(), isEmpty), list->end());
}

void SceneGatherer::Reindex()
{
    index_.clear();
    for (bool translucent : {false, true}) {
        const std::vector<Batch>& list = ListFor(translucent);
        for (std::size_t i = 0; i < list.size(); ++i)
            index_.emplace(BatchKey{list[i].mesh->id, list[i].group, translucent}, i);
    }
}

// Instances are sorted first because batches are then compared by their front, which is by now
// their farthest instance. A batch with squared distances 4 and 25 becomes 25, 4 and goes before
// one whose farthest is 16. No batch may be empty here, since front() needs an element.
void SceneGatherer::SortTranslucent(const QVector3D& eye)
{
    const auto farther = [&eye](const Instance& a, const Instance& b) {
        return SquaredDistance(a, eye) > SquaredDistance(b, eye);
    };
    for (Batch& batch : snapshot_.translucent)
        std::sort(batch.instances.begin(), batch.instances.end(), farther);
    std::sort(snapshot_.translucent.begin(), snapshot_.translucent.end(),
              [&](const Batch& a, const Batch& b) { return farther(a.instances.front(), b.instances.front()); });
}
