/*
 * Imports a mesh file in two stages. The first picks a reader by file extension, parses into an
 * ImportedMesh and checks the counts against the host's limits. The second copies that mesh into
 * arrays from the host's allocator, hands them to a new polyhedron and adds it to the scene. The
 * helpers report a bare reason, and ImportMesh puts the path in front of it.
 */
#include "MeshImport.h"

#include "GltfMeshReader.h"
#include "ObjMeshReader.h"
#include "TsxHost.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sys/stat.h>

namespace {

using edexport::ImportedMesh;

// A dot counts only after the last slash, so "a.b/mesh" has no extension, while "a/Mesh.OBJ" gives
// "obj".
std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// Only the last extension goes: "a/part.v2.obj" becomes "part.v2". A name whose only dot comes
// first, such as ".obj", is kept whole.
std::string StemOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool Readable(const std::string& path, std::string& reason)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // Opening a directory as a stream can succeed and fail only on reading, so it is turned down
    // here with a clear reason.
    if (S_ISDIR(info.st_mode)) {
        reason = std::strerror(EISDIR);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

// The host's face record counts corners in 16 bits and its arrays in ints.
bool FitsHost(const ImportedMesh& mesh, std::string& error)
{
    // A count within this limit survives the casts to int made below, and so does the byte size of
    // that many face corners.
    constexpr std::size_t kMaxCount = std::numeric_limits<int>::max() / sizeof(tsxFACEVX);
    if (mesh.faces.empty()) {
        error = "it holds no faces";
        return false;
    }
    if (mesh.vertices.size() > kMaxCount || mesh.uvs.size() > kMaxCount || mesh.faces.size() > kMaxCount) {
        error = "it is too large for one host object";
        return false;
    }
    for (const auto& face : mesh.faces)
        if (face.size() > std::size_t(std::numeric_limits<std::int16_t>::max())) {
            error = "a face has more corners than the host allows";
            return false;
        }
    return true;
}

// Asks for at least one element, so that null can be read as a failed allocation and not as an
// empty list.
template <class T>
T* HostArray(std::size_t count)
{
    return static_cast<T*>(tsxCalloc(int(std::max<std::size_t>(count, 1)), int(sizeof(T))));
}

bool FillFaces(tsxPOLYHEDRON poly, const ImportedMesh& mesh)
{
    tsxFACE** faces = HostArray<tsxFACE*>(mesh.faces.size());
    if (!faces)
        return false;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        const auto& corners = mesh.faces[f];
        tsxFACE* face = tsxFaceAlloc();
        tsxFACEVX* vxs = HostArray<tsxFACEVX>(corners.size());
        if (!face || !vxs)
            return false;
        for (std::size_t c = 0; c < corners.size(); ++c) {
            vxs[c].vertexIndex = corners[c].vertex;
            vxs[c].uvIndex = corners[c].uv;
        }
        face->nbrVxs = std::int16_t(corners.size());
        face->vxs = vxs;
        // Every face uses material slot 0; the file's own materials are not carried over.
        face->materialIndex = 0;
        faces[f] = face;
    }
    return tsxPolyhSetFaces(poly, int(mesh.faces.size()), faces) != 0;
}

bool FillPolyhedron(tsxPOLYHEDRON poly, const ImportedMesh& mesh)
{
    TVec3f* vertices = HostArray<TVec3f>(mesh.vertices.size());
    tsxUV* uvs = HostArray<tsxUV>(mesh.uvs.size());
    if (!vertices || !uvs)
        return false;
    std::copy(mesh.vertices.begin(), mesh.vertices.end(), vertices);
    std::copy(mesh.uvs.begin(), mesh.uvs.end(), uvs);
    // Without texture coordinates the count passed is still 1, matching the single element
    // HostArray asked for. The && chain stops at the first step the host refuses.
    return tsxPolyhSetVxs(poly, int(mesh.vertices.size()), vertices) != 0 &&
           tsxPolyhSetUVArray(poly, int(std::max<std::size_t>(mesh.uvs.size(), 1)), uvs) != 0 &&
           FillFaces(poly, mesh) && tsxPolyhInitializeMaterials(poly) != 0;
}

tsxPOLYHEDRON BuildPolyhedron(const ImportedMesh& mesh, const std::string& name)
{
    const tsxPOLYHEDRON poly = tsxPolyhCreate();
    if (!poly)
        return 0;
    // The object joins the scene only once it is completely filled. If filling or adding fails it
    // is deleted, so no half-built polyhedron is left behind.
    if (!FillPolyhedron(poly, mesh) || !tsxSceneAddObject(poly, 1)) {
        tsxSobjDelete(poly);
        return 0;
    }
    tsxhost::SetName(poly, name);
    return poly;
}

} // namespace

tsxPOLYHEDRON ImportMesh(const std::string& path, std::string& error)
{
    error.clear();
    const std::string extension = LowerExtension(path);
    const bool obj = extension == "obj";
    if (!obj && extension != "gltf" && extension != "glb") {
        error = "cannot import " + path + ": the file name must end in .obj, .gltf or .glb";
        return 0;
    }
    std::string reason;
    // Checked before parsing, so that a missing or locked file is reported with the system's
    // reason and not as a parser error.
    if (!Readable(path, reason)) {
        error = "cannot read " + path + ": " + reason;
        return 0;
    }
    ImportedMesh mesh;
    const bool read = obj ? edexport::ReadObjMesh(path, mesh, reason) : edexport::ReadGltfMesh(path, mesh, reason);
    if (!read || !FitsHost(mesh, reason)) {
        error = "cannot import " + path + ": " + reason;
        return 0;
    }
    const tsxPOLYHEDRON poly = BuildPolyhedron(mesh, StemOf(path));
    if (!poly)
        error = "cannot import " + path + ": the host refused the new object";
    return poly;
}
