// TriangleMesh.h — a host mesh made drawable: triangles grouped by the
// material slot their face uses, so that each group can be drawn with its own
// colour. Every face has corners of its own carrying the face's normal: the
// shading is flat, and a software renderer needs to interpolate nothing.
#pragma once

#include "TsxHost.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct MeshVertex {
    TVec3f position;
    TVec3f normal; // the face's unit normal, in the mesh's own frame
};

struct MeshGroup {
    int materialIndex = 0;        // index into the object's materials
    std::uint32_t firstIndex = 0; // into TriangleMesh::indices
    std::uint32_t indexCount = 0;
};

// The plane of a triangle, by its outward normal: dot(normal, p) == offset.
struct TrianglePlane {
    TVec3f normal;
    float offset;
};

struct TriangleMesh {
    // Meshes up to this size that are convex get their planes, so that the
    // eye-facing triangles of each copy can be picked before drawing.
    static constexpr std::size_t kMaxPickedTriangles = 64;

    std::uint64_t id = 0; // unique for each mesh built, never reused
    // Bumped when the contents change under the same id (a metaball
    // surface, polygonised afresh each frame), so GPU copies are renewed.
    std::uint64_t revision = 0;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle, group after group
    std::vector<MeshGroup> groups;      // ascending material index
    TVec3f boundsMin{};
    TVec3f boundsMax{};
    // A closed surface with every triangle wound counter-clockwise seen from
    // outside and its normals pointing out: its back faces can be culled. A
    // translucent box then blends once, as one surface, not twice through
    // its far side.
    bool closed = false;
    // Closed, convex and small: a triangle is seen exactly when the eye is
    // in front of its plane. `planes` then holds one plane per triangle.
    bool convex = false;
    std::vector<TrianglePlane> planes;
    // The corners carry the surface's own normals (a metaball surface), and
    // the light is blended across each triangle rather than kept flat.
    bool smooth = false;
};

// Faces become fans from their first corner. Faces with fewer than three
// corners or with a corner outside the position array are left out. A closed,
// consistently wound mesh is turned outwards if its faces were wound inwards.
TriangleMesh Triangulate(const tsxhost::WorldMesh& mesh);

// A sphere of radius 1 about the origin, one material group.
TriangleMesh UnitSphere(int slices, int stacks);
