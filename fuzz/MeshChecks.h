// MeshChecks — what a mesh reader promises of the mesh it gives, checked by
// the mesh fuzzers: every corner names a vertex and a texture coordinate
// the mesh has, every face has three corners or more and a look it has,
// and every position is a finite number.
#pragma once

#include "ImportedMesh.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void MeshFault(const char* reader, const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s: %s\n", reader, what, detail.c_str());
    std::abort();
}

inline void CheckMesh(const char* reader, const edexport::ImportedMesh& mesh)
{
    for (const TVec3f& v : mesh.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            MeshFault(reader, "a vertex that is not finite", "");
    if (mesh.faceLooks.size() != mesh.FaceCount())
        MeshFault(reader, "faces without a look", std::to_string(mesh.faceLooks.size()));
    std::size_t previous = 0;
    for (std::size_t f = 0; f < mesh.FaceCount(); ++f) {
        if (mesh.faceEnds[f] < previous + 3 || mesh.faceEnds[f] > mesh.corners.size())
            MeshFault(reader, "a face of fewer than three corners, or past the corners", std::to_string(f));
        previous = mesh.faceEnds[f];
        const int look = mesh.faceLooks[f];
        if (look != edexport::ImportedMesh::kDefaultLook && (look < 0 || std::size_t(look) >= mesh.looks.size()))
            MeshFault(reader, "a face with a look the mesh has not", std::to_string(look));
    }
    for (const edexport::ImportedMesh::Corner& c : mesh.corners)
        if (c.vertex < 0 || std::size_t(c.vertex) >= mesh.vertices.size() || c.uv < 0 ||
            std::size_t(c.uv) >= mesh.uvs.size())
            MeshFault(reader, "a corner past the vertices or texture coordinates",
                      std::to_string(c.vertex) + "/" + std::to_string(c.uv));
}
