// GltfMeshReader — the triangles of a glTF file's default scene (or of every
// mesh when it has no scene) as one mesh, each placed by its node's world
// transform, turned from glTF's y-up frame to the host's z-up frame, each
// triangle with the look of its primitive's material (its base colour and
// alpha). Triangle primitives only; other modes (points, lines, strips) are
// skipped, and so are nodes hidden through KHR_node_visibility.
//
// The node trees are walked with a stack of their own, however deep; a node
// reached twice (a cycle, or a child of two nodes) is refused. What the
// scene places is counted first, so that a small file that places a large
// mesh many times over is refused before the mesh is built.
#pragma once

#include "ImportedMesh.h"

#include <tiny_gltf.h>

#include <cstdint>
#include <string>

namespace edexport {

// False with the reason in `error` (without the path) for a malformed file,
// or one whose reading would take more than `freeBytes`.
bool ReadGltfModelMesh(const tinygltf::Model& model, std::uint64_t freeBytes, ImportedMesh& mesh, std::string& error);

} // namespace edexport
