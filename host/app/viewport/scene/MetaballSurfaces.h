// MetaballSurfaces.h — each metaball group in the scene drawn as one merged
// surface: its shown primitives polygonised afresh every frame they change
// (centre at the primitive's world location, radius from its size), with a
// polygoniser and a mesh per group kept from frame to frame so their
// memory is reused. A group's mesh keeps its id while the group lives; its
// revision changes with every polygonisation, so the GPU copy follows.
#pragma once

#include "Metaballs.h"
#include "TriangleMesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The shown primitives of a group as the surface takes them, in the
// group's order: hidden ones and those without a size add nothing.
std::vector<edmetaball::Primitive> ShownPrimitives(tsxMETABALL group);

class MetaballSurfaces {
public:
    // The group's surface as it stands now, polygonised afresh unless its
    // primitives are what they were; empty (no indices) when nothing of the
    // group is shown.
    const TriangleMesh& ForGroup(tsxMETABALL group, std::uint64_t& nextMeshId);
    // Forgets the groups not asked for since the last EndFrame.
    void EndFrame();
    std::size_t GroupCount() const { return groups_.size(); }

private:
    struct Entry {
        edmetaball::Polygoniser polygoniser;
        edmetaball::Mesh surface;
        TriangleMesh mesh;
        std::vector<edmetaball::Primitive> primitives; // what `surface` was made from
        bool revised = false;                          // `surface` made at least once
        bool usedThisFrame = false;
    };
    void Rebuild(tsxMETABALL group, Entry& entry);

    std::unordered_map<tsxMETABALL, std::unique_ptr<Entry>> groups_;
    std::vector<edmetaball::Primitive> primitives_;
    std::uint64_t nextRevision_ = 1;
};
