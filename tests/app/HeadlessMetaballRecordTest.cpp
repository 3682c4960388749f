// `emberdrift-host record` of the Metaballs family: the group in the file
// as its merged surface, one mesh per frame, each shown at its frame alone;
// `--metaballs spheres` keeps a node and a sphere per primitive.
#include "HeadlessTestSupport.h"
#include "PlayerSampling.h"

#include <cstring>
#include <map>
#include <set>
#include <regex>

namespace {

// Records the metaball tool through the host, reads the .glb back and checks how the group is
// stored in each of its two forms. Both tests go through one recording helper and differ in the
// extra options they pass. The surface test samples the animation frame by frame to see which mesh
// shows, then examines the triangles and colour of each; the spheres test counts nodes and shared
// geometry. The frame count is used both for the command line and for the lower limits on what a
// recording must contain, half of it being 12.
constexpr int kFrames = 24;

// What one run leaves to check: the host's result, the parsed file and its path, which the
// validator needs. The model stays empty if the run failed, so run.code has to be asserted first.
struct Recording {
    HostRun run;
    tinygltf::Model model;
    std::string path;
};

// Runs the host with the fixed metaball settings, then loads the file it wrote. The extra options
// come last, after the output path.
Recording Record(const QTemporaryDir& dir, const QStringList& extra)
{
    Recording recording;
    recording.path = dir.filePath(QStringLiteral("metaballs.glb")).toStdString();
    QStringList args{"record", "--set", "ParticleCombo=Metaballs...", "--set", "SizeKnob=0.3", "--frames",
                     QString::number(kFrames), "-o", QString::fromStdString(recording.path)};
    recording.run = RunHost(args + extra);
    std::string error;
    // A file that can't be read leaves the exit code at 0 and adds its reason to err. The tests
    // still fail then: the surface test on its count of lines or its search for the group, the
    // spheres test on finding no primitives.
    if (recording.run.code == 0 && !LoadGlb(recording.path, recording.model, error))
        recording.run.err += "cannot read the file back: " + error;
    return recording;
}

// A node can be hidden by its visibility or by a scale of zero, so both are sampled at the given
// time. One scale component other than zero is enough to count as shown.
bool Shown(const tinygltf::Model& model, std::size_t node, float time)
{
    const std::vector<float> scale = NodeValueAt(model, node, "scale", time);
    return VisibleAt(model, node, time) && (scale[0] != 0 || scale[1] != 0 || scale[2] != 0);
}

// Widens the index list to 32 bits, so that the caller needn't care which width the file uses.
// Unsigned short is read as 16 bits and anything else as 32.
std::vector<std::uint32_t> Indices(const tinygltf::Model& model, int index)
{
    const tinygltf::Accessor& accessor = model.accessors.at(std::size_t(index));
    const tinygltf::BufferView& view = model.bufferViews.at(std::size_t(accessor.bufferView));
    // The accessor's offset counts from the start of its view, and the view's from the start of
    // the buffer, so both are added. Indices are tightly packed in glTF, which lets the loop step
    // by plain 2 or 4 bytes.
    const unsigned char* data = model.buffers.at(std::size_t(view.buffer)).data.data() + view.byteOffset + accessor.byteOffset;
    std::vector<std::uint32_t> indices(accessor.count);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            std::uint16_t narrow = 0;
            std::memcpy(&narrow, data + 2 * i, 2);
            indices[i] = narrow;
        } else {
            std::memcpy(&indices[i], data + 4 * i, 4);
        }
    }
    return indices;
}

// Every edge of the triangles in exactly two of them, once each way.
bool ClosedAndConsistent(const tinygltf::Model& model, const tinygltf::Primitive& primitive)
{
    const std::vector<std::uint32_t> indices = Indices(model, primitive.indices);
    // Counts edges by direction. Triangle (0, 1, 2) adds 0→1, 1→2 and 2→0; the neighbour across
    // the first edge must then add 1→0. Edges are matched by index and not by position, so
    // triangles have to share vertices to count as joined.
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k)
            ++directed[{int(indices[t + k]), int(indices[t + (k + 1) % 3])}];
    for (const auto& [edge, count] : directed) {
        // No way back means a hole. A count of 2 means that two triangles run along the edge in
        // the same direction, as when one is wound the wrong way round.
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            return false;
    }
    // A mesh without triangles has no edge to fail on, so it is refused here.
    return !indices.empty();
}

TEST(HeadlessMetaballRecord, TheGroupIsOneSurfaceAFrameEachShownAtItsFrameAlone)
{
    QTemporaryDir dir;
    const Recording recording = Record(dir, {});
    ASSERT_EQ(recording.run.code, 0) << recording.run.err;
    const std::vector<std::string> lines = Lines(recording.run.err);
    ASSERT_EQ(lines.size(), 1u) << recording.run.err;
    std::smatch counted;
    // The captured number of meshes is compared with the group's children further down. The match
    // refers into lines[0], which has to stay alive until then.
    ASSERT_TRUE(std::regex_search(lines[0], counted, std::regex(R"(\([0-9.]+ [kMG]B; metaball surfaces: (\d+) meshes, [0-9.]+ M triangles\))")))
        << lines[0];

    const tinygltf::Model& model = recording.model;
    std::vector<std::size_t> groups;
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
        EXPECT_EQ(model.nodes[n].name.rfind("Metaball.", 0), std::string::npos) << "a primitive of its own: " << n;
    // Only the roots of the scene are searched, so the group must stand at the top level. The dot
    // in the prefixes keeps "Metaballs." from matching "Metaball.".
    for (int n : model.scenes.at(0).nodes)
        if (model.nodes[std::size_t(n)].name.rfind("Metaballs.", 0) == 0)
            groups.push_back(std::size_t(n));
    ASSERT_EQ(groups.size(), 1u);
    const tinygltf::Node& group = model.nodes[groups[0]];
    ASSERT_GT(group.children.size(), std::size_t(kFrames / 2));
    EXPECT_EQ(std::to_string(group.children.size()), counted[1].str());

    // At each frame the one child named for it shows, and no other.
    const float rate = 30;
    // Keyed by the number at the end of the child's name. If two children bore the same number,
    // the later would replace the earlier and the count after the loop would fall short.
    std::map<int, int> childOfFrame;
    for (int child : group.children) {
        std::smatch frame;
        const std::string& name = model.nodes[std::size_t(child)].name;
        ASSERT_TRUE(std::regex_search(name, frame, std::regex(R"( frame (\d+)$)"))) << name;
        childOfFrame[std::stoi(frame[1].str())] = child;
    }
    int framesShown = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::vector<int> shown;
        // Frames become seconds at 30 a second: frame 12 is sampled at 0.4 s.
        for (int child : group.children)
            if (Shown(model, std::size_t(child), float(frame) / rate))
                shown.push_back(child);
        const auto own = childOfFrame.find(frame);
        // A frame may have no surface, but then no other frame's mesh may linger in its place.
        if (own == childOfFrame.end()) {
            EXPECT_TRUE(shown.empty()) << "frame " << frame << " has no surface";
            continue;
        }
        ++framesShown;
        EXPECT_EQ(shown, std::vector<int>{own->second}) << "frame " << frame;
    }
    // Ties the children to the recorded frames: a child numbered 24 or higher would never be its
    // frame's own, and the sum would be one too small.
    EXPECT_EQ(framesShown, int(group.children.size()));

    // Each surface: a closed mesh with normals, in the group's own grey.
    for (int child : group.children) {
        const tinygltf::Mesh& mesh = model.meshes.at(std::size_t(model.nodes[std::size_t(child)].mesh));
        ASSERT_EQ(mesh.primitives.size(), 1u);
        const tinygltf::Primitive& surface = mesh.primitives[0];
        EXPECT_EQ(surface.attributes.count("NORMAL"), 1u);
        EXPECT_TRUE(ClosedAndConsistent(model, surface)) << model.nodes[std::size_t(child)].name;
        const std::vector<double>& colour = model.materials.at(std::size_t(surface.material)).pbrMetallicRoughness.baseColorFactor;
        EXPECT_NEAR(colour[0], colour[2], 1e-6);
        // Base colours in glTF are linear: 200 / 255 = 0.784 in sRGB, and ((0.784 + 0.055) /
        // 1.055)^2.4 is about 0.578.
        EXPECT_NEAR(colour[0], 0.578, 0.01) << "sRGB 200 decoded";
    }

    // Skipping returns from the test, so it comes after all the checks that need no validator.
    if (!ValidatorAvailable())
        GTEST_SKIP() << "the glTF validator is not installed (./emberdrift installs it in tools/node_modules)";
    std::string report;
    EXPECT_EQ(Validate(recording.path, report), 0) << report;
    const nlohmann::json issues = nlohmann::json::parse(report)["issues"];
    EXPECT_EQ(issues["numErrors"], 0);
    EXPECT_EQ(issues["numWarnings"], 0);
}

TEST(HeadlessMetaballRecord, SpheresKeepANodeAndOneSharedSphereForEveryPrimitive)
{
    QTemporaryDir dir;
    const Recording recording = Record(dir, {"--metaballs", "spheres"});
    ASSERT_EQ(recording.run.code, 0) << recording.run.err;
    EXPECT_EQ(recording.run.err.find("metaball surfaces"), std::string::npos) << recording.run.err;
    const tinygltf::Model& model = recording.model;
    int primitives = 0;
    std::set<int> geometries;
    for (const tinygltf::Node& node : model.nodes) {
        EXPECT_EQ(node.name.rfind("Metaballs.", 0), std::string::npos) << "the group has no node";
        EXPECT_TRUE(node.children.empty()) << node.name;
        if (node.name.rfind("Metaball.", 0) != 0)
            continue;
        ++primitives;
        // Collects the accessor of the positions, not the mesh, so separate meshes pass as long as
        // they use the same vertex data.
        geometries.insert(model.meshes.at(std::size_t(node.mesh)).primitives.at(0).attributes.at("POSITION"));
    }
    // Without primitives the loop would check nothing, so more than 12 are required.
    EXPECT_GT(primitives, kFrames / 2);
    EXPECT_EQ(geometries.size(), 1u) << "one sphere for all";
}

} // namespace
