// A real client: Debian's Blender imports a recording whose particles share
// meshes and materials, headless, and its script checks every particle is
// animated and, at every keyed frame, placed and shown as the host's keys
// say (tests/export/blender/check_import.py); and a metaball group exported
// as its surface shows each frame's surface at that frame alone
// (check_surfaces.py).
#include "ExportFixture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

class BlenderClientTest : public ExportTest {};

// Runs one of tests/export/blender's scripts on an exported file.
void ExpectBlenderPasses(const char* script, const std::string& file, const std::string& expected)
{
    // Factory startup keeps a user's own Blender settings out of the result. Blender exits with 0
    // after a failed script unless --python-exit-code says otherwise. What follows the bare -- is
    // left for the script to read, and 2>&1 puts error messages into the same pipe as the normal
    // output.
    const std::string command = std::string("'") + BLENDER_EXECUTABLE +
                                "' -b --factory-startup --python-exit-code 1 --python '" + script + "' -- '" + file +
                                "' '" + expected + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    std::size_t n;
    // Reads to the end before pclose waits for the process; a child whose pipe is full would block
    // on its next write.
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, n);
    const int status = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED comes first and a Blender
    // killed by a signal counts as a failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // An exit status of 0 is not enough: the script must also have printed its report, or a run
    // that checked nothing would pass.
    EXPECT_NE(output.find("checked "), std::string::npos) << output;
}

// Three flights of four particles, each flight born together and taking the
// same colours; five still cubes of one colour.
std::vector<tsxPOLYHEDRON> BuildFlights()
{
    std::vector<tsxPOLYHEDRON> particles;
    for (int flight = 0; flight < 3; ++flight)
        for (int p = 0; p < 4; ++p) {
            const tsxPOLYHEDRON cube = AddCube("spark " + std::to_string(flight) + "." + std::to_string(p));
            particles.push_back(cube);
            // Flights are born at frames 2, 7 and 12 and die at 14, 19 and 24. A particle is shown
            // from born up to but not including dies, so its last placement and colour keys are at
            // dies - 1.
            const int born = 2 + 5 * flight, dies = born + 12;
            KeyPlacement(cube, 0, {{0, 0, 0}, {}, {0.2f, 0.2f, 0.2f}});
            KeyVisibility(cube, 0, false);
            KeyVisibility(cube, born, true);
            KeyColour(MaterialOfObject(cube), born, {255, 214, 80, 255});
            KeyColour(MaterialOfObject(cube), dies - 1, {130, 22, 8, 120});
            // Position depends on flight, particle and age, so mixed-up particles or frames give
            // wrong places. Flight 1, particle 2 at age 5 stands at x 0.6 + 0.5 = 1.1, y -0.2 +
            // 0.5 = 0.3 and z 2 - 0.5 = 1.5.
            for (int frame = born; frame < dies; ++frame) {
                const float age = float(frame - born);
                KeyPlacement(cube, frame,
                             {{0.3f * p + 0.1f * age, -0.2f * flight + 0.05f * age * p, 0.4f * age - 0.02f * age * age},
                              {0.2f * age, 0.1f * p, -0.3f * age},
                              {0.2f, 0.2f, 0.2f}});
            }
            KeyVisibility(cube, dies, false);
        }
    TColorRGBA grey{90, 90, 100, 255};
    for (int i = 0; i < 5; ++i) {
        const tsxPOLYHEDRON cube = AddCube("still " + std::to_string(i));
        tsxMaterialSetColor(MaterialOfObject(cube), &grey);
        TVec3f at{float(i), 3, 0};
        tsxGNodeSetLocation(cube, &at);
    }
    // The still cubes are not returned: they have no keys, and Expected needs at least one
    // visibility key for each object it is given.
    return particles;
}

// Turns the host's keys into the JSON the import script compares with: one row of frame, x, y, z
// and shown (1 or 0) per placement key. A particle of flight 0 gives 13 rows, a hidden one at
// frame 0 and shown ones at frames 2 to 13.
nlohmann::json Expected(const std::vector<tsxPOLYHEDRON>& particles, std::size_t sharedMeshes)
{
    nlohmann::json objects = nlohmann::json::array();
    for (tsxPOLYHEDRON particle : particles) {
        const std::vector<tsxhost::VisibilityKey> visibility = tsxhost::VisibilityKeys(particle);
        nlohmann::json keys = nlohmann::json::array();
        for (const tsxhost::PlacementKey& key : tsxhost::PlacementKeys(particle)) {
            bool visible = visibility.front().visible;
            // The last visibility key at or before the frame wins, which relies on the keys coming
            // in frame order.
            for (const tsxhost::VisibilityKey& v : visibility)
                if (v.frame <= key.frame)
                    visible = v.visible;
            const TVec3f& l = key.placement.location;
            keys.push_back({key.frame, l.x, l.y, l.z, visible ? 1 : 0});
        }
        objects.push_back({{"name", tsxhost::Name(particle)}, {"animated", true}, {"keys", keys}});
    }
    return {{"frameRate", 30}, {"objects", objects}, {"sharedMeshes", sharedMeshes}};
}

TEST_F(BlenderClientTest, BlenderImportsTheParticlesAnimatedAndWhereTheirKeysPutThem)
{
    if (std::string(BLENDER_EXECUTABLE).find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "BLENDER IS NOT INSTALLED: the client test cannot run (./emberdrift installs Debian's blender)";
    for (ColourMode colours : {ColourMode::Pointer, ColourMode::Bands}) {
        SCOPED_TRACE(colours == ColourMode::Bands ? "colour bands" : "pointer colours");
        // Without the reset the second colour mode would export the first mode's cubes as well.
        tsxhost::ResetScene();
        const std::vector<tsxPOLYHEDRON> particles = BuildFlights();
        ExportOptions options;
        options.colours = colours;
        Export(PathOf("flights.glb"), options);
        const tinygltf::Model model = LoadModel(PathOf("flights.glb"));
        // Particles of one flight share a look, the still cubes another:
        // four meshes in all, or in colour bands one per band and the grey.
        EXPECT_LE(model.meshes.size(), 4u);
        EXPECT_LE(model.materials.size(), 4u);
        {
            // The unnamed stream is closed at the end of this statement, so the file is complete
            // before Blender opens it.
            std::ofstream(PathOf("expected.json")) << Expected(particles, colours == ColourMode::Pointer ? 4 : 3);
        }
        ExpectBlenderPasses(BLENDER_SCRIPT, PathOf("flights.glb"), PathOf("expected.json"));
    }
}

// A group of three: two drift together and merge, the third is born at
// frame 3; nothing is shown at frame 0.
tsxMETABALL BuildMergingGroup()
{
    tsxMETABALL group = 0;
    EXPECT_NE(tsxMetaballCreate(&group), 0);
    tsxSceneAddObject(group, 1);
    for (int i = 0; i < 3; ++i) {
        tsxMETABALL primitive = 0;
        EXPECT_NE(tsxMetaballPrimitiveCreate(group, &primitive, 0), 0);
        KeyVisibility(primitive, 0, false);
        KeyVisibility(primitive, i < 2 ? 1 : 3, true);
        // The first two primitives close in from x -1.6 and 1.6 at frame 0 to -0.55 and 0.55 at
        // frame 7, both at z 1. The third stays at x 0; i / 2 is an integer division, so only it
        // is raised, to z 1.5.
        for (int frame = 0; frame < 8; ++frame)
            KeyPlacement(primitive, frame,
                         {{i == 2 ? 0.0f : (i == 0 ? -1.0f : 1.0f) * (1.6f - 0.15f * float(frame)), 0, 1.0f + 0.5f * float(i / 2)},
                          {},
                          {0.8f, 0.8f, 0.8f}});
    }
    return group;
}

TEST_F(BlenderClientTest, BlenderShowsAMetaballGroupsSurfaceOfEachFrameAtThatFrameAlone)
{
    if (std::string(BLENDER_EXECUTABLE).find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "BLENDER IS NOT INSTALLED: the client test cannot run (./emberdrift installs Debian's blender)";
    const tsxMETABALL group = BuildMergingGroup();
    ExportOptions options;
    options.metaballs = MetaballMode::Surface;
    Export(PathOf("goo.glb"), options);
    const tinygltf::Model model = LoadModel(PathOf("goo.glb"));
    // Each frame starts at zero triangles, so a frame for which the file holds no surface is still
    // listed and checked as empty.
    nlohmann::json frames = nlohmann::json::object();
    for (int frame = 0; frame < 8; ++frame)
        frames[std::to_string(frame)] = 0;
    for (const tinygltf::Node& node : model.nodes) {
        // The frame number is what follows the last " frame ", which is seven characters long: a
        // name ending in " frame 5" gives the key "5". Nodes without that mark or without a mesh
        // are passed over, as they have no surface to count.
        const std::size_t at = node.name.rfind(" frame ");
        if (at == std::string::npos || node.mesh < 0)
            continue;
        const tinygltf::Primitive& surface = model.meshes.at(std::size_t(node.mesh)).primitives.at(0);
        // Three indices make one triangle, so an accessor of 36 indices counts as 12.
        frames[node.name.substr(at + 7)] = model.accessors.at(std::size_t(surface.indices)).count / 3;
    }
    EXPECT_EQ(frames["0"], 0);
    // Guards against an export without any surface, for which zeros throughout would agree with an
    // empty import.
    EXPECT_GT(frames["7"], 0);
    {
        std::ofstream(PathOf("expected.json"))
            << nlohmann::json{{"frameRate", 30}, {"group", tsxhost::Name(group)}, {"frames", frames}};
    }
    ExpectBlenderPasses(BLENDER_SURFACE_SCRIPT, PathOf("goo.glb"), PathOf("expected.json"));
}

} // namespace
