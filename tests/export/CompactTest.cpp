// What makes the file small, read back: shared meshes and looks, a channel
// only where a value changes, step keys only at changes, a never-born
// particle as a hidden node without channels, shared samplers; and what
// the file says besides (frame rate and range, which objects it holds).
#include "ExportFixture.h"
#include "RecordingScene.h"

#include <set>

namespace {

// The tests find a particle's node by its index, so they depend on nodes being written in the
// order the objects were created: the third cube is model.nodes[2].
class CompactTest : public ExportTest {};

TEST_F(CompactTest, ParticlesOfOneLookShareOneMeshAndOneMaterial)
{
    // The cubes differ only in name and position; neither may keep them from sharing a mesh and a
    // material.
    for (int i = 0; i < 50; ++i) {
        const tsxPOLYHEDRON cube = AddCube("cube " + std::to_string(i));
        KeyPlacement(cube, 0, {{float(i), 0, 0}});
        KeyPlacement(cube, 1, {{float(i), 1, 0}});
    }
    Export(PathOf("scene.glb"));
    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    EXPECT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.materials.size(), 1u);
}

TEST_F(CompactTest, AnimatedLooksAreSharedWhenTheyChangeAlikeAndOtherwiseShareOnlyAccessors)
{
    TColorRGBA red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    std::vector<tsxPOLYHEDRON> cubes;
    for (int i = 0; i < 4; ++i)
        cubes.push_back(AddCube("cube " + std::to_string(i)));
    // 0 and 1 change alike; 2 changes later; 3 holds one colour in its keys.
    for (int i = 0; i < 3; ++i) {
        KeyColour(MaterialOfObject(cubes[i]), 0, red);
        KeyColour(MaterialOfObject(cubes[i]), i < 2 ? 5 : 7, blue);
    }
    KeyColour(MaterialOfObject(cubes[3]), 2, blue);
    // Set after the key, so the material's present red disagrees with its only key, blue; the
    // export must go by the key.
    tsxMaterialSetColor(MaterialOfObject(cubes[3]), &red); // its present colour is not what a player shows
    Export(PathOf("scene.glb"));
    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));

    // A node names its look only through its mesh, so sharing a material is read from node to mesh
    // to primitive. With at(), a node without a mesh (index -1) throws instead of reading outside
    // the vector.
    const auto materialOf = [&](int node) { return model.meshes.at(model.nodes.at(node).mesh).primitives.at(0).material; };
    EXPECT_EQ(model.nodes[0].mesh, model.nodes[1].mesh);
    EXPECT_NE(model.nodes[0].mesh, model.nodes[2].mesh);
    EXPECT_NE(materialOf(0), materialOf(2));
    // A glTF primitive names its material, so another look needs another mesh. The attributes map
    // names to accessor indices; equal maps mean that both meshes use the same stored vertex data.
    EXPECT_EQ(model.meshes[0].primitives[0].attributes, model.meshes.at(model.nodes[2].mesh).primitives[0].attributes);
    // One material for cubes 0 and 1 together, one for cube 2, whose change comes at frame 7
    // instead of 5, and one for cube 3.
    EXPECT_EQ(model.materials.size(), 3u);
    // An animated look shows its first key's colour to a player without
    // the pointer extension; a look whose keys hold one colour shows that.
    EXPECT_EQ(model.materials.at(materialOf(0)).pbrMetallicRoughness.baseColorFactor, (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(model.materials.at(materialOf(3)).pbrMetallicRoughness.baseColorFactor, (std::vector<double>{0, 0, 1, 1}));
    // A single key never changes the colour, so it belongs in the material itself and needs no
    // channel.
    EXPECT_EQ(PointerChannel(model, "/materials/" + std::to_string(materialOf(3)) + "/pbrMetallicRoughness/baseColorFactor"),
              nullptr);
}

TEST_F(CompactTest, ChannelsOnlyWhereValuesChangeAndStepKeysOnlyAtChanges)
{
    const RecordingScene scene = BuildRecordingScene(4, 20);
    Export(PathOf("scene.glb"));
    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    // Particle 0 is never born: a hidden node with no channel at all.
    for (const char* path : {"translation", "rotation", "scale"})
        EXPECT_EQ(ChannelOf(model, 0, path), nullptr) << path;
    EXPECT_EQ(PointerChannel(model, "/nodes/0/extensions/KHR_node_visibility/visible"), nullptr);
    // The zero scale hides the node in players that do not know the visibility extension.
    EXPECT_EQ(model.nodes[0].scale, (std::vector<double>{0, 0, 0}));
    EXPECT_FALSE(model.nodes[0].extensions.at("KHR_node_visibility").Get("visible").Get<bool>());
    // Particle 1 moves but never turns.
    EXPECT_NE(ChannelOf(model, 1, "translation"), nullptr);
    EXPECT_EQ(ChannelOf(model, 1, "rotation"), nullptr);
    EXPECT_NE(ChannelOf(model, 2, "rotation"), nullptr);
    // Scale: one STEP key per change of shown, hidden or size, no more.
    for (int node = 1; node < 4; ++node) {
        SCOPED_TRACE(node);
        const tinygltf::AnimationChannel* scale = ChannelOf(model, node, "scale");
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(SamplerOf(model, *scale).interpolation, "STEP");
        const std::vector<float> values = FloatsOf(model, SamplerOf(model, *scale).output);
        // Scales lie flat, three floats to a key, so i = 3 compares the second key with the first.
        // Only neighbours are compared: a size may come back after the particle was hidden.
        for (std::size_t i = 3; i < values.size(); i += 3)
            EXPECT_FALSE(values[i] == values[i - 3] && values[i + 1] == values[i - 2] && values[i + 2] == values[i - 1])
                << "a repeated scale at key " << i / 3;
        // The keys the host recorded give the count to expect, so a visibility channel with a key
        // for each frame would fail here.
        std::vector<tsxhost::VisibilityKey> keys = tsxhost::VisibilityKeys(scene.particles[node]);
        const tinygltf::AnimationChannel* shown =
            PointerChannel(model, "/nodes/" + std::to_string(node) + "/extensions/KHR_node_visibility/visible");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(UintsOf(model, SamplerOf(model, *shown).output).size(), keys.size()) << "the recording keys only changes";
    }
}

TEST_F(CompactTest, ParticlesBornTogetherShareTheirStepSamplers)
{
    std::vector<tsxPOLYHEDRON> cubes;
    for (int i = 0; i < 6; ++i) {
        cubes.push_back(AddCube("cube " + std::to_string(i)));
        KeyVisibility(cubes.back(), 0, false);
        KeyVisibility(cubes.back(), 3, true);
        // The positions differ from cube to cube, so the translation values cannot be shared, but
        // the keyed frames are the same and one time accessor can serve all six.
        for (int frame = 0; frame < 6; ++frame)
            KeyPlacement(cubes.back(), frame, {{float(i + frame), 0, 0}});
    }
    Export(PathOf("scene.glb"));
    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    // The sets collect indices, so a size of 1 means that the six nodes name the very same sampler
    // or accessor, not merely equal copies.
    std::set<int> scaleSamplers, timeAccessors;
    for (int node = 0; node < 6; ++node) {
        scaleSamplers.insert(ChannelOf(model, node, "scale")->sampler);
        timeAccessors.insert(SamplerOf(model, *ChannelOf(model, node, "translation")).input);
    }
    EXPECT_EQ(scaleSamplers.size(), 1u);
    EXPECT_EQ(timeAccessors.size(), 1u);
}

TEST_F(CompactTest, TheFileSaysItsFrameRateAndFrameRange)
{
    // The first case has no keys and must give the range 0 to 0. In the others the first frame
    // comes from a placement key and the last from a visibility key, so both kinds must count
    // towards the range.
    const struct {
        float rate;
        int first, last;
        const char* written; // frameRate as JSON
    } cases[] = {{30, 0, 0, "30"}, {24, 2, 17, "24"}, {29.97f, 0, 9, "29.97"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        tsxhost::ResetScene();
        tsxhost::SetBaseFramerate(c.rate);
        const tsxPOLYHEDRON cube = AddCube("cube");
        if (c.last > 0) {
            KeyPlacement(cube, c.first, {{0, 0, 0}});
            KeyVisibility(cube, c.last, false);
        }
        Export(PathOf("scene.glb"));
        const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
        const tinygltf::Value& extras = model.asset.extras.Get("emberdrift");
        ASSERT_TRUE(extras.IsObject());
        // 29.97 has no exact float value: c.rate lies slightly below it, so the comparison needs a
        // tolerance.
        EXPECT_NEAR(extras.Get("frameRate").GetNumberAsDouble(), c.rate, 1e-5);
        EXPECT_EQ(extras.Get("firstFrame").GetNumberAsInt(), c.first);
        EXPECT_EQ(extras.Get("lastFrame").GetNumberAsInt(), c.last);
    }
}

TEST_F(CompactTest, IncludeLeavesOutTheObjectsItTurnsAway)
{
    const tsxPOLYHEDRON kept = AddCube("particle");
    const tsxPOLYHEDRON left = AddCube("proxy");
    KeyPlacement(left, 0, {{0, 0, 0}});
    // The object left out has the later key, at frame 40, so a last frame of 10 shows that its
    // keys do not stretch the range either.
    KeyPlacement(left, 40, {{1, 0, 0}});
    KeyPlacement(kept, 0, {{0, 0, 0}});
    KeyPlacement(kept, 10, {{0, 1, 0}});
    ExportOptions options;
    // Captures `kept` by reference, which holds because Export runs while the variable is still in
    // scope.
    options.include = [&](tsxHANDLE object) { return object == kept; };
    Export(PathOf("scene.glb"), options);
    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    ASSERT_EQ(model.nodes.size(), 1u);
    EXPECT_EQ(model.nodes[0].name, "particle");
    EXPECT_EQ(model.asset.extras.Get("emberdrift").Get("lastFrame").GetNumberAsInt(), 10);
}

// Colour bands: no material animation; a child per colour, each drawing
// the geometry with a shared band material, shown in turn by step scales.
TEST_F(CompactTest, ColourBandsSwitchSharedMaterialsThroughChildNodes)
{
    const TColorRGBA yellow{255, 214, 80, 255}, red{130, 22, 8, 70};
    std::vector<tsxPOLYHEDRON> cubes;
    for (int i = 0; i < 3; ++i) {
        cubes.push_back(AddCube("cube " + std::to_string(i)));
        // Each cube changes one frame later than the one before: cube 1 has yellow at 3 and red at
        // 10. The band materials must be shared although the times differ.
        KeyColour(MaterialOfObject(cubes.back()), 2 + i, yellow);
        KeyColour(MaterialOfObject(cubes.back()), 9 + i, red);
    }
    AddCube("still");
    ExportOptions options;
    options.colours = ColourMode::Bands;
    Export(PathOf("scene.glb"), options);
    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));

    EXPECT_EQ(model.materials.size(), 3u) << "yellow, red and the still cube's grey";
    // Only the three particles and the still cube are roots; the colour children hang below their
    // particle and must not be listed in the scene as well.
    ASSERT_EQ(model.scenes.at(0).nodes.size(), 4u);
    for (const tinygltf::Animation& animation : model.animations)
        for (const tinygltf::AnimationChannel& channel : animation.channels)
            EXPECT_NE(channel.target_path, "pointer");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const tinygltf::Node& particle = model.nodes[i];
        // In tinygltf -1 means no mesh. The particle's own node draws nothing, or its geometry
        // would appear on top of the child in force.
        EXPECT_EQ(particle.mesh, -1);
        ASSERT_EQ(particle.children.size(), 2u);
        for (std::size_t c = 0; c < 2; ++c) {
            const int child = particle.children[c];
            const int shown = c == 0 ? 2 + i : 9 + i; // the frame its colour takes over
            const int material = model.meshes.at(model.nodes.at(child).mesh).primitives.at(0).material;
            // Alpha alone tells the two bands apart, 1 for yellow and 70 / 255, about 0.27, for
            // red, which also proves that the children come in the order of the keys.
            EXPECT_NEAR(model.materials.at(material).pbrMetallicRoughness.baseColorFactor[3], c == 0 ? 1.0 : 70 / 255.0, 1e-6);
            for (int frame = 0; frame < 14; ++frame) {
                // The first colour also holds before its own key, so its child is on from frame 0.
                // For cube 1 yellow is on in frames 0 to 9 and red from 10, with exactly one child
                // on at each frame.
                const bool inForce = c == 0 ? frame < 9 + i : frame >= shown;
                // Animation times are in seconds, so the frame is divided by the rate of 30. The
                // scales must be exactly 1 or 0; a blend between two keys would fail.
                EXPECT_EQ(NodeValueAt(model, child, "scale", frame / 30.0f)[0], inForce ? 1.0f : 0.0f)
                    << "child " << c << " at frame " << frame;
            }
        }
    }
    // Yellow, red and the still cube's grey give three; separate meshes for each particle would
    // give seven.
    EXPECT_EQ(model.meshes.size(), 3u) << "one mesh per band, shared by every particle";
}

} // namespace
