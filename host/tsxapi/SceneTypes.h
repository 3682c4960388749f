// SceneTypes.h — what the in-memory scene is made of: nodes (polyhedra,
// metaball groups and their primitives), materials with their shaders, and
// the animation keys of both.
#pragma once

#include "Affine.h"
#include "HandleList.h"
#include "KeyStore.h"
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
    std::vector<std::uint8_t> data; // non-text, non-shader types: exactly the value's bytes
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
    // What a colour change per particle and frame touches comes first.
    tsxMATERIAL handle = 0;
    TColorRGBA color{};
    std::uint8_t* plainColor = nullptr; // the colour parameter of a "plain color" colour shader
    KeyCursor keys;              // kind 25
    tsxHANDLE owner = 0; // the object whose own material this is; 0 for free-standing ones
    std::string name;
    std::array<std::unique_ptr<Shader>, 4> slots; // tsxSHADER_COLOR .. tsxSHADER_TRANSPARENCY
};

// Polyhedra, groups and primitives. Deleted through their own type, never
// through a Node pointer.
struct alignas(64) Node {
    // What a particle's frame touches shares the first cache line.
    tsxHANDLE handle = 0;
    Kind kind = Kind::None;
    TVec3f location{};
    TVec3f rotation{};
    // The extent asked for with tsxGNodeSetSize. Until then the size is the
    // geometry's own extent, whatever the geometry becomes.
    TVec3f size{};
    bool sized = false;
    bool visible = true;
    bool hasScript = false;  // keys go into the node's script
    bool extentDirty = true; // `extent` is to be recomputed
    KeyCursor placementKeys; // kind 3

    KeyCursor visibilityKeys; // kind 24
    bool inScene = false;
    std::vector<tsxMATERIAL> materials; // owned
    Affine base = Identity();           // vertex space to the node's unscaled local frame
    TVec3f extent{};                    // the geometry's own extent through `base`
    std::string baseName;               // copies are named after it
    std::string name;
};
static_assert(offsetof(Node, placementKeys) + sizeof(KeyCursor) <= 64, "a particle's per-frame state in one line");

// One face as the polyhedron took it over: the record, and the corner array
// and its capacity as they were when it was handed over. The host reads the
// corners from here, so a record scribbled on later cannot send it astray.
struct FaceSlot {
    tsxFACE* face = nullptr;
    tsxFACEVX* corners = nullptr;
    int capacity = 0;
};

struct Polyhedron : Node {
    TVec3f* vertices = nullptr;
    int vertexCount = 0;
    tsxUV* uvs = nullptr;
    int uvCount = 0;
    tsxFACE** faceArray = nullptr;
    std::vector<FaceSlot> faces;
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
