#include "SurfaceFrames.h"

#include "KeyOrder.h"

#include <algorithm>

namespace edexport {

namespace {

// The key in force at `frame`: the last at or before it, else the first.
template <class Key>
const Key* KeyAt(const std::vector<Key>& keys, int frame)
{
    if (keys.empty())
        return nullptr;
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), frame, [](int f, const Key& key) { return f < key.frame; });
    return after == keys.begin() ? &keys.front() : &*(after - 1);
}

void Append(std::vector<float>& into, const Float3& v)
{
    into.insert(into.end(), v.begin(), v.end());
}

} // namespace

SurfaceFrames::SurfaceFrames(tsxMETABALL group, bool animation) : group_(group)
{
    for (tsxHANDLE primitive : tsxhost::PrimitivesOf(group)) {
        if (!tsxhost::InScene(primitive))
            continue;
        Track track;
        // A primitive's location is its world centre, in its keys too.
        track.now = tsxhost::PlacementOf(primitive);
        track.visibleNow = tsxhost::IsVisible(primitive);
        if (animation) {
            track.placement = tsxhost::PlacementKeys(primitive);
            track.visibility = tsxhost::VisibilityKeys(primitive);
            NormaliseKeys(track.placement);
            NormaliseKeys(track.visibility);
        }
        tracks_.push_back(std::move(track));
    }
}

bool SurfaceFrames::KeyedFrames(int& first, int& last) const
{
    bool any = false;
    const auto note = [&](int from, int to) {
        first = any ? std::min(first, from) : from;
        last = any ? std::max(last, to) : to;
        any = true;
    };
    for (const Track& track : tracks_) {
        if (!track.placement.empty())
            note(track.placement.front().frame, track.placement.back().frame);
        if (!track.visibility.empty())
            note(track.visibility.front().frame, track.visibility.back().frame);
    }
    return any;
}

// The plug-in keys a metaball's flight but not its birth (a primitive has no
// material to key there): placed at a frame, it is there, unless a
// visibility key of that same frame hides it (its start or its death).
// Elsewhere its visibility keys say, or its present state without any.
bool SurfaceFrames::Shown(const Track& track, const tsxhost::PlacementKey* placed, int frame)
{
    const tsxhost::VisibilityKey* visibility = KeyAt(track.visibility, frame);
    if (visibility && visibility->frame == frame)
        return visibility->visible;
    if (placed && placed->frame == frame)
        return true;
    return visibility ? visibility->visible : track.visibleNow;
}

void SurfaceFrames::PrimitivesAt(int frame)
{
    primitives_.clear();
    for (const Track& track : tracks_) {
        const tsxhost::PlacementKey* placed = KeyAt(track.placement, frame);
        if (!Shown(track, placed, frame))
            continue;
        const tsxhost::Placement& at = placed ? placed->placement : track.now;
        const float radius = edmetaball::RadiusFromSize({at.size.x, at.size.y, at.size.z});
        if (radius > 0.0f)
            primitives_.push_back({{at.location.x, at.location.y, at.location.z}, radius});
    }
}

void SurfaceFrames::SurfaceAt(int frame, SurfaceMesh& mesh)
{
    PrimitivesAt(frame);
    polygoniser_.Polygonise(primitives_, edmetaball::Settings{}, surface_);
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.positions.reserve(surface_.vertices.size() * 3);
    mesh.normals.reserve(surface_.vertices.size() * 3);
    for (const edmetaball::Vertex& v : surface_.vertices) {
        Append(mesh.positions, ToGltfPoint({v.position.x, v.position.y, v.position.z}));
        Append(mesh.normals, ToGltfPoint({v.normal.x, v.normal.y, v.normal.z}));
    }
    mesh.indices.assign(surface_.indices.begin(), surface_.indices.end());
}

} // namespace edexport
