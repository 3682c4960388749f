// MeshTable — the meshes of the export, shared as far as glTF allows.
//
// Objects of identical geometry (equal host geometry keys) share one set of
// vertex and index accessors, written once. A glTF mesh binds its
// materials, so objects share the mesh itself when their materials match
// too: 10,000 cubes of one look share one mesh; particles whose materials
// animate differently (each a material of its own) get a mesh each, all of
// them pointing at the same accessors, so that only a few bytes of JSON
// differ. Metaball primitives share one sphere.
#pragma once

#include "PlanBuilder.h"
#include "TsxHost.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace edexport {

class MeshTable {
public:
    explicit MeshTable(PlanBuilder& builder) : builder_(builder) {}

    // The geometry of the object (polyhedron or metaball primitive), planned
    // on first sight; -1 when it has no triangles.
    int GeometryOf(tsxHANDLE object);
    // The material slots the geometry's parts use, ascending.
    std::vector<int> SlotsOf(int geometry) const;
    // The mesh of the geometry with the given glTF material per part.
    int MeshFor(int geometry, const std::vector<int>& materials);

private:
    int AddGeometry(const tsxhost::WorldMesh& mesh);

    PlanBuilder& builder_;
    std::unordered_map<std::uint64_t, int> geometryByKey_;
    int sphere_ = -2; // -2: not planned yet
    std::map<std::pair<int, std::vector<int>>, int> meshes_;
};

} // namespace edexport
