// GltfMeshReader — the triangles of a glTF file's default scene (or of every
// mesh when it has no scene) as one mesh, each placed by its node's world
// transform, turned from glTF's y-up frame to the host's z-up frame.
// Triangle primitives only; other modes (points, lines, strips) are skipped,
// and so are nodes hidden through KHR_node_visibility.
#pragma once

#include "ImportedMesh.h"

#include <string>

namespace edexport {

// False with the reason in `error` (without the path) for a malformed file.
bool ReadGltfMesh(const std::string& path, ImportedMesh& mesh, std::string& error);

} // namespace edexport
