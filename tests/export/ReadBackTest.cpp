// The recording read back through tinygltf as a player reads it: at every
// frame the host keyed, every particle is where its key puts it (the
// translation bit for bit), turned as its key turns it (within 0.01°), and
// shown or hidden exactly as its keys say, with scale 0 while hidden; in
// both file forms and both colour modes.
#include "ExportFixture.h"
#include "RecordingScene.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

std::array<double, 4> HostTurn(const TVec3f& euler)
{
    // R = Rz * Ry * Rx in the host's z-up frame, then the vector part sent
    // to y-up: (x, y, z) -> (x, z, -y).
    const double cx = std::cos(euler.x / 2.0), sx = std::sin(euler.x / 2.0);
    const double cy = std::cos(euler.y / 2.0), sy = std::sin(euler.y / 2.0);
    const double cz = std::cos(euler.z / 2.0), sz = std::sin(euler.z / 2.0);
    const double w = cz * cy * cx + sz * sy * sx;
    const double x = cz * cy * sx - sz * sy * cx;
    const double y = cz * sy * cx + sz * cy * sx;
    const double z = sz * cy * cx - cz * sy * sx;
    return {x, z, -y, w};
}

double DegreesBetween(const std::array<double, 4>& a, const std::vector<float>& b)
{
    const double length = std::sqrt(double(b[0]) * b[0] + double(b[1]) * b[1] + double(b[2]) * b[2] + double(b[3]) * b[3]);
    const double dot = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]) / length;
    return 2 * std::acos(std::min(1.0, dot)) * 180 / 3.14159265358979323846;
}

// The same float, bit for bit; 0 and -0 count as one (a default left out of
// the JSON reads back as 0 where the axis change made a -0).
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0); }

struct Case {
    const char* extension;
    ColourMode colours;
};

class ReadBackTest : public ExportTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ReadBackTest, EveryKeyedFrameShowsWhatTheHostKeyed)
{
    tsxhost::SetBaseFramerate(24);
    const RecordingScene scene = BuildRecordingScene();
    ExportOptions options;
    options.colours = GetParam().colours;
    const std::string path = PathOf(std::string("scene.") + GetParam().extension);
    Export(path, options);
    const tinygltf::Model model = LoadModel(path);
    ASSERT_GE(model.nodes.size(), scene.particles.size());

    int checked = 0, worstNode = -1;
    double worstDegrees = 0;
    std::ostringstream misses;
    for (std::size_t n = 0; n < scene.particles.size(); ++n) {
        const tsxPOLYHEDRON particle = scene.particles[n];
        const int node = int(n);
        for (const tsxhost::PlacementKey& key : tsxhost::PlacementKeys(particle)) {
            const float time = float(key.frame / 24.0);
            const std::vector<float> t = NodeValueAt(model, node, "translation", time);
            const TVec3f& l = key.placement.location;
            if (!SameBits(t[0], l.x) || !SameBits(t[1], l.z) || !SameBits(t[2], -l.y))
                misses << "node " << node << " translation at frame " << key.frame << "\n";
            const double degrees = DegreesBetween(HostTurn(key.placement.rotation), NodeValueAt(model, node, "rotation", time));
            if (degrees > worstDegrees) {
                worstDegrees = degrees;
                worstNode = node;
            }
            ++checked;
        }
        for (const tsxhost::VisibilityKey& key : tsxhost::VisibilityKeys(particle)) {
            const float time = float(key.frame / 24.0);
            if (NodeVisibleAt(model, node, time) != key.visible)
                misses << "node " << node << " visibility at frame " << key.frame << "\n";
            const std::vector<float> s = NodeValueAt(model, node, "scale", time);
            if ((s[0] == 0 && s[1] == 0 && s[2] == 0) == key.visible)
                misses << "node " << node << " scale at frame " << key.frame << "\n";
        }
    }
    EXPECT_EQ(misses.str(), "");
    EXPECT_LE(worstDegrees, 0.01) << "node " << worstNode;
    EXPECT_GT(checked, 300);
}

TEST_P(ReadBackTest, TheStaticPoseIsTheFirstFrame)
{
    const RecordingScene scene = BuildRecordingScene(6, 12);
    ExportOptions options;
    options.colours = GetParam().colours;
    const std::string path = PathOf(std::string("scene.") + GetParam().extension);
    Export(path, options);
    const tinygltf::Model model = LoadModel(path);
    // At frame 0 every particle waits hidden at the origin: a player that
    // does not animate shows that.
    for (std::size_t n = 0; n < scene.particles.size(); ++n) {
        const tinygltf::Node& node = model.nodes[n];
        EXPECT_TRUE(node.translation.empty()) << n;
        EXPECT_EQ(node.scale, (std::vector<double>{0, 0, 0})) << n;
        EXPECT_FALSE(node.extensions.at("KHR_node_visibility").Get("visible").Get<bool>()) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ReadBackTest,
                         ::testing::Values(Case{"glb", ColourMode::Pointer}, Case{"gltf", ColourMode::Pointer},
                                           Case{"glb", ColourMode::Bands}),
                         [](const auto& info) {
                             return std::string(info.param.extension) +
                                    (info.param.colours == ColourMode::Bands ? "_bands" : "_pointer");
                         });

} // namespace
