/*
 * Writes object geometry into the glTF document and combines it with materials into meshes.
 * GeometryOf yields an index into geometries_, SlotsOf tells the caller which material slots that
 * geometry uses, and MeshFor takes one glTF material per such slot, in the same order. Positions
 * and normals get a section of their own for each geometry, while all index lists go into one
 * shared section. A geometry index of -1 must not be passed on to SlotsOf or MeshFor, which do not
 * check it.
 */
#include "MeshTable.h"

#include "FlatGeometry.h"

#include <algorithm>
#include <limits>

namespace edexport {

namespace {

// Steps through one axis of packed xyz triples: axis 1 reads elements 1, 4, 7 and so on. The list
// must not be empty, which AddGeometry ensures by returning early when there are no parts.
nlohmann::json Bound(const std::vector<float>& xyz, int axis, bool upper)
{
    float value = xyz[axis];
    for (std::size_t i = axis; i < xyz.size(); i += 3)
        value = upper ? std::max(value, xyz[i]) : std::min(value, xyz[i]);
    return value;
}

nlohmann::json Bounds(const std::vector<float>& xyz, bool upper)
{
    return nlohmann::json::array({Bound(xyz, 0, upper), Bound(xyz, 1, upper), Bound(xyz, 2, upper)});
}

} // namespace

int MeshTable::GeometryOf(tsxHANDLE object)
{
    if (tsxhost::KindOf(object) == tsxhost::Kind::MetaballPrimitive) {
        // -2 is kept distinct from the -1 of an empty geometry, so the sphere is built once
        // whatever the result.
        if (sphere_ == -2)
            sphere_ = AddGeometry(MetaballSphereMesh());
        return sphere_;
    }
    const std::uint64_t key = tsxhost::GeometryKey(object);
    const auto found = geometryByKey_.find(key);
    if (found != geometryByKey_.end())
        return found->second;
    const int geometry = AddGeometry(tsxhost::LocalMeshOf(object));
    // A result of -1 is remembered too, so further objects with the same empty geometry are not
    // processed again.
    geometryByKey_.emplace(key, geometry);
    return geometry;
}

int MeshTable::AddGeometry(const tsxhost::WorldMesh& mesh)
{
    const FlatGeometry flat = BuildFlatGeometry(mesh);
    if (flat.parts.empty())
        return -1;
    Geometry geometry;
    const std::size_t vertices = flat.VertexCount();
    // Used for the normals as well, so the flat geometry must hold as many normal floats as
    // position floats.
    const std::size_t floatBytes = flat.positions.size() * sizeof(float);
    // glTF requires minimum and maximum on POSITION accessors, hence the bounds here and none for
    // the normals.
    geometry.position = document_.AddAccessor(document_.AddSection(kArrayBuffer),
                                              {flat.positions.data(), vertices, floatBytes, kFloat, "VEC3"},
                                              Bounds(flat.positions, false), Bounds(flat.positions, true));
    geometry.normal = document_.AddAccessor(document_.AddSection(kArrayBuffer),
                                            {flat.normals.data(), vertices, floatBytes, kFloat, "VEC3"});
    if (indexSection_ < 0)
        indexSection_ = document_.AddSection(kElementArrayBuffer);
    // The largest value of an index type is reserved (primitive restart).
    const bool shortIndices = vertices < std::numeric_limits<std::uint16_t>::max();
    // With 65,534 vertices the highest index is 65,533 and 16 bits are used; from 65,535 vertices
    // on, indices take 32 bits.
    for (const FlatGeometry::Part& part : flat.parts) {
        int accessor;
        if (shortIndices) {
            std::vector<std::uint16_t> narrow(part.indices.begin(), part.indices.end());
            accessor = document_.AddAccessor(
                indexSection_, {narrow.data(), narrow.size(), narrow.size() * 2, kUnsignedShort, "SCALAR"});
        } else {
            accessor = document_.AddAccessor(indexSection_, {part.indices.data(), part.indices.size(),
                                                             part.indices.size() * 4, kUnsignedInt, "SCALAR"});
        }
        geometry.parts.emplace_back(part.slot, accessor);
    }
    geometries_.push_back(std::move(geometry));
    return int(geometries_.size()) - 1;
}

std::vector<int> MeshTable::SlotsOf(int geometry) const
{
    std::vector<int> slots;
    for (const auto& [slot, accessor] : geometries_[geometry].parts)
        slots.push_back(slot);
    return slots;
}

int MeshTable::MeshFor(int geometryIndex, const std::vector<int>& materials)
{
    // The order of the materials matters: {3, 5} and {5, 3} paint different parts and give two
    // meshes.
    const auto key = std::make_pair(geometryIndex, materials);
    const auto found = meshes_.find(key);
    if (found != meshes_.end())
        return found->second;
    const Geometry& geometry = geometries_[geometryIndex];
    nlohmann::json primitives = nlohmann::json::array();
    for (std::size_t i = 0; i < geometry.parts.size(); ++i) {
        nlohmann::json primitive = {
            {"attributes", {{"POSITION", geometry.position}, {"NORMAL", geometry.normal}}},
            {"indices", geometry.parts[i].second},
        };
        // Leaving the property out selects glTF's default material.
        if (i < materials.size() && materials[i] >= 0)
            primitive["material"] = materials[i];
        primitives.push_back(std::move(primitive));
    }
    const int mesh = document_.Append("meshes", {{"primitives", std::move(primitives)}});
    meshes_.emplace(key, mesh);
    return mesh;
}

} // namespace edexport
