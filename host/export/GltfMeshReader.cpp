/*
 * Walks the node tree from the scene's roots, multiplying transforms on the way down, and appends
 * each triangle primitive it meets to one shared mesh in world space. Accessor data is reached
 * only through a span that has been checked against its view and buffer, and indices are checked
 * against the vertex count before any face uses them. The first error ends the walk, and the mesh
 * can then already hold geometry from earlier primitives, so its contents count only when the
 * result is true.
 */
#include "GltfMeshReader.h"

#include "AxisChange.h"
#include "GltfModelLoad.h"

#include <array>
#include <cmath>
#include <cstring>
#include <set>

namespace edexport {

namespace {

using Matrix = std::array<double, 16>; // column-major, as glTF writes it

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int kTriangles = 4;

// The product applies b first and a second, so a parent's matrix goes on the left. Element (row,
// col) is at col * 4 + row.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
    return r;
}

// A full matrix takes precedence over separate scale, rotation and translation. Otherwise those
// are applied to a point in that order, and a part that is absent counts as identity.
Matrix LocalMatrix(const tinygltf::Node& node)
{
    if (node.matrix.size() == 16) {
        Matrix m;
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    Matrix m = kIdentity;
    if (node.scale.size() == 3) {
        Matrix s = kIdentity;
        s[0] = node.scale[0];
        s[5] = node.scale[1];
        s[10] = node.scale[2];
        m = s;
    }
    if (node.rotation.size() == 4) {
        const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        // Each source line here is one column of the matrix. The quaternion is used as given,
        // without normalising, so it must have unit length for a pure rotation. A quarter turn
        // about z has z = w = 0.7071, which makes the first column (0, 1, 0): x turns into y.
        const Matrix r = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
                          2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
                          2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
                          0,                       0,                       0,                       1};
        // Each new part is multiplied from the left so that it acts after the parts already in m.
        // Swapping the operands would scale along the rotated axes.
        m = Multiply(r, m);
    }
    if (node.translation.size() == 3) {
        Matrix t = kIdentity;
        t[12] = node.translation[0];
        t[13] = node.translation[1];
        t[14] = node.translation[2];
        m = Multiply(t, m);
    }
    return m;
}

// Determinant of the upper left 3x3 part; translation has no influence. A scale of (-1, 1, 1)
// gives -1, while (-1, -1, 1) gives 1 because two mirrorings amount to a rotation.
double Determinant3(const Matrix& m)
{
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Where an accessor's elements are, checked against its view and buffer.
struct ElementSpan {
    // Points into the model's own buffer, so a span is valid only while the model lives and its
    // buffers stay unchanged.
    const unsigned char* first = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
};

// Fills `span` only on success. Every index and size from the file is tested before it is used, in
// the order accessor, view, buffer, byte range, since each step looks up the next one.
bool SpanOf(const tinygltf::Model& model, int index, int type, const std::set<int>& componentTypes,
            ElementSpan& span, std::string& error)
{
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || std::size_t(index) >= model.accessors.size()) {
        error = name + " does not exist";
        return false;
    }
    const tinygltf::Accessor& accessor = model.accessors[index];
    // Normalized integers are refused because the readers take the stored numbers as they are and
    // do no scaling. Passing this test also means that the size lookups below get a known
    // component type.
    if (accessor.type != type || !componentTypes.count(accessor.componentType) || accessor.normalized) {
        error = name + " has an unsupported element type";
        return false;
    }
    // A sparse accessor keeps part of its values elsewhere, and one without a view has no stored
    // bytes to point at.
    if (accessor.sparse.isSparse || accessor.bufferView < 0 ||
        std::size_t(accessor.bufferView) >= model.bufferViews.size()) {
        error = name + " has no plain data";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
    if (view.buffer < 0 || std::size_t(view.buffer) >= model.buffers.size()) {
        error = name + " refers to a missing buffer";
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
    const std::size_t element = std::size_t(tinygltf::GetComponentSizeInBytes(accessor.componentType)) *
                                std::size_t(tinygltf::GetNumComponentsInType(accessor.type));
    // A stride of 0 means tightly packed elements. Interleaved data has a larger one, such as 32
    // for position, normal and texture coordinates together.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    // Compared so that no sum can wrap, whatever numbers the file holds.
    const bool viewFits = view.byteOffset <= data.size() && view.byteLength <= data.size() - view.byteOffset;
    const bool countFits = accessor.count <= data.size() && stride <= data.size();
    // The last element needs only its own bytes, not a full stride. Three VEC3 floats at stride 16
    // need 16 * 2 + 12 = 44 bytes, not 48. An empty accessor needs none, and is split off because
    // count - 1 would wrap.
    const std::size_t needed = accessor.count == 0 ? 0 : stride * (accessor.count - 1) + element;
    if (!viewFits || !countFits || accessor.byteOffset > view.byteLength ||
        needed > view.byteLength - accessor.byteOffset) {
        error = name + " reaches past the end of its data";
        return false;
    }
    span = {data.data() + view.byteOffset + accessor.byteOffset, stride, accessor.count};
    return true;
}

template <class T>
T Read(const unsigned char* at)
{
    T value;
    // Copied rather than read through a cast pointer, because nothing here guarantees that the
    // address is aligned for T.
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Widens indices of any of the three sizes to 32 bits. Without an index accessor the vertices are
// used in stored order: 6 vertices give 0 to 5, two triangles.
bool ReadIndices(const tinygltf::Model& model, const tinygltf::Primitive& primitive, std::size_t vertexCount,
                 std::vector<std::uint32_t>& indices, std::string& error)
{
    indices.clear();
    if (primitive.indices < 0) {
        for (std::size_t i = 0; i < vertexCount; ++i)
            indices.push_back(std::uint32_t(i));
        return true;
    }
    ElementSpan span;
    if (!SpanOf(model, primitive.indices, TINYGLTF_TYPE_SCALAR,
                {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                span, error))
        return false;
    const int componentType = model.accessors[primitive.indices].componentType;
    for (std::size_t i = 0; i < span.count; ++i) {
        const unsigned char* at = span.first + i * span.stride;
        const std::uint32_t index = componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? *at
                                    : componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? Read<std::uint16_t>(at)
                                                                                             : Read<std::uint32_t>(at);
        // AddPrimitive adds these to its base without testing again, so an index past the
        // primitive's own vertices would otherwise point at another primitive's vertices or beyond
        // the mesh.
        if (index >= vertexCount) {
            error = "index " + std::to_string(index) + " of accessor " + std::to_string(primitive.indices) +
                    " is past its " + std::to_string(vertexCount) + " vertices";
            return false;
        }
        indices.push_back(index);
    }
    return true;
}

// KHR_node_visibility hides a node with all of its children. A particle
// recording hides most of its particles; they carry scale 0 too, and would
// come in as geometry collapsed to points.
bool Hidden(const tinygltf::Node& node)
{
    const auto visibility = node.extensions.find("KHR_node_visibility");
    if (visibility == node.extensions.end() || !visibility->second.IsObject())
        return false;
    const tinygltf::Value& visible = visibility->second.Get("visible");
    // Only an explicit false hides the node. A missing "visible" or one that is not a boolean
    // leaves it shown.
    return visible.IsBool() && !visible.Get<bool>();
}

class SceneReader {
public:
    SceneReader(const tinygltf::Model& model, ImportedMesh& mesh) : model_(model), mesh_(mesh) {}

    // Adds the node's mesh and then its children, depth first. `parent` is the world matrix of the
    // node above, or identity for a root.
    bool AddNode(int index, const Matrix& parent, std::string& error)
    {
        if (index < 0 || std::size_t(index) >= model_.nodes.size()) {
            error = "node " + std::to_string(index) + " does not exist";
            return false;
        }
        const tinygltf::Node& node = model_.nodes[index];
        // Returning success here skips the whole subtree, as the children are reached only through
        // this call.
        if (Hidden(node))
            return true;
        // A node may appear only once on a path from the root.
        if (!onPath_.insert(index).second) {
            error = "node " + std::to_string(index) + " is its own ancestor";
            return false;
        }
        const Matrix world = Multiply(parent, LocalMatrix(node));
        bool ok = node.mesh < 0 || AddMesh(node.mesh, world, error);
        for (std::size_t c = 0; ok && c < node.children.size(); ++c)
            ok = AddNode(node.children[c], world, error);
        // Taken off on the way out, also after an error, so the set holds just the current path. A
        // node reached through two different parents is therefore added twice, while A, B, A along
        // one path is refused.
        onPath_.erase(index);
        return ok;
    }

    // Also called directly when the file has no scene. A negative mode is taken as triangles,
    // which is glTF's default when a primitive names none.
    bool AddMesh(int index, const Matrix& world, std::string& error)
    {
        if (std::size_t(index) >= model_.meshes.size()) {
            error = "mesh " + std::to_string(index) + " does not exist";
            return false;
        }
        for (const tinygltf::Primitive& primitive : model_.meshes[index].primitives)
            if ((primitive.mode == kTriangles || primitive.mode < 0) && !AddPrimitive(primitive, world, error))
                return false;
        return true;
    }

private:
    // Spans and indices are all checked before the first vertex is appended; only the finite test
    // runs while appending. Vertices are not shared between primitives or between instances of a
    // mesh: each call appends its own copy.
    bool AddPrimitive(const tinygltf::Primitive& primitive, const Matrix& world, std::string& error)
    {
        const auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end())
            return true; // nothing to place
        ElementSpan positions;
        if (!SpanOf(model_, position->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, positions, error))
            return false;
        ElementSpan uvs;
        const auto uv = primitive.attributes.find("TEXCOORD_0");
        // Texture coordinates are kept only with one per vertex, because the same index picks both
        // the position and the coordinate.
        const bool hasUvs = uv != primitive.attributes.end() &&
                            SpanOf(model_, uv->second, TINYGLTF_TYPE_VEC2, {TINYGLTF_COMPONENT_TYPE_FLOAT}, uvs,
                                   error) &&
                            uvs.count == positions.count;
        error.clear(); // texture coordinates of another kind are simply left out
        std::vector<std::uint32_t> indices;
        if (!ReadIndices(model_, primitive, positions.count, indices, error))
            return false;
        if (indices.size() % 3 != 0) {
            error = "a triangle list has " + std::to_string(indices.size()) + " indices";
            return false;
        }
        // Taken before appending, since the file's indices count from 0 in each primitive. The two
        // bases differ once a primitive came without texture coordinates: with 100 vertices and 60
        // coordinates present, index 2 becomes vertex 102 and coordinate 62.
        const int base = int(mesh_.vertices.size());
        const int uvBase = int(mesh_.uvs.size());
        for (std::size_t i = 0; i < positions.count; ++i) {
            const unsigned char* at = positions.first + i * positions.stride;
            const float x = Read<float>(at), y = Read<float>(at + 4), z = Read<float>(at + 8);
            const double wx = world[0] * x + world[4] * y + world[8] * z + world[12];
            const double wy = world[1] * x + world[5] * y + world[9] * z + world[13];
            const double wz = world[2] * x + world[6] * y + world[10] * z + world[14];
            // Tested after the transform, which covers NaN or infinity from the vertex and from
            // the matrices alike.
            if (!std::isfinite(wx) || !std::isfinite(wy) || !std::isfinite(wz)) {
                error = "a vertex position is not a finite number";
                return false;
            }
            // The axis change comes last, after the node transforms, because those are expressed
            // in glTF's frame.
            mesh_.vertices.push_back(FromGltfPoint(float(wx), float(wy), float(wz)));
            if (hasUvs) {
                const unsigned char* t = uvs.first + i * uvs.stride;
                mesh_.uvs.push_back({Read<float>(t), Read<float>(t + 4)});
            }
        }
        // A mirroring transform turns the triangles inside out; reversing
        // their corners keeps them facing outwards.
        const bool mirrored = Determinant3(world) < 0;
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            std::vector<ImportedMesh::Corner> face;
            for (int c = 0; c < 3; ++c) {
                // Mirrored corners are taken in the order 2, 1, 0, so indices 7, 8, 9 become 9, 8,
                // 7. Position and texture coordinate use the same index and stay together.
                const std::uint32_t index = indices[i + (mirrored ? 2 - c : c)];
                face.push_back({base + int(index), hasUvs ? uvBase + int(index) : mesh_.DefaultUv()});
            }
            mesh_.faces.push_back(std::move(face));
        }
        return true;
    }

    const tinygltf::Model& model_;
    ImportedMesh& mesh_;
    std::set<int> onPath_;
};

} // namespace

bool ReadGltfMesh(const std::string& path, ImportedMesh& mesh, std::string& error)
{
    tinygltf::Model model;
    if (!LoadGltfModel(path, model, error))
        return false;
    SceneReader reader(model, mesh);
    // The file's default scene, else its first, else -1 for none. A default that names a scene the
    // file lacks is an error, even when the file has no scenes at all.
    const int scene = model.defaultScene >= 0 ? model.defaultScene : (model.scenes.empty() ? -1 : 0);
    if (scene >= int(model.scenes.size())) {
        error = "scene " + std::to_string(scene) + " does not exist";
        return false;
    }
    if (scene < 0) {
        // With no scene there are no nodes to follow, so each mesh is added once, untransformed
        // apart from the axis change.
        for (std::size_t m = 0; m < model.meshes.size(); ++m)
            if (!reader.AddMesh(int(m), kIdentity, error))
                return false;
        return true;
    }
    for (int node : model.scenes[scene].nodes)
        if (!reader.AddNode(node, kIdentity, error))
            return false;
    return true;
}

} // namespace edexport
