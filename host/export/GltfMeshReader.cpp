/*
 * Flattens the triangle meshes of a loaded glTF model into one host mesh, with node transforms
 * applied and base colours turned into looks. Instances first lists which mesh goes where, using
 * SceneWalk for the node trees. SceneReader then works in two passes: SizeOf checks and counts
 * each placed mesh, and once the total is known to fit the free memory, AddMesh appends the
 * vertices, corners and faces. The order matters, because AddMesh leans on checks made in the
 * first pass. Element access goes through SpanOf, which proves the byte range before anything is
 * read. Errors travel up as false with a message.
 */
#include "GltfMeshReader.h"

#include "AxisChange.h"
#include "ColourSpace.h"
#include "GltfModelLoad.h"
#include "MemoryBudget.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>

namespace edexport {

namespace {

using Matrix = std::array<double, 16>; // column-major, as glTF writes it

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int kTriangles = 4;

// The product a * b applies b first and a second. Element (row, col) sits at col * 4 + row, so
// swapping the arguments or the index order changes the transform without any visible error.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
    return r;
}

Matrix LocalMatrix(const tinygltf::Node& node)
{
    // A full matrix takes precedence; translation, rotation and scale are then not looked at.
    if (node.matrix.size() == 16) {
        Matrix m;
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    // Built as translation * rotation * scale, the order glTF prescribes, so scale acts first.
    // With scale 2 and translation (5, 0, 0), x = 1 lands at 2 * 1 + 5 = 7; the other way round it
    // would be 12. Absent parts count as identity.
    Matrix m = kIdentity;
    if (node.scale.size() == 3) {
        Matrix s = kIdentity;
        s[0] = node.scale[0];
        s[5] = node.scale[1];
        s[10] = node.scale[2];
        m = s;
    }
    if (node.rotation.size() == 4) {
        // glTF stores a quaternion as x, y, z, w, and the formula expects unit length. With z = w
        // = 0.7071 the first column becomes (0, 1, 0): a quarter turn about z that takes x to y.
        const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        const Matrix r = {1 - 2 * (y * y + z * z),
                          2 * (x * y + z * w),
                          2 * (x * z - y * w),
                          0,
                          2 * (x * y - z * w),
                          1 - 2 * (x * x + z * z),
                          2 * (y * z + x * w),
                          0,
                          2 * (x * z + y * w),
                          2 * (y * z - x * w),
                          1 - 2 * (x * x + y * y),
                          0,
                          0,
                          0,
                          0,
                          1};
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

double Determinant3(const Matrix& m)
{
    // Of the upper-left 3x3 part; translation does not matter to it. The sign tells whether the
    // transform mirrors: scale (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1, a plain half turn.
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Where an accessor's elements are, checked against its view and buffer.
struct ElementSpan {
    // Points into the model's own buffer: the span is valid while the model lives and its buffers
    // are not changed.
    const unsigned char* first = nullptr;
    // Bytes from the start of one element to the start of the next, which is more than the
    // element's size in interleaved data.
    std::size_t stride = 0;
    std::size_t count = 0;
};

bool SpanOf(const tinygltf::Model& model, int index, int type, const std::set<int>& componentTypes, ElementSpan& span,
            std::string& error)
{
    // The checks go from accessor to view to buffer, each proving the index the next one uses. The
    // span is set on success alone; on failure the error names the accessor.
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || std::size_t(index) >= model.accessors.size()) {
        error = name + " does not exist";
        return false;
    }
    const tinygltf::Accessor& accessor = model.accessors[index];
    // Normalised integers are turned away as well, because the readers take the stored values as
    // they are and do no scaling.
    if (accessor.type != type || !componentTypes.count(accessor.componentType) || accessor.normalized) {
        error = name + " has an unsupported element type";
        return false;
    }
    // glTF allows an accessor without a view, or with sparse replacements on top; neither form can
    // be read as one evenly spaced run of bytes.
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
    // A byteStride of 0 means tightly packed: 12 bytes from one float VEC3 to the next.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    // Compared so that no sum can wrap, whatever numbers the file holds.
    const bool viewFits = view.byteOffset <= data.size() && view.byteLength <= data.size() - view.byteOffset;
    const bool countFits = accessor.count <= data.size() && stride <= data.size();
    // The last element needs its own bytes, not a whole stride: 10 float VEC3s at stride 32 need
    // 32 * 9 + 12 = 300 bytes, not 320. A count of 0 is set apart because count - 1 would wrap.
    const std::size_t needed = accessor.count == 0 ? 0 : stride * (accessor.count - 1) + element;
    // The offset is compared with the view's length before it is subtracted from it, otherwise the
    // unsigned difference could wrap to a huge value and let the range pass.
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
    // Copied rather than read through a cast pointer, since the address need not be aligned for T.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool ReadIndices(const tinygltf::Model& model, const tinygltf::Primitive& primitive, std::size_t vertexCount,
                 std::vector<std::uint32_t>& indices, std::string& error)
{
    indices.clear();
    // A primitive without indices uses its vertices in stored order, so numbering them 0, 1, 2 and
    // on lets the caller treat both forms alike.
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
        // With 4 vertices, 0 to 3 pass and 4 fails. AddPrimitive later reads nothing but adds its
        // base to these values, so an index let through here would point into the next primitive's
        // vertices or past the end.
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
    // A missing or malformed extension leaves the node visible, as does a "visible" that is not a
    // boolean.
    const auto visibility = node.extensions.find("KHR_node_visibility");
    if (visibility == node.extensions.end() || !visibility->second.IsObject())
        return false;
    const tinygltf::Value& visible = visibility->second.Get("visible");
    return visible.IsBool() && !visible.Get<bool>();
}

// A mesh where a node puts it.
struct Instance {
    int mesh;
    Matrix world;
};

// The meshes of a scene's visible nodes with their world transforms, the
// trees walked with a stack of their own however deep they go. Each node
// is reached once at most: the nodes form trees, a node has one parent at
// the most, so a node met again is either its own ancestor (a cycle) or the
// child of two nodes, and either is refused.
class SceneWalk {
public:
    // One state per node, kept between AddTree calls, so a node shared by two trees is noticed as
    // well as one met twice within a tree.
    explicit SceneWalk(const tinygltf::Model& model) : model_(model), state_(model.nodes.size(), Unseen) {}

    bool AddTree(int root, std::vector<Instance>& instances, std::string& error)
    {
        if (!Enter(root, kIdentity, instances, error))
            return false;
        // Each round either enters the next child of the deepest open node or, when none is left,
        // closes that node. The path therefore holds the ancestors of the node being entered,
        // which is what tells a cycle from a second parent.
        while (!path_.empty()) {
            Step& step = path_.back();
            const std::vector<int>& children = model_.nodes[std::size_t(step.node)].children;
            if (step.next == children.size()) {
                state_[std::size_t(step.node)] = Done;
                path_.pop_back();
                continue;
            }
            // Advanced before the child is entered: Enter may grow path_ and move its steps, after
            // which the reference step must not be used.
            const int child = children[step.next++];
            if (!Enter(child, step.world, instances, error))
                return false;
        }
        return true;
    }

private:
    // OnPath marks a node whose children are still being walked, Done one whose subtree is
    // finished. Meeting the first again is a cycle, meeting the second a node with two parents.
    enum State : unsigned char { Unseen, OnPath, Done };
    struct Step {
        int node;
        Matrix world;
        std::size_t next; // the next child to enter
    };

    bool Enter(int index, const Matrix& parent, std::vector<Instance>& instances, std::string& error)
    {
        if (index < 0 || std::size_t(index) >= model_.nodes.size()) {
            error = "node " + std::to_string(index) + " does not exist";
            return false;
        }
        const tinygltf::Node& node = model_.nodes[std::size_t(index)];
        // Returns before the node is marked or pushed, so its children are not entered and nothing
        // below it is placed. It also comes before the state check: a hidden node listed twice is
        // skipped each time, not refused.
        if (Hidden(node))
            return true;
        if (state_[std::size_t(index)] != Unseen) {
            error = "node " + std::to_string(index) +
                    (state_[std::size_t(index)] == OnPath ? " is its own ancestor"
                                                          : " is reached twice (a node has one parent at the most)");
            return false;
        }
        state_[std::size_t(index)] = OnPath;
        // Computed before the push below: parent refers to the world matrix of the last step in
        // path_, and growing the vector may move it.
        const Matrix world = Multiply(parent, LocalMatrix(node));
        // A node without a mesh still goes on the path, since its transform applies to its
        // children.
        if (node.mesh >= 0)
            instances.push_back({node.mesh, world});
        path_.push_back({index, world, 0});
        return true;
    }

    const tinygltf::Model& model_;
    std::vector<State> state_;
    std::vector<Step> path_;
};

// What a mesh adds where it is placed, found before anything is built.
struct MeshSize {
    std::uint64_t vertices = 0;
    std::uint64_t corners = 0;
};

class SceneReader {
public:
    SceneReader(const tinygltf::Model& model, ImportedMesh& mesh) : model_(model), mesh_(mesh) {}

    // Every triangle primitive of the mesh checked, and what it adds.
    bool SizeOf(int index, MeshSize& size, std::string& error)
    {
        if (index < 0 || std::size_t(index) >= model_.meshes.size()) {
            error = "mesh " + std::to_string(index) + " does not exist";
            return false;
        }
        for (const tinygltf::Primitive& primitive : model_.meshes[std::size_t(index)].primitives) {
            ElementSpan positions, indices;
            // PrimitiveSpans has three outcomes: false means there are no positions and the
            // primitive is skipped, true with an empty error means usable spans, and true with a
            // message means bad data, caught just below.
            if (!Triangles(primitive) || !PrimitiveSpans(primitive, positions, indices, error))
                continue; // nothing to place
            if (!error.empty())
                return false;
            const std::uint64_t corners = primitive.indices < 0 ? positions.count : indices.count;
            // AddPrimitive takes the indices three at a time and would read past the end of a list
            // of, say, 7.
            if (corners % 3 != 0) {
                error = "a triangle list has " + std::to_string(corners) + " indices";
                return false;
            }
            size.vertices += positions.count;
            size.corners += corners;
        }
        return true;
    }

    bool AddMesh(int index, const Matrix& world, std::string& error)
    {
        // The index is not checked here: SizeOf has to have accepted this mesh first.
        for (const tinygltf::Primitive& primitive : model_.meshes[std::size_t(index)].primitives)
            if (Triangles(primitive) && !AddPrimitive(primitive, world, error))
                return false;
        return true;
    }

private:
    static bool Triangles(const tinygltf::Primitive& primitive)
    {
        // A negative mode counts as not given, for which glTF's default is triangles. Strips,
        // fans, lines and points are passed over without an error.
        return primitive.mode == kTriangles || primitive.mode < 0;
    }

    // False without an error for a primitive with nothing to place.
    bool PrimitiveSpans(const tinygltf::Primitive& primitive, ElementSpan& positions, ElementSpan& indices,
                        std::string& error) const
    {
        // Cleared so that a message found after the call can come from this primitive alone.
        error.clear();
        const auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end())
            return false;
        if (!SpanOf(model_, position->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, positions, error))
            return true;
        if (primitive.indices >= 0)
            SpanOf(model_, primitive.indices, TINYGLTF_TYPE_SCALAR,
                   {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                   indices, error);
        return true;
    }

    // The look of a primitive's faces: its material's base colour, from
    // linear to the host's display colour bytes; one look per distinct
    // colour. Without a material the faces keep the host's default.
    int LookOf(const tinygltf::Primitive& primitive)
    {
        // A material number outside the list gives the default look too; it does not fail the
        // import.
        if (primitive.material < 0 || std::size_t(primitive.material) >= model_.materials.size())
            return ImportedMesh::kDefaultLook;
        const std::vector<double>& factor =
            model_.materials[std::size_t(primitive.material)].pbrMetallicRoughness.baseColorFactor;
        if (factor.size() != 4)
            return ImportedMesh::kDefaultLook;
        // Alpha is coverage, not light, so it is scaled to a byte without the sRGB curve.
        const TColorRGBA colour{LinearToSrgb(factor[0]), LinearToSrgb(factor[1]), LinearToSrgb(factor[2]),
                                UnitToByte(factor[3])};
        // Compared after the conversion to bytes, so two materials whose factors round to the same
        // four bytes share one look. The list is shared by the whole import, not kept per mesh.
        for (std::size_t look = 0; look < mesh_.looks.size(); ++look) {
            const TColorRGBA& known = mesh_.looks[look];
            if (known.red == colour.red && known.green == colour.green && known.blue == colour.blue &&
                known.alpha == colour.alpha)
                return int(look);
        }
        mesh_.looks.push_back(colour);
        return int(mesh_.looks.size()) - 1;
    }

    bool AddPrimitive(const tinygltf::Primitive& primitive, const Matrix& world, std::string& error)
    {
        ElementSpan positions, indexSpan;
        if (!PrimitiveSpans(primitive, positions, indexSpan, error))
            return true;
        if (!error.empty())
            return false;
        ElementSpan uvs;
        const auto uv = primitive.attributes.find("TEXCOORD_0");
        std::string ignored; // texture coordinates of another kind are simply left out
        // The counts must agree because a corner uses one index for both its position and its
        // texture coordinate; a shorter list would be read out of range.
        const bool hasUvs =
            uv != primitive.attributes.end() &&
            SpanOf(model_, uv->second, TINYGLTF_TYPE_VEC2, {TINYGLTF_COMPONENT_TYPE_FLOAT}, uvs, ignored) &&
            uvs.count == positions.count;
        std::vector<std::uint32_t> indices;
        if (!ReadIndices(model_, primitive, positions.count, indices, error))
            return false;
        // Both bases are taken before this primitive appends anything. With 8 vertices already
        // present, index 2 of this primitive becomes vertex 10.
        const int base = int(mesh_.vertices.size());
        const int uvBase = int(mesh_.uvs.size());
        for (std::size_t i = 0; i < positions.count; ++i) {
            const unsigned char* at = positions.first + i * positions.stride;
            const float x = Read<float>(at), y = Read<float>(at + 4), z = Read<float>(at + 8);
            // Column-major: elements 0, 4 and 8 form the first row and 12 to 14 hold the
            // translation. The sums are done in double so that large intermediate values do not
            // overflow a float.
            const double wx = world[0] * x + world[4] * y + world[8] * z + world[12];
            const double wy = world[1] * x + world[5] * y + world[9] * z + world[13];
            const double wz = world[2] * x + world[6] * y + world[10] * z + world[14];
            // Checked before the casts to float below: finite file values can still grow past
            // FLT_MAX through the transform, and converting such a double to float is undefined.
            if (!std::isfinite(wx) || !std::isfinite(wy) || !std::isfinite(wz) || std::fabs(wx) > FLT_MAX ||
                std::fabs(wy) > FLT_MAX || std::fabs(wz) > FLT_MAX) {
                error = "a vertex position is not a finite number";
                return false;
            }
            mesh_.vertices.push_back(FromGltfPoint(float(wx), float(wy), float(wz)));
            if (hasUvs) {
                const unsigned char* t = uvs.first + i * uvs.stride;
                const float u = Read<float>(t), v = Read<float>(t + 4);
                // A bad texture coordinate becomes 0 instead of failing the import, and an entry
                // is still added, which keeps the list in step with the vertices.
                mesh_.uvs.push_back({std::isfinite(u) ? u : 0.0f, std::isfinite(v) ? v : 0.0f});
            }
        }
        // A mirroring transform turns the triangles inside out; reversing
        // their corners keeps them facing outwards.
        const bool mirrored = Determinant3(world) < 0;
        const int look = LookOf(primitive);
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            for (int c = 0; c < 3; ++c) {
                // Mirrored triangles take their corners in the order 2, 1, 0: (4, 5, 6) is stored
                // as (6, 5, 4).
                const std::uint32_t index = indices[i + std::size_t(mirrored ? 2 - c : c)];
                mesh_.corners.push_back({base + int(index), hasUvs ? uvBase + int(index) : mesh_.DefaultUv()});
            }
            // Called after the three corners are in, once per triangle.
            mesh_.EndFace(look);
        }
        return true;
    }

    const tinygltf::Model& model_;
    ImportedMesh& mesh_;
};

// The meshes to place: those of the default scene's nodes (or of the first
// scene), or every mesh once when the file has no scene.
bool Instances(const tinygltf::Model& model, std::vector<Instance>& instances, std::string& error)
{
    // An explicit default scene wins, then scene 0; -1 stands for a file without scenes. A default
    // scene number past the list is an error and does not fall back to scene 0.
    const int scene = model.defaultScene >= 0 ? model.defaultScene : (model.scenes.empty() ? -1 : 0);
    if (scene >= int(model.scenes.size())) {
        error = "scene " + std::to_string(scene) + " does not exist";
        return false;
    }
    if (scene < 0) {
        for (std::size_t m = 0; m < model.meshes.size(); ++m)
            instances.push_back({int(m), kIdentity});
        return true;
    }
    // One walk serves all roots of the scene: with a new one per root, a node under two roots
    // would be placed twice instead of refused.
    SceneWalk walk(model);
    for (int node : model.scenes[std::size_t(scene)].nodes)
        if (!walk.AddTree(node, instances, error))
            return false;
    return true;
}

} // namespace

bool ReadGltfModelMesh(const tinygltf::Model& model, std::uint64_t freeBytes, ImportedMesh& mesh, std::string& error)
{
    std::vector<Instance> instances;
    if (!Instances(model, instances, error))
        return false;
    // Counted before anything is built: a small file may place a large mesh
    // many times over.
    SceneReader reader(model, mesh);
    std::vector<MeshSize> sizes(model.meshes.size());
    // A mesh is checked on its first placement but counted on each one. With 24 vertices and 36
    // corners, placed 1000 times, it adds 24000 vertices and 12000 triangles to the total.
    std::vector<bool> sized(model.meshes.size(), false);
    MeshSize total;
    for (const Instance& instance : instances) {
        // Has to come before sizes and sized are indexed; a node may name any mesh number.
        if (instance.mesh < 0 || std::size_t(instance.mesh) >= model.meshes.size()) {
            error = "mesh " + std::to_string(instance.mesh) + " does not exist";
            return false;
        }
        const std::size_t m = std::size_t(instance.mesh);
        if (!sized[m] && !reader.SizeOf(instance.mesh, sizes[m], error))
            return false;
        sized[m] = true;
        total.vertices += sizes[m].vertices;
        total.corners += sizes[m].corners;
    }
    const std::uint64_t faces = total.corners / 3;
    const std::uint64_t need = ImportedMesh::BytesFor(faces, total.corners, total.vertices);
    // Corners store vertex numbers as int, so the vertex count has its own limit, however much
    // memory is free.
    if (total.vertices > std::uint64_t(INT32_MAX) || need > freeBytes) {
        error = "it places " + CountText(faces) + " triangles; reading them needs about " + ByteSizeText(need) + ", " +
                ByteSizeText(freeBytes) + " are free";
        return false;
    }
    mesh.vertices.reserve(total.vertices);
    mesh.corners.reserve(total.corners);
    mesh.faceEnds.reserve(faces);
    mesh.faceLooks.reserve(faces);
    // Can still fail, since index values and transformed positions are first looked at here; mesh
    // then holds the part built so far, and the caller must not use it as a result.
    for (const Instance& instance : instances)
        if (!reader.AddMesh(instance.mesh, instance.world, error))
            return false;
    return true;
}

} // namespace edexport
