// Meshes from files become one host polyhedron each, turned from y-up to
// z-up; a file that cannot be read or is malformed adds nothing.
#include "ExportFixture.h"
#include "MeshImport.h"

#include "Base64.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Feeds ImportMesh small files written by the test, or one made by the exporter, and reads the
// polyhedron back from the host. VerticesOf and CornersOf copy the host's raw arrays into vectors,
// which are compared with values worked out by hand. The good imports check for a non-zero handle
// before they touch the mesh, while the bad ones check for zero, a telling message and an
// unchanged object count. The host holds one scene, so the round trip has to reset it between
// export and import.
class MeshImportTest : public ExportTest {
protected:
    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = PathOf(name);
        // Binary mode keeps zero bytes and line ends as given. The temporary stream closes at the
        // end of the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

// The array carries no length, so count must not exceed the number of vertices; a null array gives
// an empty vector, which a size check can report.
std::vector<TVec3f> VerticesOf(tsxPOLYHEDRON poly, int count)
{
    const TVec3f* vertices = tsxPolyhGetVxArray(poly);
    return vertices ? std::vector<TVec3f>(vertices, vertices + count) : std::vector<TVec3f>{};
}

std::vector<std::vector<int>> CornersOf(tsxPOLYHEDRON poly)
{
    std::vector<std::vector<int>> faces;
    tsxFACE** array = tsxPolyhGetFaceptrArray(poly);
    for (int f = 0; array && f < tsxPolyhGetNbrFaces(poly); ++f) {
        std::vector<int> corners;
        for (int c = 0; c < array[f]->nbrVxs; ++c)
            corners.push_back(array[f]->vxs[c].vertexIndex);
        faces.push_back(corners);
    }
    return faces;
}

void ExpectNear(const TVec3f& actual, const TVec3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

TEST_F(MeshImportTest, ObjPolygonsArriveWithZUp)
{
    const std::string path = Write("shape.obj",
                                   "# a quad and a triangle\n"
                                   "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 3\n"
                                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                   "f 1/1 2/2 3/3 4/4\n"
                                   "f 1 3 5\n");
    std::string error;
    const tsxPOLYHEDRON poly = ImportMesh(path, error);
    ASSERT_NE(poly, 0u) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(tsxSobjGetType(poly) & 0xFF, tsxTYPE_POLYHEDRON);
    EXPECT_TRUE(tsxhost::InScene(poly));
    EXPECT_EQ(tsxhost::Name(poly), "shape");
    // OBJ counts from 1 and the host from 0, so face 1 3 5 becomes 0, 2, 4. The quad must stay one
    // face of four corners.
    EXPECT_EQ(CornersOf(poly), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 2, 4}}));
    const std::vector<TVec3f> vertices = VerticesOf(poly, 5);
    ASSERT_EQ(vertices.size(), 5u);
    // Turning y-up to z-up maps (x, y, z) to (x, -z, y), so (0, 2, 3) becomes (0, -3, 2).
    ExpectNear(vertices[2], {1, 0, 1}); // (1, 1, 0) y-up
    ExpectNear(vertices[4], {0, -3, 2}); // (0, 2, 3) y-up
    const tsxUV* uvs = tsxPolyhGetUVArray(poly);
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(tsxPolyhGetFaceptrArray(poly)[0]->vxs[2].uvIndex, 2);
    EXPECT_FLOAT_EQ(uvs[2].u, 1);
    EXPECT_FLOAT_EQ(uvs[2].v, 1);
}

TEST_F(MeshImportTest, GltfTrianglesArrivePlacedByTheirNode)
{
    // Nine floats of four bytes make the 36 bytes that the buffer and its view declare below;
    // without indices, the vertices form the triangle in order.
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 0, -1};
    const std::string data = edexport::Base64Encode(reinterpret_cast<const std::uint8_t*>(positions), sizeof positions);
    const std::string path = Write("triangle.gltf", R"({
        "asset": {"version": "2.0"},
        "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"translation": [0, 5, 0], "children": [1]}, {"mesh": 0, "scale": [2, 2, 2]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, -1], "max": [1, 0, 0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" + data + R"("}]
    })");
    std::string error;
    const tsxPOLYHEDRON poly = ImportMesh(path, error);
    ASSERT_NE(poly, 0u) << error;
    EXPECT_EQ(tsxPolyhGetNbrFaces(poly), 1);
    const std::vector<TVec3f> vertices = VerticesOf(poly, 3);
    // The child's scale applies before the parent's translation: (0, 0, -1) becomes (0, 0, -2),
    // then (0, 5, -2), and (0, 2, 5) once z is up.
    ExpectNear(vertices[0], {0, 0, 5});
    ExpectNear(vertices[1], {2, 0, 5});
    ExpectNear(vertices[2], {0, 2, 5}); // y-up (0, 5, -2)
}

TEST_F(MeshImportTest, AnExportedCubeComesBackWhereItWasWithoutHiddenObjects)
{
    const tsxPOLYHEDRON cube = AddCube("cube");
    TVec3f location{1, 2, 3}, rotation{0, 0, 0.5f}, size{2, 1, 1};
    tsxGNodeSetLocation(cube, &location);
    tsxGNodeSetRotation(cube, &rotation);
    tsxGNodeSetSize(cube, &size);
    KeyPlacement(cube, 0, {location, rotation, size});
    KeyVisibility(cube, 0, true);
    // Taken as a copy before the reset, since the cube itself is gone by the time of the
    // comparison.
    const std::vector<TVec3f> corners = tsxhost::MeshOf(cube).positions;
    tsxMNodeSetInvisible(AddCube("hidden")); // stays out of the import
    Export(PathOf("cube.glb"));

    tsxhost::ResetScene();
    std::string error;
    const tsxPOLYHEDRON imported = ImportMesh(PathOf("cube.glb"), error);
    ASSERT_NE(imported, 0u) << error;
    const tsxhost::WorldMesh mesh = tsxhost::MeshOf(imported);
    // Six sides of two triangles each; the hidden cube would add twelve more.
    EXPECT_EQ(mesh.faces.size(), 12u);
    for (const TVec3f& p : mesh.positions) {
        // Vertices may come back in another order or split per face, so each is matched to its
        // nearest original corner rather than by index.
        double nearest = 1e9;
        for (const TVec3f& c : corners)
            nearest = std::min(nearest, double(std::hypot(p.x - c.x, p.y - c.y, p.z - c.z)));
        EXPECT_LT(nearest, 1e-4);
    }
}

struct BadFile {
    const char* name;
    const char* file;
    std::string content; // empty: the file is not written
    const char* reason;
};

TEST_F(MeshImportTest, UnreadableOrMalformedFilesAddNothing)
{
    // The folder's name ends like a mesh file, so the refusal has to come from reading it and not
    // from the extension.
    std::filesystem::create_directory(PathOf("folder.obj"));
    // The short accessor asks for three vectors of 12 bytes, 36 in all, from a view of 12. The cut
    // glb needs its explicit length of 21, as the literal holds zero bytes: after 12 bytes of
    // header and 8 of chunk header, one byte is left of the 64 the chunk declares.
    const BadFile cases[] = {
        {"missing", "missing.obj", "", "No such file or directory"},
        {"folder", "folder.obj", "", "Is a directory"},
        {"unknown kind", "mesh.stl", "solid x", "must end in .obj, .gltf or .glb"},
        {"OBJ vertex out of range", "bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n", "vertex 9"},
        {"OBJ without faces", "empty.obj", "this is not a mesh\n", "no faces"},
        {"glTF not JSON", "bad.gltf", "{ \"asset\": ", "malformed"},
        {"glTF index out of range", "index.gltf",
         R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
             "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
             "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
                          {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],
             "bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
             "buffers":[{"byteLength":44,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABAAcAAAA="}]})",
         "index 7"},
        {"glTF accessor past its data", "short.gltf",
         R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
             "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
             "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
             "bufferViews":[{"buffer":0,"byteLength":12}],
             "buffers":[{"byteLength":12,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAA"}]})",
         "past the end"},
        {"glb cut short", "cut.glb", std::string("glTF\x02\0\0\0\xff\0\0\0\x40\0\0\0JSON{", 21), "JSON chunk"},
        {"glTF node cycle", "cycle.gltf",
         R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"children":[1]},{"children":[0]}]})",
         "ancestor"},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        const std::string path = bad.content.empty() ? PathOf(bad.file) : Write(bad.file, bad.content);
        // Counted anew for each case, just before the import, so that a partly built object left
        // behind would show.
        const std::size_t objects = tsxhost::ObjectCount();
        std::string error;
        EXPECT_EQ(ImportMesh(path, error), 0u);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
        EXPECT_EQ(tsxhost::ObjectCount(), objects);
    }
}

} // namespace
