// MeshTable — the meshes of the export, shared as far as glTF allows.
//
// Objects of identical geometry (equal host geometry keys) share one set of
// vertex and index accessors, written once. A glTF mesh binds its materials,
// so objects share the mesh itself only when their materials match too:
// 10,000 cubes of one colour share one mesh; particles whose materials are
// animated (each its own glTF material) get a mesh each, all of them pointing
// at the same accessors. Metaball primitives share one sphere.
#pragma once

#include "GltfDocument.h"
#include "TsxHost.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace edexport {

class MeshTable {
public:
    explicit MeshTable(GltfDocument& document) : document_(document) {}

    // The geometry of the object (polyhedron or metaball primitive), written
    // on first sight; -1 when it has no triangles.
    int GeometryOf(tsxHANDLE object);
    // The material slots the geometry's primitives use, ascending.
    std::vector<int> SlotsOf(int geometry) const;
    // The mesh of the geometry with the given glTF material per used slot
    // (-1: the default material).
    int MeshFor(int geometry, const std::vector<int>& materials);

private:
    struct Geometry {
        int position = -1;
        int normal = -1;
        std::vector<std::pair<int, int>> parts; // slot, index accessor
    };

    int AddGeometry(const tsxhost::WorldMesh& mesh);

    GltfDocument& document_;
    std::unordered_map<std::uint64_t, int> geometryByKey_;
    int sphere_ = -2; // -2: not built yet
    int indexSection_ = -1;
    std::vector<Geometry> geometries_;
    std::map<std::pair<int, std::vector<int>>, int> meshes_;
};

} // namespace edexport
