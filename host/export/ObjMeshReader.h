// ObjMeshReader — a Wavefront OBJ file (y-up by convention) as one mesh:
// every shape of the file, polygons kept as they are.
#pragma once

#include "ImportedMesh.h"

#include <string>

namespace edexport {

// False with the reason in `error` (without the path) for a malformed file.
bool ReadObjMesh(const std::string& path, ImportedMesh& mesh, std::string& error);

} // namespace edexport
