// MeshImport — a mesh file as one new host polyhedron in the scene.
//
// OBJ (.obj) is read with tinyobjloader, glTF (.gltf, .glb) with tinygltf.
// Both are y-up: (x, y, z) in the file is (x, -z, y) in the host. The object
// is built through the host's C interface, named after the file (without
// folder and extension) and added to the scene. The file is read and checked
// whole before the host is touched, so a file that cannot be read, or one
// that is malformed, adds nothing.
#pragma once

#include "TsxApi43.h"

#include <string>

// The new polyhedron, or 0 with a message naming the file in `error`.
tsxPOLYHEDRON ImportMesh(const std::string& path, std::string& error);
