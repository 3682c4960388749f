// MeshImport — a mesh file as one new host polyhedron in the scene.
//
// OBJ (.obj) is read by ObjMeshReader, glTF (.gltf, .glb) with tinygltf by
// GltfMeshReader. Both are y-up: (x, y, z) in the file is (x, -z, y) in the
// host. The object is built through the host's C interface, named after the
// file (without folder and extension) and added to the scene; a glTF file's
// material colours become its faces' materials, one host material per
// distinct colour (an OBJ file's materials are not read: its faces have the
// host's default material).
//
// The file is read and checked whole before the host is touched, so a file
// that cannot be read, one that is malformed, and one whose mesh would not
// fit in the memory free (see MemoryBudget) add nothing. Only regular files
// are read (see MeshFile).
#pragma once

#include "TsxApi43.h"

#include <cstdint>
#include <string>

// The new polyhedron, or 0 with a message naming the file in `error`.
tsxPOLYHEDRON ImportMesh(const std::string& path, std::string& error);
// The same with `freeBytes` taken as the memory free.
tsxPOLYHEDRON ImportMesh(const std::string& path, std::string& error, std::uint64_t freeBytes);
