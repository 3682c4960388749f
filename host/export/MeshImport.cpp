/*
 * Carries a mesh file through to a named object in the host's scene. The extension picks the
 * reader, ReadMeshFile fetches the bytes, ReadMesh parses them into an ImportedMesh, FitsHost
 * checks that against the host's limits, and only then does BuildPolyhedron create anything in the
 * host. One figure for free memory serves every check, and the first step to fail ends the import
 * with its reason in the error text.
 */
#include "MeshImport.h"

#include "GltfMeshReader.h"
#include "GltfModelLoad.h"
#include "MemoryBudget.h"
#include "MeshFile.h"
#include "ObjMeshReader.h"
#include "TsxHost.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace {

using edexport::ImportedMesh;

// The extension without its dot, in lower case: "parts/Mesh.OBJ" gives "obj". A dot before the
// last slash belongs to a folder, so "v1.2/mesh" gives an empty string.
std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    // tolower is undefined for negative values other than EOF, so a byte above 127 has to pass as
    // unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// Only the last extension goes: "a/part.v2.obj" gives "part.v2". A name whose only dot comes first
// is kept whole, as ".obj" is.
std::string StemOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The host's face record counts corners in 16 bits and its arrays in ints;
// the object must fit in the memory left once the mesh is read.
bool FitsHost(const ImportedMesh& mesh, std::uint64_t freeBytes, std::string& error)
{
    constexpr std::size_t kMaxCount = std::numeric_limits<int>::max() / sizeof(tsxFACEVX);
    if (mesh.FaceCount() == 0) {
        error = "it holds no faces";
        return false;
    }
    if (mesh.vertices.size() > kMaxCount || mesh.uvs.size() > kMaxCount || mesh.FaceCount() > kMaxCount) {
        error = "it is too large for one host object";
        return false;
    }
    // The count is later narrowed to the 16-bit nbrVxs, which holds at most 32767; a larger face
    // would get a wrong count there.
    for (std::size_t f = 0; f < mesh.FaceCount(); ++f)
        if (mesh.FaceSize(f) > std::size_t(std::numeric_limits<std::int16_t>::max())) {
            error = "a face has more corners than the host allows";
            return false;
        }
    const std::uint64_t need = edexport::HostObjectBytes(mesh.FaceCount(), mesh.corners.size(), mesh.vertices.size());
    // The free figure dates from before the mesh was read, so the mesh's own bytes come off it.
    // The subtraction is unsigned and would wrap to a huge number if the mesh were the larger,
    // hence the zero.
    const std::uint64_t left = freeBytes > mesh.Bytes() ? freeBytes - mesh.Bytes() : 0;
    if (need > left) {
        error = "it has " + edexport::CountText(mesh.FaceCount()) + " faces; the host object needs about " +
                edexport::ByteSizeText(need) + ", " + edexport::ByteSizeText(left) + " are free";
        return false;
    }
    return true;
}

// At least one element is requested even for an empty array, so that callers can take null as a
// failed allocation.
template <class T>
T* HostArray(std::size_t count)
{
    return static_cast<T*>(tsxCalloc(int(std::max<std::size_t>(count, 1)), int(sizeof(T))));
}

// The host material index of each look: the object's own first material
// is the first look, or the host's default when some faces keep it.
std::vector<int> AddLooks(tsxPOLYHEDRON poly, const ImportedMesh& mesh, int& defaultIndex)
{
    std::vector<int> indices;
    defaultIndex = 0;
    if (mesh.looks.empty())
        return indices;
    // Decides who owns index 0. With looks red and blue and no default faces, red is painted over
    // material 0 and blue is added; if even one face has the default look, both are added and
    // index 0 stays as the host made it.
    const bool keepsDefault =
        std::find(mesh.faceLooks.begin(), mesh.faceLooks.end(), ImportedMesh::kDefaultLook) != mesh.faceLooks.end();
    // A scratch material, recoloured for each look in turn and destroyed once all are handed over.
    const tsxMATERIAL paint = tsxMaterialCreate();
    for (std::size_t look = 0; look < mesh.looks.size(); ++look) {
        TColorRGBA colour = mesh.looks[look];
        tsxMaterialSetColor(paint, &colour);
        // A failed paint is recorded as -1, which FillFaces looks for before it builds any face.
        if (look == 0 && !keepsDefault)
            indices.push_back(tsxPolyhPaint(poly, paint) != 0 ? 0 : -1);
        else
            indices.push_back(tsxhost::AddMaterialCopy(poly, paint));
    }
    tsxMaterialDestroy(paint);
    return indices;
}

bool FillFaces(tsxPOLYHEDRON poly, const ImportedMesh& mesh)
{
    int defaultIndex = 0;
    // Looks come before faces because each face record stores the host index its look was given.
    const std::vector<int> looks = AddLooks(poly, mesh, defaultIndex);
    if (std::find(looks.begin(), looks.end(), -1) != looks.end())
        return false;
    tsxFACE** faces = HostArray<tsxFACE*>(mesh.FaceCount());
    if (!faces)
        return false;
    for (std::size_t f = 0; f < mesh.FaceCount(); ++f) {
        const std::size_t first = mesh.FaceStart(f), count = mesh.FaceSize(f);
        tsxFACE* face = tsxFaceAlloc();
        tsxFACEVX* vxs = HostArray<tsxFACEVX>(count);
        if (!face || !vxs)
            return false;
        // Corners of all faces lie in one run, so a face's corner c is at first + c; the host
        // wants a separate array per face.
        for (std::size_t c = 0; c < count; ++c) {
            vxs[c].vertexIndex = mesh.corners[first + c].vertex;
            vxs[c].uvIndex = mesh.corners[first + c].uv;
        }
        const int look = mesh.faceLooks[f];
        face->nbrVxs = std::int16_t(count);
        face->vxs = vxs;
        // A look number is a position in the mesh's list and has to be translated into the host's
        // index, except for the default marker, which is no position and must not be used to index
        // the list.
        face->materialIndex = look == ImportedMesh::kDefaultLook ? defaultIndex : looks[std::size_t(look)];
        faces[f] = face;
    }
    return tsxPolyhSetFaces(poly, int(mesh.FaceCount()), faces) != 0;
}

bool FillPolyhedron(tsxPOLYHEDRON poly, const ImportedMesh& mesh)
{
    TVec3f* vertices = HostArray<TVec3f>(mesh.vertices.size());
    tsxUV* uvs = HostArray<tsxUV>(mesh.uvs.size());
    if (!vertices || !uvs)
        return false;
    std::copy(mesh.vertices.begin(), mesh.vertices.end(), vertices);
    std::copy(mesh.uvs.begin(), mesh.uvs.end(), uvs);
    // The vertices and UVs are set before the faces that refer to them by index, and the first
    // refusal skips the rest. A mesh without UVs passes a count of 1, matching the single element
    // HostArray allocated for it.
    return tsxPolyhSetVxs(poly, int(mesh.vertices.size()), vertices) != 0 &&
           tsxPolyhSetUVArray(poly, int(std::max<std::size_t>(mesh.uvs.size(), 1)), uvs) != 0 && FillFaces(poly, mesh);
}

tsxPOLYHEDRON BuildPolyhedron(const ImportedMesh& mesh, const std::string& name)
{
    const tsxPOLYHEDRON poly = tsxPolyhCreate();
    if (!poly)
        return 0;
    // Until the scene has accepted it the polyhedron is deleted on failure, so a half-filled
    // object does not stay behind.
    if (!FillPolyhedron(poly, mesh) || !tsxSceneAddObject(poly, 1)) {
        tsxSobjDelete(poly);
        return 0;
    }
    tsxhost::SetName(poly, name);
    return poly;
}

// The bytes come by value so that the glTF path can move them into its loader instead of holding a
// second copy; the OBJ path only reads them.
bool ReadMesh(bool obj, const std::string& path, std::string bytes, std::uint64_t freeBytes, ImportedMesh& mesh,
              std::string& error)
{
    if (obj)
        return edexport::ReadObjText(bytes, mesh, error);
    const std::size_t slash = path.find_last_of('/');
    // The folder part of the path: "a/m.gltf" gives "a", a bare "m.gltf" gives ".", and "/m.gltf"
    // gives "/", since at least one character is kept.
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
    tinygltf::Model model;
    return edexport::LoadGltfModelFromBytes(std::move(bytes), folder, model, error, false, freeBytes) &&
           edexport::ReadGltfModelMesh(model, freeBytes, mesh, error);
}

} // namespace

tsxPOLYHEDRON ImportMesh(const std::string& path, std::string& error)
{
    return ImportMesh(path, error, edexport::FreeMemoryBytes());
}

// Returns 0 with the reason in the error text on failure; the text is cleared first, so a message
// from an earlier call cannot pass for this one's.
tsxPOLYHEDRON ImportMesh(const std::string& path, std::string& error, std::uint64_t freeBytes)
{
    error.clear();
    const std::string extension = LowerExtension(path);
    const bool obj = extension == "obj";
    if (!obj && extension != "gltf" && extension != "glb") {
        error = "cannot import " + path + ": the file name must end in .obj, .gltf or .glb";
        return 0;
    }
    std::string bytes, reason;
    // The two formats take different amounts of memory per file byte, so the size limit depends on
    // which reader will follow.
    if (!edexport::ReadMeshFile(path, freeBytes, obj ? edexport::kObjReadExpansion : edexport::kGltfFileExpansion,
                                bytes, reason)) {
        error = "cannot read " + path + ": " + reason;
        return 0;
    }
    ImportedMesh mesh;
    // The order matters: FitsHost measures the mesh that ReadMesh has just filled, and a refusal
    // here comes before any host object exists.
    if (!ReadMesh(obj, path, std::move(bytes), freeBytes, mesh, reason) || !FitsHost(mesh, freeBytes, reason)) {
        error = "cannot import " + path + ": " + reason;
        return 0;
    }
    const tsxPOLYHEDRON poly = BuildPolyhedron(mesh, StemOf(path));
    if (!poly)
        error = "cannot import " + path + ": the host refused the new object";
    return poly;
}
