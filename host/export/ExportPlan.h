// ExportPlan — the whole file laid out before a byte of it is written.
//
// Planning reads the scene and every key once and decides everything the
// JSON says: nodes, meshes, materials, accessors with their counts, the
// animation's channels. What is small stays in the plan with its bytes
// (geometry, key times as runs of frames, the few step values of scales,
// visibility and colours); the bulk (translations and rotations, twenty
// bytes per placement key) is only counted, and read from the host's keys
// again when the binary chunk is streamed out. So the plan's size follows
// the number of nodes, not the number of keys, and the file's size is
// known exactly before anything is written.
#pragma once

#include "AxisChange.h"
#include "TsxApi43.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace edexport {

enum class AccessorKind : std::uint8_t {
    Positions, // VEC3 float, with bounds
    Normals,   // VEC3 float
    Indices16, // SCALAR unsigned short
    Indices32, // SCALAR unsigned int
    Times,     // SCALAR float seconds, with bounds
    Vec3,      // VEC3 float: translations, scales
    Colours,   // VEC4 float: base colours
    Turns,     // VEC4 normalised short: rotations
    Flags,     // SCALAR unsigned byte: visibility
};
std::size_t ElementBytes(AccessorKind kind);

// Where an accessor's bytes come from when the file is written.
enum class Source : std::uint8_t {
    Held,     // bytes kept in the plan
    FrameSet, // times made from a set of frames
    Keys,     // a node's placement keys, read again
    Surface,  // a metaball group's surface at one frame, polygonised again
};

struct AccessorPlan {
    AccessorKind kind = AccessorKind::Vec3;
    Source source = Source::Held;
    int view = -1;
    std::uint64_t count = 0;
    std::uint64_t offset = 0; // within its view (LayOut)
    std::uint32_t data = 0;   // Held: index into `held`; FrameSet: into `frameSets`; Surface: into `surfaces`
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
};

enum class ViewKind : std::uint8_t { Vertices, Indices, Animation };

struct ViewPlan {
    ViewKind kind = ViewKind::Animation;
    std::uint64_t offset = 0, length = 0; // LayOut
    std::vector<int> accessors;           // in buffer order
};

// Frames as runs of consecutive frames: (first, count) each. A recording
// keys a particle at every frame of its life, so a life is one run.
using FrameRuns = std::vector<std::pair<int, int>>;

struct NodePlan {
    tsxHANDLE object = 0; // 0: a colour band's child node
    int mesh = -1;
    Float3 translation{0, 0, 0};
    Float4 rotation{0, 0, 0, 1};
    Float3 scale{1, 1, 1};
    bool visible = true;
    bool visibilityExtension = false;
    // Accessors of the node's channels; -1 where the value never changes.
    int placementTimes = -1, translationValues = -1, rotationValues = -1;
    int scaleTimes = -1, scaleValues = -1;
    int visibilityTimes = -1, visibilityValues = -1;
    std::uint32_t placementKeys = 0; // the keys the translations and rotations come from
    int firstChild = -1, childCount = 0;
    int surfaceFrame = -1; // a metaball group's child: the one frame it shows (`object` is the group)
};

// One frame of a metaball group's surface: its positions, normals and
// indices are made again from the group's keys when the file is written.
struct SurfacePlan {
    tsxHANDLE group = 0;
    int frame = 0;
    std::uint64_t vertices = 0, triangles = 0;
};

struct MaterialPlan {
    Float4 colour{1, 1, 1, 1};
    bool blend = false;
    int times = -1, colours = -1; // base colour animation, -1: none
};

struct GeometryPlan {
    int positions = -1, normals = -1;
    std::vector<std::pair<int, int>> parts; // material slot, index accessor
};

struct MeshPlan {
    int geometry = -1;
    std::vector<int> materials; // per part of the geometry; -1: the default material
};

struct ExportPlan {
    float framesPerSecond = 30;
    bool animated = false;
    int firstFrame = 0, lastFrame = 0; // of every key written; 0, 0 without keys
    std::vector<ViewPlan> views;
    std::vector<AccessorPlan> accessors;
    std::vector<std::vector<std::uint8_t>> held;
    std::vector<FrameRuns> frameSets;
    std::vector<SurfacePlan> surfaces; // in the order their views are written
    std::vector<GeometryPlan> geometries;
    std::vector<MeshPlan> meshes;
    std::vector<MaterialPlan> materials;
    std::vector<NodePlan> nodes; // the scene's objects first, then band children
    int topNodes = 0;            // nodes that stand for objects
    bool usesPointer = false, usesVisibility = false;
    std::uint64_t placementKeys = 0;                         // read again while the binary chunk is written
    std::uint64_t surfaceVertices = 0, surfaceTriangles = 0; // of all surfaces
    std::uint64_t binaryLength = 0;                          // LayOut
};

// Gives every accessor its offset within its view and every view its place
// in the buffer; sets binaryLength.
void LayOut(ExportPlan& plan);

// A .glb with a JSON chunk and a binary chunk of these lengths fits the
// format's 32-bit lengths; otherwise false with the reason.
bool FitsGlb(std::uint64_t jsonLength, std::uint64_t binaryLength, std::string& reason);

} // namespace edexport
