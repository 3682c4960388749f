// GltfExport — the host scene with its animation as a glTF 2.0 file.
//
// "OUT.glb" is one binary file; "OUT.gltf" is JSON with its buffer in a
// .bin file beside it, named after it with six letters of its own
// ("OUT.Xy12Ab.bin"), so that a .gltf never points at a partial .bin or
// at another export's. The file holds:
//  - one node per object of the scene (polyhedra and metaball primitives,
//    or with MetaballMode::Surface metaball groups instead of their
//    primitives), in creation order, named after it or "Object N" (N
//    counting the nodes from 1). Objects not added to the scene, and those
//    `include` turns away, are left out. With MetaballMode::Spheres groups
//    get no node: their primitives are placed in the world already, each
//    drawn as a sphere of the host's primitive size. With
//    MetaballMode::Surface a group's node holds its merged surface, one
//    child node per frame, each shown at its own frame only (see
//    SurfacePlanner).
//  - one mesh per distinct geometry and look, sharing vertex and index
//    accessors (see MeshTable); one material per distinct look (see
//    MaterialTable).
//  - one animation "Animation" with a channel only where a value changes
//    (see NodeAnimation); rotations as normalised 16-bit quaternions,
//    translations as the host's floats; times are frame / base frame rate.
//  - asset.extras.emberdrift: {"frameRate": the host's base frame rate,
//    "firstFrame", "lastFrame": the first and last frame that holds a key
//    (both 0 without keys)}, for players that show frames.
//  - KHR_node_visibility and KHR_animation_pointer in extensionsUsed when
//    used, never in extensionsRequired: a player without them still plays
//    the file, since hidden nodes also have scale 0.
// The host's z-up frame becomes glTF's y-up frame (see AxisChange).
//
// The file is planned whole first (see ExportPlan), which tells its size
// before anything is written: a .glb over 4 GiB is refused then. The JSON
// is written piece by piece and the binary chunk streamed from the host's
// keys, so the export needs little memory beyond the scene's. The output
// appears whole or not at all (see OutputPath, OutputFile, StopSignals).
#pragma once

#include "TsxApi43.h"

#include <cstdint>
#include <functional>
#include <string>

enum class ColourMode {
    Pointer, // animated base colours through KHR_animation_pointer
    Bands,   // colour bands: shared materials switched by node scale keys (see ColourBands)
};

enum class MetaballMode {
    Spheres, // each primitive a node drawing a sphere
    Surface, // each group one node, its merged surface a mesh per frame
};

// What an export wrote, for the line that closes a command.
struct ExportTotals {
    std::uint64_t surfaceMeshes = 0;    // metaball surfaces, one per group and frame
    std::uint64_t surfaceTriangles = 0; // in all of them
};

struct ExportOptions {
    bool animation = true; // false: the scene as it stands, without its keys
    ColourMode colours = ColourMode::Pointer;
    MetaballMode metaballs = MetaballMode::Spheres;
    std::function<bool(tsxHANDLE)> include; // empty: every object of the scene
    ExportTotals* totals = nullptr;         // filled in when the export succeeds
};

// Receives the fraction done, from 0 to 1, at most a few hundred times.
using ProgressFn = std::function<void(double fraction)>;

// Writes the scene to `path`, ".glb" or ".gltf" (any case). On failure it
// returns false with a message naming the path in `error`, and leaves no file
// behind (an existing file at `path` is left as it was).
bool ExportGltf(const std::string& path, const ExportOptions& options, std::string& error, ProgressFn progress = {});

// Whether an export to `path` could be written, checked as the export
// checks it (and that its folder takes new files): for a command to refuse
// a bad output before a long run. False with the message in `error`.
bool CheckExportPath(const std::string& path, std::string& error);
