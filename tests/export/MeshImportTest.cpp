// Meshes from files become one host polyhedron each, turned from y-up to
// z-up; a file that cannot be read or is malformed adds nothing.
#include "ExportFixture.h"
#include "MeshImport.h"

#include "Base64.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

// Writes small OBJ and glTF files into the fixture's folder, runs ImportMesh on them and inspects
// the host scene afterwards. A successful import gives a nonzero handle whose vertices, corners
// and materials are read back through the host; a refused one gives 0 and a message, and the tests
// of malformed and oversized files also check that the object count is unchanged. Round trips
// export a scene, reset the host and import the result, so whatever they compare with has to be
// taken before the reset.
class MeshImportTest : public ExportTest {
protected:
    // Binary mode keeps NUL bytes and line ends as given. The temporary stream closes at the end
    // of its statement, so the file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

// The caller supplies the count, which must not exceed the vertices the polyhedron has. A null
// array gives an empty vector.
std::vector<TVec3f> VerticesOf(tsxPOLYHEDRON poly, int count)
{
    const TVec3f* vertices = tsxPolyhGetVxArray(poly);
    return vertices ? std::vector<TVec3f>(vertices, vertices + count) : std::vector<TVec3f>{};
}

// Lists the vertex indices of the faces in host order, keeping polygons whole, so a quad shows up
// as four corners and not as two triangles.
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

// The tolerance is absolute and per axis, which suits the small coordinates used here.
void ExpectNear(const TVec3f& actual, const TVec3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

TEST_F(MeshImportTest, ObjPolygonsArriveWithZUp)
{
    // OBJ counts from 1 and the host from 0, so "f 1 3 5" arrives as {0, 2, 4}. That face has no
    // texture coordinates while the quad has them, so both forms meet in one mesh.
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
    // Only the low byte of the type is compared; higher bits do not matter here.
    EXPECT_EQ(tsxSobjGetType(poly) & 0xFF, tsxTYPE_POLYHEDRON);
    EXPECT_TRUE(tsxhost::InScene(poly));
    EXPECT_EQ(tsxhost::Name(poly), "shape");
    EXPECT_EQ(CornersOf(poly), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 2, 4}}));
    const std::vector<TVec3f> vertices = VerticesOf(poly, 5);
    ASSERT_EQ(vertices.size(), 5u);
    // The turn maps (x, y, z) to (x, -z, y). It is a rotation and not a mirror, so faces keep
    // their winding.
    ExpectNear(vertices[2], {1, 0, 1}); // (1, 1, 0) y-up
    ExpectNear(vertices[4], {0, -3, 2}); // (0, 2, 3) y-up
    const tsxUV* uvs = tsxPolyhGetUVArray(poly);
    ASSERT_NE(uvs, nullptr);
    // Corner 2 of the quad was written as "3/3", which is coordinate index 2 from zero, holding
    // (1, 1).
    EXPECT_EQ(tsxPolyhGetFaceptrArray(poly)[0]->vxs[2].uvIndex, 2);
    EXPECT_FLOAT_EQ(uvs[2].u, 1);
    EXPECT_FLOAT_EQ(uvs[2].v, 1);
}

TEST_F(MeshImportTest, GltfTrianglesArrivePlacedByTheirNode)
{
    // The last vertex shows the order of the transforms: the child's scale takes (0, 0, -1) to (0,
    // 0, -2), the parent's translation then gives (0, 5, -2), and the turn to z-up gives (0, 2,
    // 5). Translating before scaling would put it at height 10.
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 0, -1};
    // Nine floats are the 36 bytes that byteLength promises below.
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
    // World positions have to be copied now, since the scene is reset before the import.
    const std::vector<TVec3f> corners = tsxhost::MeshOf(cube).positions;
    tsxMNodeSetInvisible(AddCube("hidden")); // stays out of the import
    Export(PathOf("cube.glb"));

    tsxhost::ResetScene();
    std::string error;
    const tsxPOLYHEDRON imported = ImportMesh(PathOf("cube.glb"), error);
    ASSERT_NE(imported, 0u) << error;
    const tsxhost::WorldMesh mesh = tsxhost::MeshOf(imported);
    // Six quads come back as twelve triangles; the hidden cube would make it 24.
    EXPECT_EQ(mesh.faces.size(), 12u);
    // Vertices may come back in another order or number than the host's corners, so each imported
    // one is matched with its nearest corner.
    for (const TVec3f& p : mesh.positions) {
        double nearest = 1e9;
        for (const TVec3f& c : corners)
            nearest = std::min(nearest, double(std::hypot(p.x - c.x, p.y - c.y, p.z - c.z)));
        EXPECT_LT(nearest, 1e-4);
    }
}

// `triangles` triangles whose positions are in the buffer file `uri`.
std::string GltfWithBuffer(const std::string& uri, int triangles = 1)
{
    // A triangle takes three vertices of three 4-byte floats: ten triangles give a count of 30 and
    // 360 bytes. Without an index accessor, consecutive vertices form the triangles.
    const std::string count = std::to_string(3 * triangles), bytes = std::to_string(36 * triangles);
    return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
               "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
               "accessors":[{"bufferView":0,"componentType":5126,"count":)" +
           count + R"(,"type":"VEC3"}],
               "bufferViews":[{"buffer":0,"byteLength":)" +
           bytes + R"(}],
               "buffers":[{"byteLength":)" +
           bytes + R"(,"uri":")" + uri + R"("}]})";
}

// Repeats one triangle, so the data matches GltfWithBuffer called with the same number. A smaller
// number here would leave the accessor reading past the file.
std::string TriangleBytes(int triangles = 1)
{
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 0, -1};
    std::string bytes;
    for (int i = 0; i < triangles; ++i)
        bytes.append(reinterpret_cast<const char*>(positions), sizeof positions);
    return bytes;
}

// One file to be refused, with a piece of the message expected for it. The reason is searched for
// as a substring, so it can leave out the path and the wording around it.
struct BadFile {
    const char* name;
    std::string file;
    std::string content; // empty: the file is not written
    const char* reason;
};

TEST_F(MeshImportTest, UnreadableOrMalformedFilesAddNothing)
{
    // A directory with a mesh's extension passes the check on the name and fails only on reading.
    std::filesystem::create_directory(PathOf("folder.obj"));
    // The link serves the device case near the end of the table: its name lies inside the folder,
    // so the refusal has to come from the kind of file it leads to.
    std::filesystem::create_symlink("/dev/zero", PathOf("zero.bin"));
    // The large OBJ indices are chosen to wrap onto valid ones: 4294967298 is 2^32 + 2 and
    // 18446744073709551619 is 2^64 + 3, so a narrowing parse would quietly accept vertices 2 and
    // 3. Negative indices count back from the latest vertex, so with two vertices -2 is the first
    // and -3 has nothing to refer to. The cut glb passes its length, 21, because its header holds
    // NUL bytes that would end a plain literal.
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
        // Non-finite numbers, as any number a float cannot hold, and indices
        // past the file's vertices however many digits they have.
        {"OBJ NaN", "nan.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "line 1: 'nan' is not a finite number"},
        {"OBJ infinity", "inf.obj", "v 0 0 0\nv 1 inf 0\nv 0 1 0\nf 1 2 3\n", "line 2: 'inf' is not a finite number"},
        {"OBJ beyond a float", "far.obj", "v 1e39 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "line 1: '1e39' is not a finite"},
        {"OBJ not a number", "word.obj", "v 0 0 0\nv 1 0x10 0\nv 0 1 0\nf 1 2 3\n", "line 2: '0x10' is not a number"},
        {"OBJ twenty-digit index", "digits.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 18446744073709551619\n",
         "line 4: a face refers to vertex 18446744073709551619 of 3"},
        {"OBJ index past an int", "int.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4294967298\n",
         "line 4: a face refers to vertex 4294967298 of 3"},
        {"OBJ index 0", "zero.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "line 4: a face refers to vertex 0 of 3"},
        {"OBJ index back past the first", "back.obj", "v 0 0 0\nv 1 0 0\nf -1 -2 -3\n",
         "line 3: a face refers to vertex -3 of 2"},
        {"OBJ texture coordinate past them", "uv.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n",
         "line 5: a face refers to texture coordinate 2 of 1"},
        {"OBJ vertex of two numbers", "short.obj", "v 0 0\n", "line 1: a vertex needs 3 numbers"},
        {"glTF node with two parents", "parents.gltf",
         R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0,1]}],"nodes":[{"children":[2]},{"children":[2]},{}]})",
         "node 2 is reached twice"},
        {"glTF JSON nested too deep", "deep.gltf",
         R"({"asset":{"version":"2.0"},"extras":)" + std::string(100, '[') + std::string(100, ']') + "}",
         "its JSON nests more than 64 levels deep"},
        {"glTF buffer outside its folder", "outside.gltf", GltfWithBuffer("../../../../dev/zero"),
         "its buffer"},
        {"glTF buffer by an absolute path", "absolute.gltf", GltfWithBuffer("/dev/zero"), "outside its folder"},
        {"glTF buffer that is a device", "device.gltf", GltfWithBuffer("zero.bin"), "a device, not a regular file"},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        // Empty content leaves the path as it is: absent for one case, the directory made above
        // for the other.
        const std::string path = bad.content.empty() ? PathOf(bad.file) : Write(bad.file, bad.content);
        // Counted for each case, so an object left behind is blamed on the file that caused it.
        const std::size_t objects = tsxhost::ObjectCount();
        std::string error;
        EXPECT_EQ(ImportMesh(path, error), 0u);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
        EXPECT_EQ(tsxhost::ObjectCount(), objects);
    }
}

} // namespace

namespace {

// Only regular files are read, however they are reached: a link to a
// device or a FIFO is refused without opening it (a FIFO would block), a
// link to a regular file is followed. An OBJ's material library is never
// opened, whatever it names.
TEST_F(MeshImportTest, OnlyRegularFilesAreRead)
{
    // One library line points at a device and one at a real file that defines red, so reading
    // either would show: the first by a refusal or a hang, the second by a red face.
    const std::string triangle = "mtllib ../../../../dev/zero\nmtllib lib.mtl\nusemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    Write("real.obj", triangle);
    Write("lib.mtl", "newmtl red\nKd 1 0 0\n");
    std::filesystem::create_symlink("/dev/zero", PathOf("zero.obj"));
    std::filesystem::create_symlink(PathOf("real.obj"), PathOf("link.obj"));
    // Nobody writes to these FIFOs, so a plain blocking open for reading would never return and
    // the test would hang instead of failing.
    ASSERT_EQ(mkfifo(PathOf("hang.obj").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(PathOf("hang.gltf").c_str(), 0600), 0);
    const struct {
        const char* file;
        const char* refusal; // nullptr: imported
    } cases[] = {
        {"zero.obj", "it is a device, not a regular file"},
        {"hang.obj", "it is a FIFO, not a regular file"},
        {"hang.gltf", "it is a FIFO, not a regular file"},
        {"link.obj", nullptr},
        {"real.obj", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const tsxPOLYHEDRON poly = ImportMesh(PathOf(c.file), error);
        if (c.refusal != nullptr) {
            EXPECT_EQ(poly, 0u);
            // The whole message is compared here, so its wording, path included, is part of what
            // the test fixes in place.
            EXPECT_EQ(error, "cannot read " + PathOf(c.file) + ": " + c.refusal);
            continue;
        }
        ASSERT_NE(poly, 0u) << error;
        // The triangle itself must arrive even though its material library is ignored.
        EXPECT_EQ(tsxPolyhGetNbrFaces(poly), 1);
        // The library's red is not read: the face has the host's own material.
        ASSERT_EQ(tsxhost::MaterialsOf(poly).size(), 1u);
        const TColorRGBA colour = tsxhost::ColorOf(tsxhost::MaterialsOf(poly)[0]);
        EXPECT_EQ(std::vector<int>({colour.red, colour.green, colour.blue}), std::vector<int>({200, 200, 200}));
    }
}

// A buffer is read from the glTF file's folder or below it, the way a link
// leads there included, and from nowhere else.
TEST_F(MeshImportTest, GltfBuffersAreReadFromTheFilesFolderOnly)
{
    std::filesystem::create_directories(PathOf("model/data"));
    std::ofstream(PathOf("model/data/triangle.bin"), std::ios::binary) << TriangleBytes();
    std::ofstream(PathOf("outside.bin"), std::ios::binary) << TriangleBytes();
    // The link's target is the same file that "../outside.bin" names. It is accepted through the
    // link and refused by the climbing path, so what counts is the path as written in the URI and
    // not where the link ends.
    std::filesystem::create_symlink(PathOf("outside.bin"), PathOf("model/linked.bin"));
    // The refusals cover a plain climb, a climb hidden behind a real subfolder, and a
    // percent-encoded one. For the last, the message shows "..", so the URI is decoded before its
    // folder is judged. A name that stays inside but does not exist fails for a different reason.
    const struct {
        const char* uri;
        const char* refusal; // nullptr: imported
    } cases[] = {
        {"data/triangle.bin", nullptr},
        {"linked.bin", nullptr},
        {"../outside.bin", "its buffer '../outside.bin' lies outside its folder"},
        {"data/../../outside.bin", "its buffer 'data/../../outside.bin' lies outside its folder"},
        {"%2e%2e/outside.bin", "its buffer '../outside.bin' lies outside its folder"},
        {"missing.bin", "File not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        // The same file is rewritten for each URI, so the folder that buffers are resolved against
        // stays model.
        const std::string path = Write("model/triangle.gltf", GltfWithBuffer(c.uri));
        std::string error;
        const tsxPOLYHEDRON poly = ImportMesh(path, error);
        if (c.refusal == nullptr) {
            EXPECT_NE(poly, 0u) << error;
            continue;
        }
        EXPECT_EQ(poly, 0u);
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
}

// A node chain far deeper than any stack of calls would take is walked
// (with a stack of its own), each node placed by all the nodes above it.
TEST_F(MeshImportTest, ADeepNodeChainIsWalkedWithoutRecursion)
{
    // Deep enough that one call per node would risk running out of stack.
    constexpr int depth = 20000;
    std::string nodes;
    // Nodes 0 to 19998 each move by 0.001 and name the next as their only child; the last node
    // holds the mesh and does not move.
    for (int i = 0; i + 1 < depth; ++i)
        nodes += R"({"translation":[0,0.001,0],"children":[)" + std::to_string(i + 1) + "]},";
    nodes += R"({"mesh":0})";
    std::ofstream(PathOf("triangle.bin"), std::ios::binary) << TriangleBytes();
    std::string file = GltfWithBuffer("triangle.bin");
    const std::string one = R"("nodes":[{"mesh":0}])";
    // Swaps the helper's single node for the chain. The searched text has to match GltfWithBuffer
    // letter for letter: if it is not found, replace throws std::out_of_range.
    file.replace(file.find(one), one.size(), R"("nodes":[)" + nodes + "]");
    const std::string path = Write("chain.gltf", file);
    std::string error;
    const tsxPOLYHEDRON poly = ImportMesh(path, error);
    ASSERT_NE(poly, 0u) << error;
    const std::vector<TVec3f> vertices = VerticesOf(poly, 3);
    // 19,999 steps of 0.001 add up to 19.999. With a tolerance of 1e-5, rounding errors piling up
    // along the chain would show.
    ExpectNear(vertices[0], {0, 0, 19.999f}); // y-up (0, 19.999, 0): every node above but the last moves it
}

// What the file asks to be built is counted before it is: a mesh placed
// more times than the memory free can hold is refused, as is a file larger
// than its reading can take; with room enough the same files are read.
TEST_F(MeshImportTest, AMeshThatWouldNotFitIsRefusedBeforeItIsBuilt)
{
    // Ten triangles placed by a thousand nodes: 15 KB of file, 10,000 faces.
    std::ofstream(PathOf("triangles.bin"), std::ios::binary) << TriangleBytes(10);
    std::string nodes = R"({"children":[)";
    // Node 0 lists nodes 1 to 1000 as children. The last number closes the list and the object,
    // where the others add a comma.
    for (int i = 1; i <= 1000; ++i)
        nodes += std::to_string(i) + (i < 1000 ? "," : "]},");
    // No comma after the last node, since JSON does not allow one there.
    for (int i = 1; i <= 1000; ++i)
        nodes += R"({"mesh":0})" + std::string(i < 1000 ? "," : "");
    std::string file = GltfWithBuffer("triangles.bin", 10);
    const std::string one = R"("nodes":[{"mesh":0}])";
    file.replace(file.find(one), one.size(), R"("nodes":[)" + nodes + "]");
    const std::string many = Write("many.gltf", file);
    // A thousand faces share three vertices, so the faces and not the vertices make up nearly all
    // of the cost.
    std::string faces;
    for (int i = 0; i < 1000; ++i)
        faces += "f 1 2 3\n";
    const std::string obj = Write("faces.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n" + faces);
    // The free memory grows from row to row, so that the same file gets past one check and is
    // stopped by the next: its size on disk, then its parsed JSON, then the triangles its nodes
    // place, then the host object. A new check or a changed estimate can move a row to a different
    // message.
    const struct {
        std::string path;
        std::uint64_t freeBytes;
        std::string message; // empty: imported
    } cases[] = {
        {many, 40 << 10, "cannot read " + many + ": it is 15 KB; reading it needs about 60 KB, 40 KB are free"},
        {many, 300 << 10, "cannot import " + many + ": its JSON is 15 KB; reading it needs about 596 KB, 300 KB are free"},
        {many, 1 << 20, "cannot import " + many + ": it places 10,000 triangles; reading them needs about 1.8 MB, 1.0 MB are free"},
        {many, 3 << 20, "cannot import " + many + ": it has 10,000 faces; the host object needs about"},
        {many, 100 << 20, ""},
        {obj, 40 << 10, "cannot read " + obj + ": it is 7.8 KB; reading it needs about 78 KB, 40 KB are free"},
        {obj, 200 << 10, "cannot import " + obj + ": it has 1,000 faces; the host object needs about"},
        {obj, 100 << 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " with " + std::to_string(c.freeBytes));
        const std::size_t objects = tsxhost::ObjectCount();
        std::string error;
        // The third argument stands in for the memory that is free, which keeps the outcome
        // independent of the machine running the test.
        const tsxPOLYHEDRON poly = ImportMesh(c.path, error, c.freeBytes);
        if (c.message.empty()) {
            EXPECT_NE(poly, 0u) << error;
            continue;
        }
        EXPECT_EQ(poly, 0u);
        // rfind from position 0 matches only at the start, so this is a prefix test. It lets the
        // host object rows leave out the figures that follow "about".
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(tsxhost::ObjectCount(), objects);
    }
}

// The faces of each coloured primitive, as the host sees them.
std::vector<std::vector<int>> FaceColours(tsxPOLYHEDRON poly)
{
    // Faces refer to this list by index; at() below throws on an index outside it, a negative one
    // included, instead of reading stray memory.
    const std::vector<tsxMATERIAL> materials = tsxhost::MaterialsOf(poly);
    std::vector<std::vector<int>> colours;
    tsxFACE** faces = tsxPolyhGetFaceptrArray(poly);
    for (int f = 0; faces && f < tsxPolyhGetNbrFaces(poly); ++f) {
        const TColorRGBA c = tsxhost::ColorOf(materials.at(std::size_t(faces[f]->materialIndex)));
        colours.push_back({c.red, c.green, c.blue, c.alpha});
    }
    return colours;
}

// A glTF file's looks come with its mesh: each primitive's base colour and
// alpha become its faces' material, one host material per distinct colour;
// a primitive without a material keeps the host's default.
TEST_F(MeshImportTest, GltfBaseColoursBecomeTheFacesMaterials)
{
    std::ofstream(PathOf("triangle.bin"), std::ios::binary) << TriangleBytes();
    // 0.21586 is the linear value of display grey 128: the sRGB curve gives about 0.502, and 0.502
    // * 255 is 128. Alpha is not put through the curve: 0.5 * 255 is 127.5, rounded to 128, where
    // the curve would give 188. Materials 0 and 2 are the same red on purpose.
    const std::string materials = R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}},
        {"pbrMetallicRoughness":{"baseColorFactor":[0,0,1,0.5]}},
        {"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}},
        {"pbrMetallicRoughness":{"baseColorFactor":[0.21586,0.21586,0.21586,1]}}],)";
    // The last field counts host materials, not those in the file. Two colours and a face without
    // a material make 3, as the default counts too, while two file materials of equal colour make
    // 1.
    const struct {
        const char* what;
        std::string primitives;
        std::vector<std::vector<int>> faces;
        std::size_t materials;
    } cases[] = {
        {"two colours and the default",
         R"({"attributes":{"POSITION":0},"material":0},{"attributes":{"POSITION":0},"material":1},
            {"attributes":{"POSITION":0}})",
         {{255, 0, 0, 255}, {0, 0, 255, 128}, {200, 200, 200, 255}},
         3},
        {"one colour twice over, in two materials",
         R"({"attributes":{"POSITION":0},"material":0},{"attributes":{"POSITION":0},"material":2})",
         {{255, 0, 0, 255}, {255, 0, 0, 255}},
         1},
        {"a linear grey as its display colour", R"({"attributes":{"POSITION":0},"material":3})", {{128, 128, 128, 255}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = GltfWithBuffer("triangle.bin");
        const std::string plain = R"([{"attributes":{"POSITION":0}}])";
        // Puts the case's primitives in place of the helper's single one. They share one accessor,
        // so the faces lie on top of each other and differ only in material.
        file.replace(file.find(plain), plain.size(), "[" + c.primitives + "]");
        // Position 1 is just after the opening brace; the text ends in a comma, so the helper's
        // first key can follow it.
        file.insert(1, materials);
        std::string error;
        const tsxPOLYHEDRON poly = ImportMesh(Write("coloured.gltf", file), error);
        ASSERT_NE(poly, 0u) << error;
        // The order matters: faces are expected in the order of their primitives.
        EXPECT_EQ(FaceColours(poly), c.faces);
        EXPECT_EQ(tsxhost::MaterialsOf(poly).size(), c.materials);
    }
}

// What the exporter writes as a base colour comes back as the same bytes.
TEST_F(MeshImportTest, ColoursSurviveAnExportAndAnImport)
{
    // The values 1, 2, 3 and 10 lie on the straight part of the sRGB curve, below about 0.04, and
    // the others on its power part, so both branches have to invert to the same byte. The alphas
    // differ too, down to 4.
    const std::vector<TColorRGBA> colours = {{200, 30, 40, 255}, {10, 120, 250, 128}, {1, 2, 3, 4}};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const tsxPOLYHEDRON cube = AddCube("cube" + std::to_string(i));
        TVec3f at{float(2 * i), 0, 0};
        tsxGNodeSetLocation(cube, &at);
        TColorRGBA colour = colours[i];
        tsxMaterialSetColor(MaterialOfObject(cube), &colour);
    }
    ExportOptions options;
    // Only the colours matter here, so no keys are set and animation is left out.
    options.animation = false;
    Export(PathOf("cubes.glb"), options);
    tsxhost::ResetScene();
    std::string error;
    const tsxPOLYHEDRON imported = ImportMesh(PathOf("cubes.glb"), error);
    ASSERT_NE(imported, 0u) << error;
    std::vector<std::vector<int>> expected;
    // Each cube gives twelve triangles, and the cubes are expected in the order they were added:
    // 36 faces, twelve per colour.
    for (const TColorRGBA& c : colours)
        for (int face = 0; face < 12; ++face)
            expected.push_back({c.red, c.green, c.blue, c.alpha});
    EXPECT_EQ(FaceColours(imported), expected);
    // Three distinct colours stay three materials, neither merged nor repeated per face.
    EXPECT_EQ(tsxhost::MaterialsOf(imported).size(), colours.size());
}

} // namespace
