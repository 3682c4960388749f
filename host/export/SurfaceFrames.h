// SurfaceFrames — a metaball group's merged surface at any frame of a
// recording, made from its primitives' keys without touching the scene.
//
// A primitive stands at a frame as its last key at or before it says
// (before its first key, as its first key says, the way players clamp; a
// kind without keys, as it stands now): its location is the centre, its size
// gives the radius (edmetaball::RadiusFromSize), and a hidden primitive adds
// nothing. A primitive with a placement key at the frame is shown there
// unless a visibility key of the same frame hides it: the plug-in keys a
// metaball's flight every frame but writes no visibility key at its birth
// (its primitive has no material to key there), only at its start and its
// death, so its keys alone would show it hidden throughout. A newborn has
// no key in its birth frame, so the file shows it from the next frame on,
// one frame later than the live viewport. The group's surface at the frame is polygonised from those, in
// the group's order, so the same frame always gives the same bytes: the
// export plans a surface (counts and bounds) and writes it again later.
//
// In the file the surface is in glTF's frame: points and normals through
// the axis change (a proper rotation, so the winding stays outward).
#pragma once

#include "AxisChange.h"
#include "Metaballs.h"
#include "TsxHost.h"

#include <cstdint>
#include <vector>

namespace edexport {

// One frame's surface as the file holds it.
struct SurfaceMesh {
    std::vector<float> positions; // three per vertex, glTF's frame
    std::vector<float> normals;
    std::vector<std::uint32_t> indices; // three per triangle
    std::size_t VertexCount() const { return positions.size() / 3; }
};

class SurfaceFrames {
public:
    // Reads the keys of the group's primitives; `animation` false takes the
    // primitives as they stand now, at every frame.
    SurfaceFrames(tsxMETABALL group, bool animation);

    tsxMETABALL Group() const { return group_; }
    // The frames its primitives' keys span; false without keys.
    bool KeyedFrames(int& first, int& last) const;
    // The surface at `frame` into `mesh` (reusing its storage).
    void SurfaceAt(int frame, SurfaceMesh& mesh);

private:
    struct Track {
        std::vector<tsxhost::PlacementKey> placement;
        std::vector<tsxhost::VisibilityKey> visibility;
        tsxhost::Placement now;
        bool visibleNow = false;
    };
    static bool Shown(const Track& track, const tsxhost::PlacementKey* placed, int frame);
    void PrimitivesAt(int frame);

    tsxMETABALL group_ = 0;
    std::vector<Track> tracks_;
    std::vector<edmetaball::Primitive> primitives_;
    edmetaball::Polygoniser polygoniser_;
    edmetaball::Mesh surface_;
};

} // namespace edexport
