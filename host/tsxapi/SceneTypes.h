// SceneTypes.h — what the in-memory scene is made of: nodes (polyhedra,
// metaball groups and their primitives) and materials with their shaders.
// Their keys are in the scene's key stores.
#pragma once

#include "Affine.h"
#include "HandleList.h"
#include "HandleTable.h"
#include "TsxHost.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tsxhost::internal {

struct Shader;

struct Param {
    std::string name;
    int type = tsxPARAM_FLOAT;
    // Non-text, non-shader types: the value's size, and its bytes unless
    // `bytesAt` says where they are kept instead. Read and write them
    // through ParamBytes.
    std::vector<std::uint8_t> data;
    std::uint8_t* bytesAt = nullptr; // a material's plain colour parameter: in the material's slot
    std::string text;
    bool hasText = true;
    std::unique_ptr<Shader> nested; // tsxPARAM_SHADER
    tsxPARAMVALUE handle = 0;       // given out on first request, then stable
};

struct Shader {
    std::string name;
    bool plainColor = false; // named "plain color": its colour follows the material's
    std::vector<Param> params;
    tsxSHADERINFO handle = 0;
};

struct Material {
    tsxMATERIAL handle = 0;
    // Colour and the plain colour parameter's place, kept in the handle's
    // slot where a colour change per particle and frame finds them.
    MaterialState* state = nullptr;
    tsxHANDLE owner = 0; // the object whose own material this is; 0 for free-standing ones
    std::string name;
    // tsxSHADER_COLOR .. tsxSHADER_TRANSPARENCY. An empty slot holds the
    // default shader, untouched (Materials' OwnShader makes it the
    // material's own); the default colour shader's colour is in `state`.
    std::array<std::unique_ptr<Shader>, 4> slots;
};

// Polyhedra, groups and primitives. Deleted through their own type, never
// through a Node pointer.
// A turn noted but not yet worked out (NodeState::turn).
struct PendingTurn {
    TVec3f center;
    TVec3f axis;
    float angle;
};

struct Node {
    tsxHANDLE handle = 0;
    Kind kind = Kind::None;
    // Placement, visibility, script flag and first material, kept in the
    // handle's slot where the per-frame calls find them.
    NodeState* state = nullptr;
    bool inScene = false;
    bool extentDirty = true;            // `extent` is to be recomputed
    PendingTurn pendingTurn{};          // next to the state pointer: a turn writes this line only
    std::vector<tsxMATERIAL> materials; // owned; the first is also state->firstMaterial
    Affine base = Identity();           // vertex space to the node's unscaled local frame
    TVec3f extent{};                    // the geometry's own extent through `base`
    Affine turnedOrientation{};         // the rotation after a turn, while kTurnOrientation
    // The matrix of the Euler angles `rotationOf` and the normalised axis of
    // `axisOf`, kept for the next turn: a particle turns about one axis all
    // its life, and one whose rotation stays needs its matrix made once.
    Affine rotationMatrix{};
    TVec3f rotationOf{};
    bool rotationMatrixKept = false;
    TVec3f axisOf{};
    UnitAxis unitAxis{0.0, 0.0, 0.0, true};
    std::string baseName;               // copies are named after it
    std::string name;
};

// One face as the polyhedron took it over: the record, and the corner array
// and its capacity as they were when it was handed over. The host reads the
// corners from here, so a record scribbled on later cannot send it astray.
struct FaceSlot {
    tsxFACE* face = nullptr;
    tsxFACEVX* corners = nullptr;
    int capacity = 0;
};

// Geometry that polyhedra show alike (the primitives of one size): the
// records and arrays they read, which nobody writes. A polyhedron that
// shares one gets arrays of its own before it hands any out or takes new
// ones (PolyGeometry's MakeGeometryOwn).
struct SharedMesh {
    std::uint32_t users = 0;
    std::vector<TVec3f> vertices;
    std::vector<tsxUV> uvs;
    std::vector<tsxFACE> records;
    std::vector<tsxFACEVX> corners;
    std::vector<FaceSlot> faces; // into records and corners
    std::string cacheKey;        // where the scene's cache of shared meshes has it
    std::uint64_t geometryKey = 0; // of a user with the identity base transform, once asked for
};

// A polyhedron's faces: its own, or those of the mesh it shares.
class FaceList {
public:
    std::size_t size() const { return shared_ ? sharedCount_ : own_.size(); }
    bool empty() const { return size() == 0; }
    const FaceSlot& operator[](std::size_t i) const { return data()[i]; }
    const FaceSlot* begin() const { return data(); }
    const FaceSlot* end() const { return data() + size(); }
    void push_back(const FaceSlot& f) { own_.push_back(f); }
    void reserve(std::size_t n) { own_.reserve(n); }
    void clear()
    {
        own_.clear();
        shared_ = nullptr;
        sharedCount_ = 0;
    }
    void Share(const std::vector<FaceSlot>& faces)
    {
        own_.clear();
        shared_ = faces.data();
        sharedCount_ = faces.size();
    }

private:
    const FaceSlot* data() const { return shared_ ? shared_ : own_.data(); }
    std::vector<FaceSlot> own_;
    const FaceSlot* shared_ = nullptr;
    std::size_t sharedCount_ = 0;
};

struct Polyhedron : Node {
    TVec3f* vertices = nullptr;
    int vertexCount = 0;
    tsxUV* uvs = nullptr;
    int uvCount = 0;
    tsxFACE** faceArray = nullptr;
    FaceList faces;
    SharedMesh* shared = nullptr; // the arrays above are its, not host blocks'

    std::unordered_map<const tsxFACE*, int> faceIndex; // built on demand
    bool faceIndexBuilt = false;
    std::vector<int> adjacency;      // per face edge: the neighbouring face or -1
    std::vector<int> adjacencyStart; // first edge of each face in `adjacency`
    std::uint64_t geometryKey = 0;
    bool keyDirty = true;
};

struct MetaballGroup : Node {
    HandleList primitives; // creation order
};

struct MetaballPrimitive : Node {
    tsxMETABALL group = 0;
};

} // namespace tsxhost::internal
