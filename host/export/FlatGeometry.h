// FlatGeometry — a host mesh as flat-shaded glTF triangles.
//
// Every face keeps its own corners, so each corner carries the face's normal;
// faces are fan-triangulated from their first corner and grouped by material
// slot, one group per glTF primitive. Faces with fewer than three valid
// corners or without area are left out: they have no normal to give.
#pragma once

#include "TsxHost.h"

#include <cstdint>
#include <vector>

namespace edexport {

struct FlatGeometry {
    struct Part {
        int slot = 0; // index into the object's materials
        std::vector<std::uint32_t> indices;
    };
    std::vector<float> positions; // x, y, z per corner, glTF frame
    std::vector<float> normals;   // unit, one per corner
    std::vector<Part> parts;      // ascending slots, none empty

    std::size_t VertexCount() const { return positions.size() / 3; }
};

FlatGeometry BuildFlatGeometry(const tsxhost::WorldMesh& mesh);

// The sphere that stands for a metaball primitive: diameter 1 about the
// origin, the host's own size of a primitive, host frame, one material slot.
tsxhost::WorldMesh MetaballSphereMesh();

} // namespace edexport
