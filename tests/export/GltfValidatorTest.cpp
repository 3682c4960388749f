// Every kind of scene the exporter meets, through the Khronos validator, as
// .glb and as .gltf: no errors and no warnings (infos are fine: the validator
// reports KHR_node_visibility, which it does not know, as one).
#include "ExportFixture.h"
#include "MeshImport.h"
#include "RecordingScene.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

namespace {

// The status stays -1 when the validator could not be started or did not exit by itself.
struct ValidatorRun {
    int status = -1;
    std::string output;
};

ValidatorRun RunValidator(const std::string& file)
{
    ValidatorRun run;
    // Quotes keep spaces in the paths together. Error output is merged in, so a failing run
    // explains itself in the test's message.
    const std::string command =
        std::string("'") + NODE_EXECUTABLE + "' '" + GLTF_VALIDATOR_SCRIPT + "' '" + file + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char chunk[4096];
    std::size_t n;
    // Read to the end before closing: a validator with a long report would otherwise block on a
    // full pipe or lose its output.
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.output.append(chunk, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, from which the exit code has to be extracted.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Scenes, each built on a fresh host.
void StaticCubes()
{
    // One opaque colour, one translucent and one untouched material; the glass cube is also turned
    // and unevenly sized.
    const tsxPOLYHEDRON a = AddCube("red");
    const tsxPOLYHEDRON b = AddCube("glass");
    AddCube("plain");
    TColorRGBA red{255, 0, 0, 255}, glass{90, 160, 255, 100};
    tsxMaterialSetColor(MaterialOfObject(a), &red);
    tsxMaterialSetColor(MaterialOfObject(b), &glass);
    TVec3f turn{0.4f, -1.2f, 2.5f}, size{2, 0.5f, 1};
    tsxGNodeSetRotation(b, &turn);
    tsxGNodeSetSize(b, &size);
}

void Recording()
{
    for (int p = 0; p < 3; ++p) {
        const tsxPOLYHEDRON cube = AddCube("particle " + std::to_string(p));
        for (int frame = 0; frame < 12; ++frame) {
            KeyPlacement(cube, frame, {{float(frame + p), 0.5f * frame, float(frame * frame) * 0.1f},
                                       {0.3f * frame, 0.7f * frame, -0.9f * frame},
                                       {1.0f + 0.1f * frame, 1, 1}});
            // Particle p gets visibility keys at frames p, p + 4 and p + 8, so it is shown, hidden
            // and shown again, each particle at frames of its own.
            if (frame % 4 == p)
                KeyVisibility(cube, frame, frame % 8 < 4);
        }
        KeyColour(MaterialOfObject(cube), 0, {255, 255, 0, 255});
        // Alpha falls from 255 to 64, so an opaque material turns translucent within the
        // animation.
        KeyColour(MaterialOfObject(cube), 6, {0, 128, 255, 64});
    }
}

void Metaballs()
{
    tsxMETABALL group = 0;
    ASSERT_NE(tsxMetaballCreate(&group), 0);
    tsxSceneAddObject(group, 1);
    for (int i = 0; i < 2; ++i) {
        tsxMETABALL primitive = 0;
        ASSERT_NE(tsxMetaballPrimitiveCreate(group, &primitive, 0), 0);
        for (int frame = 0; frame < 4; ++frame)
            KeyPlacement(primitive, frame, {{float(i), 0, float(frame)}, {}, {0.5f, 0.5f, 0.5f}});
    }
}

void HiddenAndMixed()
{
    const tsxPOLYHEDRON hidden = AddCube("hidden");
    tsxMNodeSetInvisible(hidden);
    const tsxPOLYHEDRON sphere = tsxCreateSphere(8, 6, 1.5f);
    tsxSceneAddObject(sphere, 1);
    const tsxPOLYHEDRON plane = tsxCreatePlane(1, 1.0f);
    tsxSceneAddObject(plane, 1);
}

// What a careless scene leaves: an object without faces, a face without
// area, a size so large for its tiny geometry that its scale overflows.
void Degenerate()
{
    const tsxPOLYHEDRON empty = tsxPolyhCreate();
    tsxSceneAddObject(empty, 1);
    // Of this process alone: the scene is built by tests that run side by side.
    const std::string path = std::string(::testing::TempDir()) + "/degenerate-" + std::to_string(getpid()) + ".obj";
    {
        // The inner block closes the stream, so the file is fully written before the import reads
        // it.
        std::ofstream obj(path);
        // The first face has its three corners on the x axis and so no area; the second is a
        // proper triangle.
        obj << "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 4\n";
    }
    std::string error;
    ASSERT_NE(ImportMesh(path, error), 0u) << error;
    std::remove(path.c_str());
    const tsxPOLYHEDRON speck = tsxCreateCube(1, 1e-5f, 1e-5f, 1e-5f);
    tsxSceneAddObject(speck, 1);
    KeyPlacement(speck, 0, {{0, 0, 0}, {}, {1e-5f, 1e-5f, 1e-5f}});
    // 1e38 over an edge of 1e-5 is a scale of 1e43, beyond the largest float of about 3.4e38.
    KeyPlacement(speck, 1, {{0, 0, 0}, {}, {1e38f, 1e38f, 1e38f}});
}

void Empty() {}

void Particles() { BuildRecordingScene(); }

// Metaballs drawn as their merged surface, a group still and one animated.
void MetaballSurfaces()
{
    // The keyed group comes from the scene above; the one added here has no keys.
    Metaballs();
    tsxMETABALL still = 0, primitive = 0;
    ASSERT_NE(tsxMetaballCreate(&still), 0);
    tsxSceneAddObject(still, 1);
    ASSERT_NE(tsxMetaballPrimitiveCreate(still, &primitive, 0), 0);
}

// The defaults let most rows of the table give just a name and a builder.
struct SceneCase {
    const char* name;
    std::function<void()> build;
    ColourMode colours = ColourMode::Pointer;
    MetaballMode metaballs = MetaballMode::Spheres;
};

// gtest finds this by its name and signature and prints the scene's name in place of the object's
// raw bytes.
void PrintTo(const SceneCase& scene, std::ostream* out) { *out << scene.name; }

const SceneCase kScenes[] = {
    {"StaticCubes", StaticCubes}, {"Recording", Recording}, {"Metaballs", Metaballs},
    {"HiddenAndMixed", HiddenAndMixed}, {"Degenerate", Degenerate}, {"Empty", Empty},
    {"Particles", Particles}, {"ParticlesInColourBands", Particles, ColourMode::Bands},
    {"MetaballSurfaces", MetaballSurfaces, ColourMode::Pointer, MetaballMode::Surface},
};

// ExportTest already is a gtest fixture, so the parameter comes in through the interface class;
// TestWithParam would bring a second Test base.
class ValidatorTest : public ExportTest,
                      public ::testing::WithParamInterface<std::tuple<SceneCase, std::string>> {};

TEST_P(ValidatorTest, ReportsNoErrorsAndNoWarnings)
{
    // A missing tool skips the test instead of failing it, before any scene is built.
    if (!std::filesystem::exists(GLTF_VALIDATOR_MODULES))
        GTEST_SKIP() << "tools/node_modules is missing: run `npm ci` in tools/ (./emberdrift does) to validate";
    // CMake leaves a value ending in NOTFOUND when it cannot find a program.
    if (std::string(NODE_EXECUTABLE).find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "node is not installed: the glTF validator cannot run";

    const auto& [scene, extension] = GetParam();
    scene.build();
    const std::string path = PathOf("scene." + extension);
    ExportOptions options;
    options.colours = scene.colours;
    options.metaballs = scene.metaballs;
    Export(path, options);

    const ValidatorRun run = RunValidator(path);
    ASSERT_NE(run.status, 2) << run.output;
    // With exceptions turned off, output that is not JSON gives a discarded value, and the next
    // check can show the text itself.
    const nlohmann::json report = nlohmann::json::parse(run.output, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << run.output;
    EXPECT_EQ(report["issues"]["numErrors"], 0) << run.output;
    EXPECT_EQ(report["issues"]["numWarnings"], 0) << run.output;
    // Checked last, so that a bad exit code comes after the counts that may explain it.
    EXPECT_EQ(run.status, 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Scenes, ValidatorTest,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::Values(std::string("glb"), std::string("gltf"))),
                         [](const auto& info) {
                             // Gives names such as StaticCubes_glb; gtest accepts letters, digits
                             // and underscores here, and each name must be unique.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

} // namespace
