// ObjMeshReader — a Wavefront OBJ file (y-up by convention) as one mesh:
// every face of the file, polygons kept as they are.
//
// Read here, line by line, in one pass: `v` (x, y, z; a w or a colour after
// them is left out), `vt` (u and v) and `f` (corners as v, v/vt, v//vn or
// v/vt/vn, counted from 1, or back from the last one read when negative).
// Every number must be a finite decimal a float holds ("nan", "inf" and
// 1e39 are refused, as is anything that is not a number); every index must
// name a vertex or texture coordinate the file has. Faces of fewer than
// three corners are left out, and so is everything else: normals (the host
// computes its own), groups, smoothing, lines and points, and the materials:
// `mtllib` and `usemtl` are never followed, so no other file is opened.
#pragma once

#include "ImportedMesh.h"

#include <cstdint>
#include <string>

namespace edexport {

// Bytes of memory per byte of OBJ text that reading it takes at the most:
// the text itself and the mesh it becomes ("f 1 2 3\n", 8 bytes, is 28
// bytes of mesh), its arrays grown by doubling.
inline constexpr std::uint64_t kObjReadExpansion = 10;

// False with the reason in `error` (without the path), which names the line.
bool ReadObjText(const std::string& text, ImportedMesh& mesh, std::string& error);

} // namespace edexport
