// The scenarios of examples/, run as a user runs them: each one records
// (or, a shatter, previews) without a fault, its recording passes the glTF
// validator and holds particles that move, and each has its line in
// examples/README.md and its picture in the gallery.
#include "HeadlessTestSupport.h"
#include "ScenarioFile.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path Examples = std::filesystem::path(EMBERDRIFT_SOURCE_DIR) / "examples";
const std::filesystem::path Docs = std::filesystem::path(EMBERDRIFT_SOURCE_DIR) / "docs";

std::vector<std::string> ExampleNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Examples))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string TextOf(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A shatter runs a preview of its own, so a scenario that clicks it can
// only be previewed.
bool ClicksShatter(const nlohmann::json& scenario)
{
    for (const nlohmann::json& action : scenario.value("actions", nlohmann::json::array())) {
        const nlohmann::json click = action.value("click", nlohmann::json());
        if (click == "Shatter" || (click.is_array() && std::find(click.begin(), click.end(), "Shatter") != click.end()))
            return true;
    }
    return false;
}

// Nodes whose translation is animated (the particles, and whatever the
// scenario moves), and a metaball group's surfaces, each a node with a mesh
// shown at its own frame by its scale (the group's flight frame by frame).
std::size_t MovingNodes(const tinygltf::Model& model)
{
    std::vector<int> nodes;
    for (const tinygltf::Animation& animation : model.animations)
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            if (channel.target_node < 0)
                continue; // a pointer channel: a colour or a visibility
            const tinygltf::Node& node = model.nodes.at(std::size_t(channel.target_node));
            const bool surface = channel.target_path == "scale" && node.mesh >= 0 &&
                                 node.name.find(" frame ") != std::string::npos;
            if (channel.target_path == "translation" || surface)
                nodes.push_back(channel.target_node);
        }
    std::sort(nodes.begin(), nodes.end());
    return std::size_t(std::unique(nodes.begin(), nodes.end()) - nodes.begin());
}

// The colour of the scenario's selected object, the one a shatter breaks.
QColor SelectedColour(const nlohmann::json& scenario)
{
    for (const nlohmann::json& object : scenario.value("objects", nlohmann::json::array()))
        if (object.value("select", false) && object.contains("color"))
            return QColor(object["color"][0].get<int>(), object["color"][1].get<int>(), object["color"][2].get<int>());
    return {};
}

// How wide, in pixels, the part of the picture is that shows the colour
// (lit or shaded: the same direction in RGB, brighter than the dark).
int WidthIn(const QImage& picture, const QColor& colour)
{
    const double r = colour.redF(), g = colour.greenF(), b = colour.blueF();
    const double length = std::sqrt(r * r + g * g + b * b);
    if (length == 0)
        return 0;
    int left = picture.width(), right = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const double pr = pixel.redF(), pg = pixel.greenF(), pb = pixel.blueF();
            const double size = std::sqrt(pr * pr + pg * pg + pb * pb);
            if (size < 0.15)
                continue;
            if ((pr * r + pg * g + pb * b) / (size * length) > 0.985) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return right < left ? 0 : right - left + 1;
}

class Example : public ::testing::TestWithParam<std::string> {};

TEST(Examples, ThereAreTheScenariosTheReadmePromises)
{
    const std::vector<std::string> names = ExampleNames();
    for (const char* name : {"fountain", "comet", "smoke", "swarm", "metaballs", "custom-shape", "shatter"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// The fountain of examples/ is the one a plain `record` runs, so that the
// picture in the gallery is the one a new user gets first.
TEST(Examples, TheFountainIsTheBuiltInOne)
{
    EXPECT_EQ(nlohmann::json::parse(TextOf(Examples / "fountain.json")),
              nlohmann::json::parse(edhost::BuiltinScenarioText("fountain")));
}

TEST_P(Example, RunsAndShowsInTheReadmeAndTheGallery)
{
    const std::string name = GetParam();
    const std::filesystem::path file = Examples / (name + ".json");
    const nlohmann::json scenario = ReadJson(file.string());
    ASSERT_TRUE(scenario.contains("description")) << "an example says what it shows";

    EXPECT_NE(TextOf(Examples / "README.md").find("`" + name + ".json`"), std::string::npos)
        << "examples/README.md has no line for " << name;
    EXPECT_NE(TextOf(Docs / "gallery.md").find("gallery/" + name + ".png"), std::string::npos)
        << "docs/gallery.md shows no picture of " << name;
    EXPECT_FALSE(QImage(QString::fromStdString((Docs / "gallery" / (name + ".png")).string())).isNull())
        << "docs/gallery/" << name << ".png is missing: run tools/make-gallery.sh";

    QTemporaryDir dir;
    const QString scenarioPath = QString::fromStdString(file.string());
    if (ClicksShatter(scenario)) {
        // The first and the last frame: the whole object, then its slabs
        // spread apart.
        const int frames = scenario.value("frames", 120);
        const QString pictures = dir.filePath(QStringLiteral("frames"));
        const HostRun run = RunHost({"preview", "--quiet", "--scenario", scenarioPath, "--png", pictures, "--every",
                                     QString::number(frames - 1)});
        ASSERT_EQ(run.code, 0) << run.err;
        const QColor colour = SelectedColour(scenario);
        const int before = WidthIn(QImage(pictures + "/frame-0000.png"), colour);
        const int after =
            WidthIn(QImage(pictures + QStringLiteral("/frame-%1.png").arg(frames - 1, 4, 10, QChar('0'))), colour);
        EXPECT_GT(before, 20) << "the object to shatter is not in the first picture";
        EXPECT_GT(after, before * 3 / 2) << "the slabs of " << name << " do not spread: " << before << " to " << after
                                         << " pixels wide";
        return;
    }
    const std::string glb = dir.filePath(QStringLiteral("example.glb")).toStdString();
    const HostRun run = RunHost({"record", "--quiet", "--scenario", scenarioPath, "-o", QString::fromStdString(glb)});
    ASSERT_EQ(run.code, 0) << run.err;

    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(LoadGlb(glb, model, error)) << error;
    EXPECT_GE(MovingNodes(model), 20u) << "a recording of " << name << " with hardly a particle in flight";

    if (!ValidatorAvailable())
        GTEST_SKIP() << "the glTF validator is not installed (./emberdrift installs it in tools/node_modules): " << name
                     << " ran but is not validated";
    std::string report;
    EXPECT_EQ(Validate(glb, report), 0) << report;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Example, ::testing::ValuesIn(ExampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
