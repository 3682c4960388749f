/*
 * Maps a host object to a geometry index in the plan, then a geometry and its materials to a mesh
 * index, adding to the plan only what it has not met before. GeometryOf comes first; an index
 * other than -1 may go to SlotsOf, whose order is the order MeshFor expects its materials in. The
 * stored indices are positions in the plan's lists, so entries there must not be moved or removed.
 */
#include "MeshTable.h"

#include "FlatGeometry.h"

#include <cstring>
#include <limits>

namespace edexport {

int MeshTable::GeometryOf(tsxHANDLE object)
{
    if (tsxhost::KindOf(object) == tsxhost::Kind::MetaballPrimitive) {
        // -2 means not tried, -1 tried and found empty, so an empty sphere is not built again.
        if (sphere_ == -2)
            sphere_ = AddGeometry(MetaballSphereMesh());
        return sphere_;
    }
    const std::uint64_t key = tsxhost::GeometryKey(object);
    const auto found = geometryByKey_.find(key);
    if (found != geometryByKey_.end())
        return found->second;
    const int geometry = AddGeometry(tsxhost::LocalMeshOf(object));
    // A -1 is remembered too, so geometry without triangles is flattened once.
    geometryByKey_.emplace(key, geometry);
    return geometry;
}

int MeshTable::AddGeometry(const tsxhost::WorldMesh& mesh)
{
    FlatGeometry flat = BuildFlatGeometry(mesh);
    if (flat.parts.empty())
        return -1;
    GeometryPlan geometry;
    const std::size_t vertices = flat.VertexCount();
    geometry.positions = builder_.AddVertices(AccessorKind::Positions, std::move(flat.positions));
    geometry.normals = builder_.AddVertices(AccessorKind::Normals, std::move(flat.normals));
    // The largest value of an index type is reserved (primitive restart).
    const bool shortIndices = vertices < std::numeric_limits<std::uint16_t>::max();
    for (const FlatGeometry::Part& part : flat.parts) {
        std::vector<std::uint8_t> bytes;
        // 65,534 vertices still get 16-bit indices, the largest being 65,533; 65,535 vertices get
        // 32-bit ones.
        if (shortIndices) {
            const std::vector<std::uint16_t> narrow(part.indices.begin(), part.indices.end());
            bytes.resize(narrow.size() * 2);
            std::memcpy(bytes.data(), narrow.data(), bytes.size());
        } else {
            bytes.resize(part.indices.size() * 4);
            std::memcpy(bytes.data(), part.indices.data(), bytes.size());
        }
        const int accessor = builder_.AddIndices(shortIndices ? AccessorKind::Indices16 : AccessorKind::Indices32,
                                                 std::move(bytes), part.indices.size());
        geometry.parts.emplace_back(part.slot, accessor);
    }
    builder_.Plan().geometries.push_back(std::move(geometry));
    return int(builder_.Plan().geometries.size()) - 1;
}

std::vector<int> MeshTable::SlotsOf(int geometry) const
{
    std::vector<int> slots;
    for (const auto& [slot, accessor] : builder_.Plan().geometries[std::size_t(geometry)].parts)
        slots.push_back(slot);
    return slots;
}

int MeshTable::MeshFor(int geometry, const std::vector<int>& materials)
{
    // Order counts: {3, 5} and {5, 3} are two meshes, because each material belongs to the part at
    // its position.
    auto key = std::make_pair(geometry, materials);
    const auto found = meshes_.find(key);
    if (found != meshes_.end())
        return found->second;
    builder_.Plan().meshes.push_back({geometry, materials});
    const int mesh = int(builder_.Plan().meshes.size()) - 1;
    meshes_.emplace(std::move(key), mesh);
    return mesh;
}

} // namespace edexport
