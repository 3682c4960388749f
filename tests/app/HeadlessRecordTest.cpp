// `emberdrift-host record` run as a user runs it: the file it writes is
// valid glTF and carries exactly what the host recorded; a moving emitter
// and captured materials show in the recording.
#include "HeadlessTestSupport.h"
#include "PlayerSampling.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

// Tolerance for times and coordinates, which went through float arithmetic on their way into the
// file and back.
constexpr float Close = 1e-5f;

QStringList Args(std::initializer_list<std::string> words)
{
    QStringList list;
    for (const std::string& w : words)
        list << QString::fromStdString(w);
    return list;
}

// Counts what differs between the exported channels and the host's keys,
// and says where the first difference is.
struct Mismatches {
    int count = 0;
    std::string first;

    void Check(bool same, const std::string& where)
    {
        // The counter goes up on a difference alone, because && stops early when `same` holds. The
        // old value is compared with 0, so the first difference leaves its place in `first` and
        // later ones just count.
        if (!same && count++ == 0)
            first = where;
    }
};

std::string At(std::size_t node, const char* what, int frame)
{
    std::ostringstream text;
    text << "node " << node << " " << what << " at frame " << frame;
    return text.str();
}

// What a player shows at every frame the host keyed: the place of each
// placement key, and shown or hidden (visibility flag and scale 0 alike)
// as each visibility key says.
void CompareNode(const tinygltf::Model& model, std::size_t node, const nlohmann::json& keys, float rate,
                 Mismatches& mismatches)
{
    for (const nlohmann::json& key : keys["placement"]) {
        const int frame = key[0];
        const float x = key[1], y = key[2], z = key[3];
        const std::vector<float> t = NodeValueAt(model, node, "translation", frame / rate);
        // z up in the host, y up in glTF: (x, y, z) → (x, z, -y).
        mismatches.Check(std::fabs(t[0] - x) < Close && std::fabs(t[1] - z) < Close && std::fabs(t[2] + y) < Close,
                         At(node, "translation", frame));
    }
    for (const nlohmann::json& key : keys["visibility"]) {
        const int frame = key[0];
        const bool visible = key[1] == 1;
        mismatches.Check(VisibleAt(model, node, frame / rate) == visible, At(node, "visibility", frame));
        const std::vector<float> s = NodeValueAt(model, node, "scale", frame / rate);
        const bool zero = s[0] == 0 && s[1] == 0 && s[2] == 0;
        mismatches.Check(zero == !visible, At(node, "scale 0 exactly while hidden", frame));
    }
}

TEST(HeadlessRecord, PlainRunGivesAValidFileWithTheHostsKeysFrameByFrame)
{
    QTemporaryDir dir;
    const std::string glb = dir.filePath(QStringLiteral("plain.glb")).toStdString();
    const std::string dump = dir.filePath(QStringLiteral("keys.json")).toStdString();
    const HostRun run = RunHost(Args({"record", "--scenario", "plain", "--frames", "12", "-o", glb, "--dump-keys", dump}));
    ASSERT_EQ(run.code, 0) << run.err;
    // Standard error is no terminal here: no bar, the summary line alone.
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("record: 12 frames (0.4 s at 30 fps) in ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" s; wrote '" + glb + "' ("), std::string::npos) << lines[0];

    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(LoadGlb(glb, model, error)) << error;
    const nlohmann::json keys = ReadJson(dump);
    const nlohmann::json& objects = keys["objects"];
    ASSERT_EQ(model.nodes.size(), objects.size());
    ASSERT_EQ(model.animations.size(), 1u);
    const float rate = keys["frameRate"];
    int born = 0;
    Mismatches mismatches;
    for (std::size_t node = 0; node < objects.size(); ++node) {
        if (!objects[node]["name"].get<std::string>().empty())
            mismatches.Check(model.nodes[node].name == objects[node]["name"], At(node, "name", 0));
        for (const nlohmann::json& key : objects[node]["visibility"])
            born += key[1] == 1 ? 1 : 0;
        CompareNode(model, node, objects[node], rate, mismatches);
    }
    EXPECT_EQ(mismatches.count, 0) << "first difference: " << mismatches.first;
    // The panel's starting values: one birth per frame, none dying yet.
    EXPECT_EQ(born, 12);

    if (!ValidatorAvailable())
        GTEST_SKIP() << "the glTF validator is not installed (./emberdrift installs it in tools/node_modules)";
    std::string report;
    EXPECT_EQ(Validate(glb, report), 0) << report;
}

// The last frame is 20, since 21 frames count from 0, so the emitter reaches its second key within
// the recording. Of the three alphas only B's differs: 51 against 255, which is what makes B
// recognisable in the exported colours.
constexpr char MovingEmitter[] = R"json({
  "frames": 21,
  "emitter": {"keys": [{"frame": 0, "location": [-2, 0, 0]}, {"frame": 20, "location": [2, 0, 0]}]},
  "materials": {
    "A": {"color": [255, 150, 40, 255]},
    "B": {"color": [130, 22, 8, 51]},
    "C": {"color": [250, 210, 80, 255]}
  },
  "settings": {"RateKnob": 1, "LifeSpanKnob": 4, "FocusKnob": 0.99}
}
)json";

TEST(HeadlessRecord, ParticlesAreBornAlongTheEmittersPathAndTakeTheCapturedMaterials)
{
    QTemporaryDir dir;
    const std::string scenario = WriteText(dir, "moving.json", MovingEmitter);
    const std::string glb = dir.filePath(QStringLiteral("moving.glb")).toStdString();
    const std::string dump = dir.filePath(QStringLiteral("keys.json")).toStdString();
    const HostRun run = RunHost(Args({"record", "--scenario", scenario, "-o", glb, "--dump-keys", dump}));
    ASSERT_EQ(run.code, 0) << run.err;

    const nlohmann::json objects = ReadJson(dump)["objects"];
    // The emitter goes evenly from x = -2 at frame 0 to x = 2 at frame 20.
    const auto emitterX = [](int frame) { return -2.0f + 0.2f * float(frame); };
    std::map<int, float> bornAt; // birth frame → x of the newborn
    std::size_t withMaterialKeys = 0, particles = 0;
    bool emitterKeyed = false;
    for (const nlohmann::json& object : objects) {
        const nlohmann::json& placement = object["placement"];
        // Having visibility keys is what tells a particle from the other objects here. The flag is
        // set from a key at frame 10, the middle of the path, where an emitter standing at either
        // end would not match.
        if (object["visibility"].empty()) {
            // Only the emitter moves without showing or hiding.
            for (const nlohmann::json& key : placement)
                if (key[0] == 10)
                    emitterKeyed = std::fabs(key[1].get<float>() - emitterX(10)) < Close;
            continue;
        }
        ++particles;
        withMaterialKeys += object["materialKeys"].get<std::size_t>() > 0 ? 1 : 0;
        for (const nlohmann::json& shown : object["visibility"]) {
            // Keys that hide the particle say nothing about its birth.
            if (shown[1] != 1)
                continue;
            // The placement key at the frame of showing holds the birth position. Births at the
            // same frame share one map entry, the later one replacing the earlier.
            for (const nlohmann::json& key : placement)
                if (key[0] == shown[0])
                    bornAt[key[0].get<int>()] = key[1].get<float>();
        }
    }
    EXPECT_TRUE(emitterKeyed) << "the emitter's own path is not in the recording";
    EXPECT_GT(particles, 0u);
    EXPECT_EQ(withMaterialKeys, particles);
    // Without enough distinct birth frames the loop below would pass while checking little or
    // nothing.
    ASSERT_GE(bornAt.size(), 6u);
    for (const auto& [frame, x] : bornAt)
        EXPECT_NEAR(x, emitterX(frame), Close) << "born at frame " << frame;

    // Materials C (at birth) and B (at the end of a life) as base-colour
    // animation: B is the translucent one.
    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(LoadGlb(glb, model, error)) << error;
    std::set<float> alphas;
    for (const tinygltf::AnimationChannel& channel : model.animations.at(0).channels) {
        // Base colours are animated through pointer channels, which keep their target in an
        // extension. Channels without it, or aimed at another property, are passed over.
        const auto pointer = channel.target_extensions.find("KHR_animation_pointer");
        if (pointer == channel.target_extensions.end() ||
            pointer->second.Get("pointer").Get<std::string>().find("/baseColorFactor") == std::string::npos)
            continue;
        const std::vector<float> colours =
            AccessorValues(model, model.animations[0].samplers.at(std::size_t(channel.sampler)).output);
        // Colours are four floats each, so alpha sits at 3, 7, 11 and so on. Scaling by 255 and
        // rounding turns 0.2 back into 51, and the set drops repeats.
        for (std::size_t i = 3; i < colours.size(); i += 4)
            alphas.insert(std::round(colours[i] * 255));
    }
    // Exact equality also rules out blended alphas between the two materials.
    EXPECT_EQ(alphas, (std::set<float>{51, 255}));
}

// The turbulence stays where the panel put it until its only key, then
// jumps: the recording holds it there frame by frame instead of letting
// a player glide it from frame 0 to the key.
constexpr char LateJump[] = R"json({
  "frames": 8,
  "turbulence": {"keys": [{"frame": 4, "location": [0, 0, 2]}]}
}
)json";

// Compares the dump alone, since the question is which keys the host records. Frames 0 to 3 must
// repeat the waiting position and frames 4 to 7 the key's position.
TEST(HeadlessRecord, AThingThatWaitsForItsFirstKeyIsKeyedWhereItWaits)
{
    QTemporaryDir dir;
    const std::string scenario = WriteText(dir, "jump.json", LateJump);
    const std::string glb = dir.filePath(QStringLiteral("jump.glb")).toStdString();
    const std::string dump = dir.filePath(QStringLiteral("keys.json")).toStdString();
    const HostRun run = RunHost(Args({"record", "--scenario", scenario, "-o", glb, "--dump-keys", dump}));
    ASSERT_EQ(run.code, 0) << run.err;

    // The panel builds the magnet first, then the turbulence.
    const nlohmann::json keys = ReadJson(dump);
    const nlohmann::json& placement = keys["objects"].at(1)["placement"];
    const float startZ = placement.at(0)[3];
    // If the waiting height were already 2, the jump could not be seen and the loop below would
    // prove nothing.
    EXPECT_NE(startZ, 2.0f);
    std::vector<int> frames;
    for (const nlohmann::json& key : placement) {
        frames.push_back(key[0]);
        EXPECT_FLOAT_EQ(key[3].get<float>(), key[0] < 4 ? startZ : 2.0f) << "frame " << key[0];
    }
    // One key for every frame, with no gap, duplicate or missing end, across the 8 frames.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// A glTF mesh of a red and a blue triangle, its custom-shape copies
// recorded with Color off: every copy keeps both colours, as the imported
// object has them (its base colours are its faces' materials).
constexpr char TwoColouredTriangles[] = R"json({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
  "nodes":[{"mesh":0}],
  "materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}},
               {"pbrMetallicRoughness":{"baseColorFactor":[0,0,1,1]}}],
  "meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0},{"attributes":{"POSITION":0},"material":1}]}],
  "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],
  "bufferViews":[{"buffer":0,"byteLength":36}],
  "buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]}
)json";

constexpr char CopiesOfTheImport[] = R"json({"frames": 6,
  "objects": [{"import": "coloured.gltf", "select": true}],
  "settings": {"ParticleCombo": "Custom...", "Color": false}}
)json";

TEST(HeadlessRecord, CustomShapeCopiesOfAnImportedMeshKeepItsBaseColours)
{
    QTemporaryDir dir;
    WriteText(dir, "coloured.gltf", TwoColouredTriangles);
    const std::string scenario = WriteText(dir, "copies.json", CopiesOfTheImport);
    const std::string glb = dir.filePath(QStringLiteral("copies.glb")).toStdString();
    const HostRun run = RunHost(Args({"record", "--quiet", "--scenario", scenario, "-o", glb}));
    ASSERT_EQ(run.code, 0) << run.err;
    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(LoadGlb(glb, model, error)) << error;
    const std::set<std::vector<double>> both = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    std::size_t copies = 0;
    for (const tinygltf::Node& node : model.nodes) {
        if (node.name.rfind("coloured.", 0) != 0 || node.mesh < 0)
            continue;
        ++copies;
        std::set<std::vector<double>> colours;
        for (const tinygltf::Primitive& primitive : model.meshes.at(std::size_t(node.mesh)).primitives)
            if (primitive.material >= 0)
                colours.insert(model.materials.at(std::size_t(primitive.material)).pbrMetallicRoughness.baseColorFactor);
        EXPECT_EQ(colours, both) << node.name;
    }
    EXPECT_GT(copies, 0u) << "no copy of the imported mesh in the recording";
}

} // namespace
