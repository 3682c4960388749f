/*
 * Parses an OBJ file with tinyobjloader and merges its shapes into one ImportedMesh. Vertices and
 * texture coordinates are shared by the whole file, so they are copied once, vertices with their
 * axes changed, and the shapes then add only faces whose indices need no shifting. Each index is
 * checked against the file's counts before it is stored. On failure the mesh may be partly filled,
 * and the caller has to discard it.
 */
#include "ObjMeshReader.h"

#include "AxisChange.h"

#include <tiny_obj_loader.h>

#include <cmath>
#include <numeric>

namespace edexport {

namespace {

// Keeps the trailing slash: "a/b.obj" gives "a/", and a bare file name gives "./".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool AllFinite(const std::vector<tinyobj::real_t>& values)
{
    for (tinyobj::real_t v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool AddShape(const tinyobj::mesh_t& source, int vertexCount, int uvCount, ImportedMesh& mesh,
              std::string& error)
{
    // tinyobjloader stores corner counts in a byte: a longer face would
    // silently shift every later face.
    const std::size_t corners = std::accumulate(source.num_face_vertices.begin(), source.num_face_vertices.end(),
                                                std::size_t(0));
    if (corners != source.indices.size()) {
        error = "a face has more than 255 corners";
        return false;
    }
    // Runs on across all faces, since the loader stores the corners of a shape as one flat list.
    std::size_t next = 0;
    for (unsigned char count : source.num_face_vertices) {
        std::vector<ImportedMesh::Corner> face;
        for (unsigned char c = 0; c < count; ++c, ++next) {
            const tinyobj::index_t& index = source.indices[next];
            // The loader's indices start at 0 while OBJ counts from 1, so the message adds 1 to
            // match the number in the file.
            if (index.vertex_index < 0 || index.vertex_index >= vertexCount) {
                error = "a face refers to vertex " + std::to_string(index.vertex_index + 1) + " of " +
                        std::to_string(vertexCount);
                return false;
            }
            if (index.texcoord_index >= uvCount) {
                error = "a face refers to texture coordinate " + std::to_string(index.texcoord_index + 1) + " of " +
                        std::to_string(uvCount);
                return false;
            }
            // The default coordinate is appended behind those of the file, so it shifts no index:
            // with 4 in the file it becomes number 4. That can make mesh.uvs longer than uvCount,
            // which is why the check above uses the file's own count.
            const int uv = index.texcoord_index >= 0 ? index.texcoord_index : mesh.DefaultUv();
            face.push_back({index.vertex_index, uv});
        }
        // Points and lines are dropped only after their corners have been checked and counted, so
        // the next face still starts at the right place.
        if (face.size() >= 3)
            mesh.faces.push_back(std::move(face));
    }
    return true;
}

} // namespace

bool ReadObjMesh(const std::string& path, ImportedMesh& mesh, std::string& error)
{
    tinyobj::ObjReaderConfig config;
    config.triangulate = false;
    config.vertex_color = false;
    config.mtl_search_path = FolderOf(path);
    tinyobj::ObjReader reader;
    if (!reader.ParseFromFile(path, config)) {
        error = reader.Error().empty() ? "not an OBJ file" : reader.Error();
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        return false;
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    if (!AllFinite(attrib.vertices) || !AllFinite(attrib.texcoords)) {
        error = "a coordinate is not a finite number";
        return false;
    }
    const int vertexCount = int(attrib.vertices.size() / 3);
    const int uvCount = int(attrib.texcoords.size() / 2);
    mesh.vertices.reserve(vertexCount);
    for (int i = 0; i < vertexCount; ++i)
        mesh.vertices.push_back(
            FromGltfPoint(attrib.vertices[3 * i], attrib.vertices[3 * i + 1], attrib.vertices[3 * i + 2]));
    // Must come before the shapes are added: a default coordinate created earlier would take index
    // 0 and shift the file's own.
    for (int i = 0; i < uvCount; ++i)
        mesh.uvs.push_back({attrib.texcoords[2 * i], attrib.texcoords[2 * i + 1]});
    for (const tinyobj::shape_t& shape : reader.GetShapes())
        if (!AddShape(shape.mesh, vertexCount, uvCount, mesh, error))
            return false;
    return true;
}

} // namespace edexport
