// SceneTypes.h — what the in-memory scene is made of: nodes (polyhedra,
// metaball groups and their primitives) and materials with their shaders.
// Their keys are in the scene's key stores.
#pragma once

#include "Affine.h"
#include "HandleList.h"
#include "HandleTable.h"
#include "ObjectPool.h"
#include "TsxHost.h"

#include <array>
#include <bit>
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

// "Cube.12": a base name and a number, put together when asked for, unless
// the object was given a name of its own.
struct ObjectName {
    std::uint64_t number = 0;
    bool given = false;
    std::string givenName;
};

struct Material : Pooled {
    tsxMATERIAL handle = 0;
    // Colour and the plain colour parameter's place, kept in the handle's
    // slot where a colour change per particle and frame finds them.
    MaterialState* state = nullptr;
    tsxHANDLE owner = 0; // the object whose own material this is; 0 for free-standing ones
    ObjectName name;     // numbered after "Material"
    // tsxSHADER_COLOR .. tsxSHADER_TRANSPARENCY. An empty slot holds the
    // default shader, untouched (Materials' OwnShader makes it the
    // material's own); the default colour shader's colour is in `state`.
    std::array<std::unique_ptr<Shader>, 4> slots;
};

// An object's own materials: nearly always one, kept in place; more go to
// the heap.
class MaterialList {
public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    tsxMATERIAL operator[](std::size_t i) const { return i == 0 ? first_ : rest_[i - 1]; }
    tsxMATERIAL front() const { return first_; }
    void push_back(tsxMATERIAL m)
    {
        if (count_ == 0)
            first_ = m;
        else
            rest_.push_back(m);
        ++count_;
    }
    void clear()
    {
        first_ = 0;
        rest_.clear();
        count_ = 0;
    }
    std::vector<tsxMATERIAL> ToVector() const
    {
        std::vector<tsxMATERIAL> out;
        out.reserve(count_);
        for (std::size_t i = 0; i < count_; ++i)
            out.push_back((*this)[i]);
        return out;
    }

private:
    tsxMATERIAL first_ = 0;
    std::size_t count_ = 0;
    std::vector<tsxMATERIAL> rest_;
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
    bool extentDirty = true; // `extent` is to be recomputed
    // A turn and what it works out to, side by side in the object's first
    // lines, which the per-frame turn and key are all that read.
    PendingTurn pendingTurn{};
    Affine turnedOrientation{}; // the rotation after a turn, while kTurnOrientation
    MaterialList materials;     // owned; the first is also state->firstMaterial
    Affine base = Identity();   // vertex space to the node's unscaled local frame
    TVec3f extent{};            // the geometry's own extent through `base`
    // The matrix of the Euler angles `rotationOf` and the normalised axis of
    // `axisOf`, kept for the next turn: a particle turns about one axis all
    // its life, and one whose rotation stays needs its matrix made once.
    Affine rotationMatrix{};
    TVec3f rotationOf{};
    bool rotationMatrixKept = false;
    TVec3f axisOf{};
    UnitAxis unitAxis{0.0, 0.0, 0.0, true};
    std::string baseName; // copies are named after it
    ObjectName name;
};

// One face as the polyhedron took it over: the record, and the corner array
// and its capacity as they were when it was handed over. The host reads the
// corners from here, so a record scribbled on later cannot send it astray.
struct FaceSlot {
    tsxFACE* face = nullptr;
    tsxFACEVX* corners = nullptr;
    int capacity = 0;
};

// What tells one primitive from another: its shape and its arguments, the
// sizes bit for bit.
struct PrimitiveKey {
    char shape;
    int segments, segments2;
    float x, y, z;
    bool operator==(const PrimitiveKey& o) const
    {
        return shape == o.shape && segments == o.segments && segments2 == o.segments2 && Bits(x) == Bits(o.x) &&
               Bits(y) == Bits(o.y) && Bits(z) == Bits(o.z);
    }
    static std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
};
struct PrimitiveKeyHash {
    std::size_t operator()(const PrimitiveKey& k) const
    {
        std::uint64_t h = std::uint64_t(k.shape) * 0x9E3779B97F4A7C15ull;
        for (std::uint64_t v : {std::uint64_t(std::uint32_t(k.segments)), std::uint64_t(std::uint32_t(k.segments2)),
                                std::uint64_t(PrimitiveKey::Bits(k.x)), std::uint64_t(PrimitiveKey::Bits(k.y)),
                                std::uint64_t(PrimitiveKey::Bits(k.z))})
            h = (h ^ v) * 0x100000001B3ull;
        return std::size_t(h ^ (h >> 29));
    }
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
    std::vector<FaceSlot> faces;   // into records and corners
    PrimitiveKey cacheKey{};       // where the scene's cache of shared meshes has it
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

struct Polyhedron : Node, Pooled {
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

struct MetaballGroup : Node, Pooled {
    HandleList primitives; // creation order
};

struct MetaballPrimitive : Node, Pooled {
    tsxMETABALL group = 0;
};

} // namespace tsxhost::internal
