// GltfExport — the host scene with its animation as one glTF 2.0 file.
//
// The file ("OUT.glb" binary, "OUT.gltf" text with its buffer embedded) holds:
//  - one node per object of the scene (polyhedra and metaball primitives), in
//    creation order, named after it or "Object N" (N counting the nodes from
//    1) when it has no name. Objects not added to the scene are left out.
//    Metaball groups get no node: they have no geometry of their own, and
//    their primitives are placed in the world already; a primitive is drawn
//    as a sphere of the host's primitive size (diameter 1 before scaling).
//  - the node's translation, rotation and scale from the object's placement;
//    a hidden object has scale 0 and KHR_node_visibility "visible" false.
//  - meshes shared between objects of identical geometry (see MeshTable),
//    flat-shaded, faces fan-triangulated; materials shared by colour unless
//    animated (see MaterialTable).
//  - one animation "Animation" of every key (see AnimationBuilder).
//  - KHR_node_visibility and KHR_animation_pointer in extensionsUsed when
//    used, never in extensionsRequired: a player without them still plays
//    the file, since hidden nodes also have scale 0.
// The host's z-up frame becomes glTF's y-up frame (see AxisChange).
//
// The file is written whole or not at all: into a temporary file beside it,
// renamed over the destination once complete (see AtomicFile).
#pragma once

#include <functional>
#include <string>

struct ExportOptions {
    bool animation = true;   // false: the scene as it stands, without its keys
    bool prettyJson = false; // .gltf: indented JSON
};

// Receives the fraction done, from 0 to 1, at most a few hundred times.
using ProgressFn = std::function<void(double fraction)>;

// Writes the scene to `path`, ".glb" or ".gltf" (any case). On failure it
// returns false with a message naming the path in `error`, and leaves no file
// behind (an existing file at `path` is left as it was).
bool ExportGltf(const std::string& path, const ExportOptions& options, std::string& error,
                ProgressFn progress = {});
