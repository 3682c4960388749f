// What the exported file says, read back with tinygltf: nodes, meshes,
// materials, the axis change and the animation against the host's keys.
#include "ExportFixture.h"

#include <array>
#include <cmath>

namespace {

using Vec3 = std::array<double, 3>;

// A quarter turn about the x axis, not a mirror, so triangles keep their winding: (1, 2, 3)
// becomes (1, 3, -2).
Vec3 ToYUp(const TVec3f& v) { return {v.x, v.z, -v.y}; }

// Expects a unit quaternion in glTF's order x, y, z, w. A quarter turn about y, (0, 0.707, 0,
// 0.707), takes (1, 0, 0) to (0, 0, -1): uv is (0, 0, -0.707), uuv is (-0.5, 0, 0).
Vec3 Rotate(const std::vector<double>& q, const Vec3& v)
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // v + 2w (u x v) + 2 u x (u x v), u = (x, y, z)
    const Vec3 uv = {y * v[2] - z * v[1], z * v[0] - x * v[2], x * v[1] - y * v[0]};
    const Vec3 uuv = {y * uv[2] - z * uv[1], z * uv[0] - x * uv[2], x * uv[1] - y * uv[0]};
    return {v[0] + 2 * (w * uv[0] + uuv[0]), v[1] + 2 * (w * uv[1] + uuv[1]), v[2] + 2 * (w * uv[2] + uuv[2])};
}

// Applies scale, then rotation, then translation, the order glTF sets for a node. It reads all
// three vectors by index, so it needs a node on which none was left out as a default. Parents are
// not followed.
Vec3 NodeToWorld(const tinygltf::Node& node, const Vec3& p)
{
    const Vec3 scaled = {p[0] * node.scale[0], p[1] * node.scale[1], p[2] * node.scale[2]};
    const Vec3 turned = Rotate(node.rotation, scaled);
    return {turned[0] + node.translation[0], turned[1] + node.translation[1], turned[2] + node.translation[2]};
}

double Distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A node without a mesh has index -1, which at() rejects with an exception, so the test fails
// there instead of reading outside the list.
const tinygltf::Primitive& FirstPrimitive(const tinygltf::Model& model, int node)
{
    return model.meshes.at(model.nodes.at(node).mesh).primitives.at(0);
}

class ContentTest : public ExportTest {};

TEST_F(ContentTest, NodesFollowCreationOrderWithTheirNames)
{
    // The two empty names, on the second cube and on the metaball primitive, make the exporter
    // invent one. The primitive is the third node although the group was created before it, so it
    // has to become "Object 3", not "Object 4".
    AddCube("first");
    AddCube("");
    tsxMETABALL group = 0, primitive = 0;
    tsxMetaballCreate(&group);
    tsxSceneAddObject(group, 1);
    tsxMetaballPrimitiveCreate(group, &primitive, 0);
    tsxhost::SetName(primitive, "");
    AddCube("last");
    const tsxPOLYHEDRON outside = tsxCreateCube(1, 1, 1, 1); // never added to the scene
    tsxhost::SetName(outside, "outside");
    Export(PathOf("scene.glb"));

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    std::vector<std::string> names;
    for (const tinygltf::Node& node : model.nodes)
        names.push_back(node.name);
    // The group has no node of its own; "Object N" counts the nodes.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "Object 2", "Object 3", "last"}));
    // All four nodes are roots of the one scene; none hangs below another.
    ASSERT_EQ(model.scenes.size(), 1u);
    EXPECT_EQ(model.scenes[0].nodes, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_GE(model.nodes[2].mesh, 0) << "a metaball primitive is drawn as a sphere";
}

TEST_F(ContentTest, ObjectsOfOneGeometryShareOneMesh)
{
    AddCube("a");
    AddCube("b");
    AddCube("c");
    // The odd one out: without a second geometry, an exporter that gave every node mesh 0 would
    // pass the comparisons below.
    const tsxPOLYHEDRON sphere = tsxCreateSphere(8, 6, 1.0f);
    tsxSceneAddObject(sphere, 1);
    Export(PathOf("scene.glb"));

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    ASSERT_EQ(model.nodes.size(), 4u);
    EXPECT_EQ(model.meshes.size(), 2u);
    EXPECT_EQ(model.nodes[0].mesh, model.nodes[1].mesh);
    EXPECT_EQ(model.nodes[0].mesh, model.nodes[2].mesh);
    EXPECT_NE(model.nodes[0].mesh, model.nodes[3].mesh);
    // A cube: six quads, each with its own four corners, as twelve triangles.
    const tinygltf::Primitive& cube = FirstPrimitive(model, 0);
    EXPECT_EQ(model.accessors.at(cube.attributes.at("POSITION")).count, 24u);
    EXPECT_EQ(model.accessors.at(cube.indices).count, 36u);
}

TEST_F(ContentTest, MeshesWithDifferentColoursShareTheirAccessors)
{
    // glTF puts the material on the primitive, not on the node, so a second colour needs a second
    // mesh. That mesh should still point at the same vertex and index accessors instead of storing
    // the cube twice.
    const tsxPOLYHEDRON red = AddCube("red");
    const tsxPOLYHEDRON blue = AddCube("blue");
    const tsxPOLYHEDRON alsoRed = AddCube("also red");
    // Channels of 0 and 255 come out as exactly 0 and 1 even after the change to linear light,
    // which allows the exact comparison below. Alpha 128 makes the blue one translucent.
    TColorRGBA redColour{255, 0, 0, 255}, blueColour{0, 0, 255, 128};
    tsxMaterialSetColor(MaterialOfObject(red), &redColour);
    tsxMaterialSetColor(MaterialOfObject(alsoRed), &redColour);
    tsxMaterialSetColor(MaterialOfObject(blue), &blueColour);
    Export(PathOf("scene.glb"));

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    EXPECT_EQ(model.materials.size(), 2u);
    EXPECT_EQ(model.nodes[0].mesh, model.nodes[2].mesh);
    // Fatal, because comparing the accessors of a mesh with themselves would prove nothing.
    ASSERT_NE(model.nodes[0].mesh, model.nodes[1].mesh);
    EXPECT_EQ(FirstPrimitive(model, 0).attributes, FirstPrimitive(model, 1).attributes);
    EXPECT_EQ(FirstPrimitive(model, 0).indices, FirstPrimitive(model, 1).indices);

    const tinygltf::Material& redMaterial = model.materials.at(FirstPrimitive(model, 0).material);
    const tinygltf::Material& blueMaterial = model.materials.at(FirstPrimitive(model, 1).material);
    EXPECT_EQ(redMaterial.pbrMetallicRoughness.baseColorFactor, (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(redMaterial.alphaMode, "OPAQUE");
    // Alpha is a plain share of 255, about 0.502, and does not go through the sRGB curve as the
    // colour channels do.
    EXPECT_NEAR(blueMaterial.pbrMetallicRoughness.baseColorFactor[3], 128 / 255.0, 1e-6);
    EXPECT_EQ(blueMaterial.alphaMode, "BLEND");
}

// The whole chain at once: placement, the Euler convention, the size's scale,
// the local mesh and the change from z-up to y-up must together put every
// vertex where the host has it.
TEST_F(ContentTest, VerticesLandWhereTheHostHasThem)
{
    const tsxPOLYHEDRON cube = AddCube("turned");
    // Three different angles and three different sizes, so that swapped axes or a wrong turn order
    // move the corners. None of the vectors is at its default either, which NodeToWorld relies on.
    TVec3f location{1, 2, 3}, rotation{0.3f, -0.5f, 1.1f}, size{2, 1, 0.5f};
    tsxGNodeSetLocation(cube, &location);
    tsxGNodeSetRotation(cube, &rotation);
    tsxGNodeSetSize(cube, &size);
    Export(PathOf("scene.gltf"));

    const tinygltf::Model model = LoadModel(PathOf("scene.gltf"));
    const tinygltf::Node& node = model.nodes.at(0);
    const std::vector<float> local = FloatsOf(model, FirstPrimitive(model, 0).attributes.at("POSITION"));
    const tsxhost::WorldMesh host = tsxhost::MeshOf(cube);
    // The host shares its 8 corners between faces while the file repeats them per face, so
    // vertices are matched by position, not by index.
    ASSERT_EQ(host.positions.size(), 8u);
    // The match is checked both ways: each written vertex must lie on a host corner, and each host
    // corner must be hit. Without the second half a mesh collapsed into a single corner would
    // pass.
    std::vector<bool> reached(host.positions.size(), false);
    for (std::size_t i = 0; i < local.size(); i += 3) {
        const Vec3 world = NodeToWorld(node, {local[i], local[i + 1], local[i + 2]});
        double nearest = 1e9;
        for (std::size_t h = 0; h < host.positions.size(); ++h) {
            const double d = Distance(world, ToYUp(host.positions[h]));
            if (d < 1e-4)
                reached[h] = true;
            // Kept for the message-bearing check below: the distance to the closest host corner,
            // whichever that is.
            nearest = std::min(nearest, d);
        }
        EXPECT_LT(nearest, 1e-4) << "vertex " << i / 3;
    }
    EXPECT_EQ(std::count(reached.begin(), reached.end(), true), 8);
}

TEST_F(ContentTest, NormalsPointOutOfTheirFaces)
{
    AddCube("cube");
    Export(PathOf("scene.glb"));
    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    const tinygltf::Primitive& primitive = FirstPrimitive(model, 0);
    const std::vector<float> positions = FloatsOf(model, primitive.attributes.at("POSITION"));
    const std::vector<float> normals = FloatsOf(model, primitive.attributes.at("NORMAL"));
    const std::vector<unsigned> indices = UintsOf(model, primitive.indices);
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const float* a = &positions[3 * indices[t]];
        const float* b = &positions[3 * indices[t + 1]];
        const float* c = &positions[3 * indices[t + 2]];
        // The normal of the first corner can stand for the triangle, because the cube's faces do
        // not share vertices.
        const float* n = &normals[3 * indices[t]];
        // Counter-clockwise corners: (b - a) x (c - a) points along the normal,
        // and on a cube about its centre the normal points away from it.
        const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const Vec3 cross{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        EXPECT_GT(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 0) << "triangle " << t / 3;
        EXPECT_GT(a[0] * n[0] + a[1] * n[1] + a[2] * n[2], 0) << "triangle " << t / 3;
        // This is the squared length, which is 1 exactly when the length is.
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-6);
    }
}

TEST_F(ContentTest, TranslationsFollowTheKeysFrameByFrame)
{
    // The other tests count on 30 frames a second; a different rate shows whether the exporter
    // asks the host or assumes one.
    tsxhost::SetBaseFramerate(24);
    const tsxPOLYHEDRON cube = AddCube("moving");
    // Each axis moves at its own speed and sign, so mixed-up axes show. Frame 4 is (4, 8, -2) in
    // the host and must be read back as (4, -2, -8) at 4 / 24 s.
    for (int frame = 0; frame < 10; ++frame)
        KeyPlacement(cube, frame, {{float(frame), 2.0f * frame, -0.5f * frame}});
    Export(PathOf("scene.glb"));

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    const tinygltf::AnimationChannel* channel = ChannelOf(model, 0, "translation");
    ASSERT_NE(channel, nullptr);
    const tinygltf::AnimationSampler& sampler = SamplerOf(model, *channel);
    const std::vector<float> times = FloatsOf(model, sampler.input);
    const std::vector<float> values = FloatsOf(model, sampler.output);
    const std::vector<tsxhost::PlacementKey> keys = tsxhost::PlacementKeys(cube);
    // Pins the host's side first: if no key had been stored, comparing two empty lists would pass.
    ASSERT_EQ(keys.size(), 10u);
    ASSERT_EQ(times.size(), keys.size());
    ASSERT_EQ(values.size(), 3 * keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        EXPECT_FLOAT_EQ(times[k], keys[k].frame / 24.0f);
        const Vec3 expected = ToYUp(keys[k].placement.location);
        EXPECT_FLOAT_EQ(values[3 * k], expected[0]) << "frame " << keys[k].frame;
        EXPECT_FLOAT_EQ(values[3 * k + 1], expected[1]) << "frame " << keys[k].frame;
        EXPECT_FLOAT_EQ(values[3 * k + 2], expected[2]) << "frame " << keys[k].frame;
    }
    // glTF demands minimum and maximum on the times of an animation, and players take its length
    // from them: here 0 to 9 / 24 = 0.375 s.
    const tinygltf::Accessor& input = model.accessors.at(sampler.input);
    EXPECT_EQ(input.minValues, (std::vector<double>{0.0}));
    EXPECT_FLOAT_EQ(float(input.maxValues.at(0)), 9 / 24.0f);
}

TEST_F(ContentTest, RotationKeysStayUnitAndOnTheShortPath)
{
    const tsxPOLYHEDRON cube = AddCube("spinning");
    // 0.9 rad a frame about z adds up to 17.1 rad, more than two and a half turns, so the
    // quaternions pass through the places where their sign could flip from one key to the next.
    for (int frame = 0; frame < 20; ++frame)
        KeyPlacement(cube, frame, {{}, {0.2f * frame, 0, 0.9f * frame}});
    Export(PathOf("scene.glb"));

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    const tinygltf::AnimationChannel* channel = ChannelOf(model, 0, "rotation");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(model.accessors.at(SamplerOf(model, *channel).output).componentType, TINYGLTF_COMPONENT_TYPE_SHORT);
    const std::vector<float> q = FloatsOf(model, SamplerOf(model, *channel).output);
    // Twenty keys of four components.
    ASSERT_EQ(q.size(), 80u);
    for (std::size_t k = 0; k < q.size(); k += 4) {
        // Stored as shorts, a component is off by up to half a step, about 1.5e-5. Over four
        // components that can move the squared length by some 6e-5, which the tolerance has to
        // admit.
        EXPECT_NEAR(q[k] * q[k] + q[k + 1] * q[k + 1] + q[k + 2] * q[k + 2] + q[k + 3] * q[k + 3], 1.0, 1e-4);
        if (k > 0) {
            // q and -q are the same turn, but blending between keys of opposite sign goes the long
            // way round. A dot product with the previous key that is not negative rules this out.
            EXPECT_GE(q[k] * q[k - 4] + q[k + 1] * q[k - 3] + q[k + 2] * q[k - 2] + q[k + 3] * q[k - 1], 0);
        }
    }
}

TEST_F(ContentTest, HiddenFramesHaveScaleZero)
{
    const tsxPOLYHEDRON cube = AddCube("blinking");
    // Size 2 instead of 1, so that showing the cube again must bring back its own scale and not
    // just glTF's default. The placement keys at every frame must not add scale keys, since the
    // size stays the same.
    for (int frame = 0; frame < 6; ++frame)
        KeyPlacement(cube, frame, {{float(frame), 0, 0}, {}, {2, 2, 2}});
    KeyVisibility(cube, 0, true);
    KeyVisibility(cube, 2, false);
    KeyVisibility(cube, 4, true);
    Export(PathOf("scene.glb"));

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    const tinygltf::AnimationChannel* scale = ChannelOf(model, 0, "scale");
    ASSERT_NE(scale, nullptr);
    // A linear blend would let the cube shrink on its way to frame 2 and be at half its scale in
    // frame 1.
    EXPECT_EQ(SamplerOf(model, *scale).interpolation, "STEP");
    // Keyed only where the scale changes: shown at 0, hidden at 2, shown at 4.
    EXPECT_EQ(FloatsOf(model, SamplerOf(model, *scale).input), (std::vector<float>{0, 2 / 30.0f, 4 / 30.0f}));
    EXPECT_EQ(FloatsOf(model, SamplerOf(model, *scale).output), (std::vector<float>{2, 2, 2, 0, 0, 0, 2, 2, 2}));

    // The same blinking a second time, as a flag. Zero scale hides the cube in players that do not
    // know the extension, and the two must agree on their times.
    const tinygltf::AnimationChannel* visible =
        PointerChannel(model, "/nodes/0/extensions/KHR_node_visibility/visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->target_node, -1) << "a pointer channel names no node";
    EXPECT_EQ(SamplerOf(model, *visible).interpolation, "STEP");
    EXPECT_EQ(FloatsOf(model, SamplerOf(model, *visible).input), (std::vector<float>{0, 2 / 30.0f, 4 / 30.0f}));
    EXPECT_EQ(UintsOf(model, SamplerOf(model, *visible).output), (std::vector<unsigned>{1, 0, 1}));
    // The animated pointer needs a property to point at, so the node has to carry the extension
    // itself.
    ASSERT_TRUE(model.nodes[0].extensions.count("KHR_node_visibility"));
}

TEST_F(ContentTest, AHiddenObjectWithoutKeysIsInvisibleAndScaledToNothing)
{
    const tsxPOLYHEDRON cube = AddCube("hidden");
    tsxMNodeSetInvisible(cube);
    AddCube("shown");
    Export(PathOf("scene.glb"));

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    ASSERT_EQ(model.nodes.size(), 2u);
    // Without any key both ways of hiding have to be in the node itself.
    EXPECT_EQ(model.nodes[0].scale, (std::vector<double>{0, 0, 0}));
    const tinygltf::Value& visibility = model.nodes[0].extensions.at("KHR_node_visibility");
    EXPECT_FALSE(visibility.Get("visible").Get<bool>());
    // Visible is the extension's default, so the shown cube does not need it.
    EXPECT_EQ(model.nodes[1].extensions.count("KHR_node_visibility"), 0u);
    EXPECT_TRUE(model.nodes[1].scale.empty()) << "scale 1 is glTF's default and left out";
}

TEST_F(ContentTest, MaterialKeysAnimateTheirOwnMaterialsBaseColour)
{
    const tsxPOLYHEDRON keyed = AddCube("keyed");
    // Same shape and starting colour as the keyed cube, so the two would share a material if only
    // one of them were not animated.
    AddCube("still");
    const tsxMATERIAL material = MaterialOfObject(keyed);
    // The first key is opaque and the second has alpha 51, which is 51 / 255 = 0.2.
    KeyColour(material, 0, {255, 0, 0, 255});
    KeyColour(material, 5, {0, 0, 255, 51});
    Export(PathOf("scene.glb"));

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    const int own = FirstPrimitive(model, 0).material;
    ASSERT_GE(own, 0);
    EXPECT_NE(own, FirstPrimitive(model, 1).material) << "an animated material is not shared";
    // The alpha mode cannot change over time, so one translucent key is enough to make the
    // material blend throughout.
    EXPECT_EQ(model.materials.at(own).alphaMode, "BLEND");
    // The pointer contains the material's index in the file, so it is built from the index the
    // cube's primitive really uses.
    const tinygltf::AnimationChannel* channel =
        PointerChannel(model, "/materials/" + std::to_string(own) + "/pbrMetallicRoughness/baseColorFactor");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(SamplerOf(model, *channel).interpolation, "STEP");
    EXPECT_EQ(FloatsOf(model, SamplerOf(model, *channel).input), (std::vector<float>{0, 5 / 30.0f}));
    const std::vector<float> colours = FloatsOf(model, SamplerOf(model, *channel).output);
    ASSERT_EQ(colours.size(), 8u);
    EXPECT_EQ(std::vector<float>(colours.begin(), colours.begin() + 4), (std::vector<float>{1, 0, 0, 1}));
    // The 0 and 1 channels are exact and compared as such; the alpha of 0.2 has no exact float and
    // gets a tolerance below.
    EXPECT_EQ(std::vector<float>(colours.begin() + 4, colours.begin() + 7), (std::vector<float>{0, 0, 1}));
    EXPECT_FLOAT_EQ(colours[7], 0.2f);
}

TEST_F(ContentTest, MidtonesAreWrittenLinear)
{
    const tsxPOLYHEDRON cube = AddCube("grey");
    // The other colour tests with channels of 0 and 255 cannot tell sRGB from linear, as both ends
    // stay where they are. Grey passed on unchanged would be 0.502 and miss by far.
    TColorRGBA grey{128, 128, 128, 255};
    tsxMaterialSetColor(MaterialOfObject(cube), &grey);
    Export(PathOf("scene.glb"));
    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    // sRGB 128 is about 21.6 % linear light.
    EXPECT_NEAR(model.materials.at(0).pbrMetallicRoughness.baseColorFactor[0], 0.2158, 1e-3);
}

TEST_F(ContentTest, ExtensionsAreUsedButNeverRequired)
{
    const tsxPOLYHEDRON cube = AddCube("cube");
    // One animated visibility and one animated colour, so that both extensions come into play.
    KeyVisibility(cube, 0, true);
    KeyVisibility(cube, 3, false);
    KeyColour(MaterialOfObject(cube), 1, {10, 20, 30, 255});
    Export(PathOf("scene.glb"));

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    EXPECT_EQ(model.extensionsUsed, (std::vector<std::string>{"KHR_animation_pointer", "KHR_node_visibility"}));
    // A player has to refuse a file that requires an extension it does not know; a merely used one
    // it may ignore.
    EXPECT_TRUE(model.extensionsRequired.empty());
}

TEST_F(ContentTest, WithoutAnimationOnlyThePresentStateIsWritten)
{
    const tsxPOLYHEDRON cube = AddCube("cube");
    // Two poses, so a leftover channel would have something to animate.
    KeyPlacement(cube, 0, {{1, 2, 3}});
    KeyPlacement(cube, 5, {{4, 5, 6}});
    ExportOptions options;
    options.animation = false;
    Export(PathOf("scene.glb"), options);

    const tinygltf::Model model = LoadModel(PathOf("scene.glb"));
    EXPECT_TRUE(model.animations.empty());
    EXPECT_TRUE(model.extensionsUsed.empty());
    // The expected place is asked of the host, so the test does not depend on which pose the host
    // shows after keying.
    const TVec3f now = tsxhost::PlacementOf(cube).location;
    const Vec3 expected = ToYUp(now);
    EXPECT_EQ(model.nodes.at(0).translation, (std::vector<double>{expected[0], expected[1], expected[2]}));
}

TEST_F(ContentTest, GlbAndGltfHoldTheSameData)
{
    const tsxPOLYHEDRON cube = AddCube("cube");
    for (int frame = 0; frame < 7; ++frame)
        KeyPlacement(cube, frame, {{0.1f * frame, 0, 1}, {0, 0.3f * frame, 0}});
    // Both go into one folder under the same stem, so the three files counted below are the .glb,
    // the .gltf and its .bin.
    Export(PathOf("scene.glb"));
    Export(PathOf("scene.gltf"));

    const tinygltf::Model binary = LoadModel(PathOf("scene.glb"));
    const tinygltf::Model text = LoadModel(PathOf("scene.gltf"));
    ASSERT_EQ(binary.buffers.size(), 1u);
    ASSERT_EQ(text.buffers.size(), 1u);
    EXPECT_EQ(binary.buffers[0].data, text.buffers[0].data);
    // The .gltf's buffer is the .bin beside it, under a name of its own.
    const std::vector<std::string> files = FolderEntries();
    ASSERT_EQ(files.size(), 3u);
    // The length test comes first: for a shorter name size() - 4 would wrap round and substr would
    // throw.
    const auto isBin = [](const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".bin"; };
    const std::string bin = *std::find_if(files.begin(), files.end(), isBin);
    EXPECT_EQ(text.buffers[0].uri, bin);
    // Found at position 0, searching no further than position 0: the name starts with "scene.".
    EXPECT_EQ(bin.rfind("scene.", 0), 0u);
    // Just the length is compared, since the six characters in the middle are not known
    // beforehand.
    EXPECT_EQ(bin.size(), std::string("scene.XXXXXX.bin").size());
    EXPECT_EQ(binary.accessors.size(), text.accessors.size());
}

TEST_F(ContentTest, ProgressRisesToOne)
{
    for (int i = 0; i < 50; ++i)
        AddCube("cube " + std::to_string(i));
    std::vector<double> seen;
    std::string error;
    // Calls the exporter directly because the fixture's Export passes no progress callback.
    ASSERT_TRUE(ExportGltf(PathOf("scene.glb"), {}, error, [&](double f) { seen.push_back(f); })) << error;
    // The first and the last call alone would make two; a third proves there is a report in
    // between. Equal neighbours are allowed by the sorted check below.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

} // namespace

namespace {

// A group without keys as its surface: the group's node draws it itself,
// in world coordinates turned y-up, outward, in the group's own colour; a
// group with nothing shown has no mesh.
TEST_F(ContentTest, AStillMetaballGroupIsOneSurfaceOnItsOwnNode)
{
    // One group with a shown primitive off the origin, and one whose single primitive is hidden.
    tsxMETABALL group = 0, primitive = 0, empty = 0, hidden = 0;
    tsxMetaballCreate(&group);
    tsxSceneAddObject(group, 1);
    tsxMetaballPrimitiveCreate(group, &primitive, 0);
    TVec3f centre{1, 2, 3};
    tsxGNodeSetLocation(primitive, &centre);
    TColorRGBA teal{0, 128, 128, 255};
    // The surface takes its colour from the group's material, so that one is set and the
    // primitive's is left alone.
    tsxMaterialSetColor(tsxhost::SurfaceMaterialOf(group), &teal);
    tsxMetaballCreate(&empty);
    tsxSceneAddObject(empty, 1);
    tsxMetaballPrimitiveCreate(empty, &hidden, 0);
    tsxMNodeSetInvisible(hidden);
    ExportOptions options;
    options.metaballs = MetaballMode::Surface;
    Export(PathOf("surface.glb"), options);

    const tinygltf::Model model = LoadModel(PathOf("surface.glb"));
    ASSERT_EQ(model.nodes.size(), 2u) << "the groups stand for their primitives";
    EXPECT_EQ(model.nodes[0].name, tsxhost::Name(group));
    EXPECT_TRUE(model.nodes[0].children.empty());
    EXPECT_EQ(model.nodes[1].mesh, -1) << "nothing of it is shown";
    const tinygltf::Primitive& surface = FirstPrimitive(model, 0);
    const std::vector<float> positions = FloatsOf(model, surface.attributes.at("POSITION"));
    const std::vector<float> normals = FloatsOf(model, surface.attributes.at("NORMAL"));
    ASSERT_EQ(positions.size(), normals.size());
    // More than 100 vertices, so that neither an empty nor a very coarse mesh gets through the
    // loops below.
    ASSERT_GT(positions.size(), 3u * 100);
    // The positions are compared with the centre directly, without the node's transform, because
    // they are already in world coordinates: (1, 2, 3) is (1, 3, -2) there.
    const Vec3 c = ToYUp(centre);
    int inward = 0;
    double farthest = 0;
    for (std::size_t i = 0; i < positions.size(); i += 3) {
        const Vec3 p{positions[i], positions[i + 1], positions[i + 2]};
        // How far the vertex lies off a sphere of radius 0.5, inside or outside. The limit below
        // is 2 % of the radius, 0.01.
        farthest = std::max(farthest, std::fabs(Distance(p, c) - 0.5));
        // The comparison binds tighter than the conditional: a normal whose dot product with the
        // outward direction is above 0 adds nothing, any other adds 1.
        inward += (p[0] - c[0]) * normals[i] + (p[1] - c[1]) * normals[i + 1] + (p[2] - c[2]) * normals[i + 2] > 0 ? 0 : 1;
    }
    EXPECT_LT(farthest, 0.02 * 0.5) << "a lone primitive is its sphere";
    EXPECT_EQ(inward, 0);
    const std::vector<double>& colour = model.materials.at(std::size_t(surface.material)).pbrMetallicRoughness.baseColorFactor;
    EXPECT_EQ(colour[0], 0.0);
    // Green 128 is about 0.216 in linear light, just above this bound.
    EXPECT_GT(colour[1], 0.2);
}

} // namespace
