// The web page of a real recording in headless Chromium, held against the
// host it was recorded in: the recording is made in this process (so the
// host's scene, with its keys, is still here to draw with the viewport's
// own renderer), its page written by the page writer, and the page opened
// through tools/page-shot.js with the renderer's camera in its address.
// The recording holds the particles alone, the page shows them without its
// grid and axes, and the renderer draws them without its guides and with
// nothing the file does not hold: both pictures show the recording's
// content and nothing else.
#include "GltfModelLoad.h"
#include "HeadlessRunner.h"
#include "OffscreenGL.h"
#include "PageShot.h"
#include "PixelMasks.h"
#include "TsxHost.h"
#include "ViewportRenderer.h"
#include "WebPage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Summed over the channels: past the page's antialiased rims, within the
// faint difference a translucent particle makes.
constexpr int kMaskTolerance = 60;

Camera SparksCamera()
{
    Camera camera;
    camera.target = {0.0f, 0.0f, 1.1f};
    camera.distance = 5.5f;
    camera.yawDegrees = -50.0f;
    camera.pitchDegrees = 15.0f;
    camera.fovDegrees = 45.0f;
    return camera;
}

template <class Key>
const Key* LastAtOrBefore(const std::vector<Key>& keys, int frame)
{
    const Key* found = nullptr;
    for (const Key& key : keys)
        if (key.frame <= frame)
            found = &key;
    return found;
}

bool VisibleAt(tsxHANDLE object, int frame)
{
    const auto keys = tsxhost::VisibilityKeys(object);
    const tsxhost::VisibilityKey* key = LastAtOrBefore(keys, frame);
    return key ? key->visible : tsxhost::IsVisible(object);
}

// A particle whose material keys change its colour at `at`, seen in the
// frame before and at `at`.
struct ColourChange {
    tsxHANDLE object = 0;
    int before = 0;
    int at = 0;
    TColorRGBA first{}, second{};
};

std::optional<ColourChange> FindColourChange()
{
    for (tsxHANDLE object : tsxhost::Objects()) {
        const auto keys = tsxhost::MaterialKeys(tsxhost::MaterialAt(object, 0));
        for (std::size_t k = 1; k < keys.size(); ++k) {
            const TColorRGBA a = keys[k - 1].color, b = keys[k].color;
            const int at = keys[k].frame;
            const bool changes = a.red != b.red || a.green != b.green || a.blue != b.blue;
            if (changes && at - 1 >= keys[k - 1].frame && VisibleAt(object, at - 1) && VisibleAt(object, at) &&
                at <= tsxhost::LastKeyFrame())
                return ColourChange{object, at - 1, at, a, b};
        }
    }
    return std::nullopt;
}

// A colour's hue as two numbers, free of how bright it is drawn.
std::pair<double, double> Hue(int r, int g, int b)
{
    const double sum = std::max(1, r + g + b);
    return {(r - g) / sum, (g - b) / sum};
}

double HueDistance(QRgb drawn, TColorRGBA key)
{
    const auto [a1, b1] = Hue(qRed(drawn), qGreen(drawn), qBlue(drawn));
    const auto [a2, b2] = Hue(key.red, key.green, key.blue);
    return std::hypot(a1 - a2, b1 - b2);
}

class PageInBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        glb_ = folder_->filePath(QStringLiteral("sparks.glb")).toStdString();
        page_ = folder_->filePath(QStringLiteral("sparks.html")).toStdString();
        edhost::HeadlessOptions options;
        options.scenario = SPARKS_SCENARIO;
        options.module = EMBERDRIFT_MODULE;
        options.output = glb_;
        options.particlesOnly = true;
        options.quiet = true;
        std::ostringstream out, err;
        if (edhost::RunHeadless(options, out, err) != 0) {
            setupError_ = "the recording failed: " + err.str();
            return;
        }
        edexport::WebPageResult result;
        if (!edexport::WriteWebPage(glb_, page_, result, setupError_))
            return;
        tinygltf::Model model;
        if (!edexport::LoadGltfModel(glb_, model, setupError_))
            return;
        for (const tinygltf::Node& node : model.nodes)
            inFile_.insert(node.name);
    }
    static void TearDownTestSuite()
    {
        tsxhost::ResetScene();
        folder_.reset();
    }
    void SetUp() override { ASSERT_TRUE(setupError_.empty()) << setupError_; }

    std::string ShotPath(const std::string& name) const
    {
        return folder_->filePath(QString::fromStdString(name)).toStdString();
    }

    // The page's pictures of `frames`, taken in one visit with the grid,
    // axes and controls off; `shots` gets one path per frame.
    PageShotRun ShootPage(const std::vector<int>& frames, const Camera& camera, std::vector<std::string>& shots,
                          int width = kWidth, int height = kHeight)
    {
        QStringList args{QString::fromStdString(page_), QStringLiteral("--clean"), QStringLiteral("-o"),
                         QString::fromStdString(ShotPath("shot-{frame}.png"))};
        args += CameraArguments(camera, width, height);
        for (int frame : frames)
            args << QStringLiteral("--frame") << QString::number(frame);
        PageShotRun run = RunPageShot(args);
        shots.clear();
        if (run.code == 0)
            for (const auto& shot : run.report["shots"])
                shots.push_back(shot["file"].get<std::string>());
        return run;
    }

    // The viewport renderer's picture of the host at `frame`, as the
    // timeline shows it: the objects the file holds, without the guides.
    QImage RendererPicture(int frame, const Camera& camera)
    {
        tsxhost::ApplyKeysAt(frame);
        OffscreenGL gl(kWidth, kHeight);
        if (!gl.IsValid()) {
            ADD_FAILURE() << gl.Error();
            return {};
        }
        ViewportRenderer renderer;
        renderer.SetScenery({false, [](tsxHANDLE h) { return inFile_.count(tsxhost::Name(h)) == 0; }});
        QImage image = gl.Render(renderer, camera);
        if (gl.MakeCurrent())
            renderer.ReleaseGL();
        EXPECT_FALSE(image.isNull()) << gl.Error();
        return image;
    }

    static std::unique_ptr<QTemporaryDir> folder_;
    static std::string glb_;
    static std::string page_;
    static std::string setupError_;
    static std::set<std::string> inFile_; // the names of the file's nodes
};

std::unique_ptr<QTemporaryDir> PageInBrowserTest::folder_;
std::string PageInBrowserTest::glb_;
std::string PageInBrowserTest::page_;
std::string PageInBrowserTest::setupError_;
std::set<std::string> PageInBrowserTest::inFile_;

TEST_F(PageInBrowserTest, ThePagePlaysTheRecordingsFrames)
{
    PageShotRun run = RunPageShot({QString::fromStdString(page_), QStringLiteral("--query"), QStringLiteral("play=0"),
                                   QStringLiteral("--size"), QStringLiteral("480x360")});
    SKIP_WITHOUT_BROWSER(run);
    ASSERT_EQ(run.code, 0) << run.errors;
    const auto& ready = run.report["ready"];
    EXPECT_EQ(ready["name"], "sparks.glb");
    EXPECT_EQ(ready["frameRate"], 30);
    EXPECT_EQ(ready["firstFrame"], 0);
    EXPECT_EQ(ready["lastFrame"], tsxhost::LastKeyFrame());
    EXPECT_EQ(run.report["shots"][0]["counter"], "frame 0 / " + std::to_string(tsxhost::LastKeyFrame()));
    EXPECT_TRUE(run.report["consoleErrors"].empty()) << run.report["consoleErrors"].dump();
}

TEST_F(PageInBrowserTest, ParticlesAreWhereTheRendererDrawsThem)
{
    const Camera camera = SparksCamera();
    // Early with few particles, in full flight, and with the first lives
    // ending; and frame 40 again after going back, which must draw the same.
    const std::vector<int> frames{12, 40, 55, 12, 40};
    std::vector<std::string> shots;
    PageShotRun run = ShootPage(frames, camera, shots);
    SKIP_WITHOUT_BROWSER(run);
    ASSERT_EQ(run.code, 0) << run.errors;
    ASSERT_EQ(shots.size(), frames.size());
    std::vector<PixelMask> pageMasks;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(frames[i]));
        const QImage page(QString::fromStdString(shots[i]));
        ASSERT_EQ(page.size(), QSize(kWidth, kHeight));
        const PixelMask pageMask = SceneMask(page, {Background()}, kMaskTolerance);
        const PixelMask rendererMask = SceneMask(RendererPicture(frames[i], camera), {Background()}, kMaskTolerance);
        EXPECT_GT(Count(rendererMask), 200u) << "the frame must show particles";
        EXPECT_GE(Overlap(pageMask, rendererMask), 0.8)
            << "page " << Count(pageMask) << " pixels, renderer " << Count(rendererMask);
        pageMasks.push_back(pageMask);
    }
    EXPECT_LT(Overlap(pageMasks[0], pageMasks[1]), 0.5) << "seeking must change what is drawn";
    EXPECT_EQ(pageMasks[3], pageMasks[0]) << "going back must draw the frame as before";
    EXPECT_EQ(pageMasks[4], pageMasks[1]);
}

TEST_F(PageInBrowserTest, ALifesColoursAppearAtTheirFrames)
{
    const std::optional<ColourChange> change = FindColourChange();
    ASSERT_TRUE(change) << "the recording must hold a particle whose colour changes while it is seen";
    // Close to the particle at each of the two frames, so that it fills the
    // middle of the picture.
    for (const auto& [frame, key, other] : {std::tuple{change->before, change->first, change->second},
                                            std::tuple{change->at, change->second, change->first}}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const auto placements = tsxhost::PlacementKeys(change->object);
        const tsxhost::PlacementKey* place = LastAtOrBefore(placements, frame);
        ASSERT_NE(place, nullptr);
        Camera camera = SparksCamera();
        camera.target = {place->placement.location.x, place->placement.location.y, place->placement.location.z};
        camera.distance = 6.0f * std::max(place->placement.size.x, 0.02f);
        std::vector<std::string> shots;
        PageShotRun run = ShootPage({frame}, camera, shots, 160, 120);
        SKIP_WITHOUT_BROWSER(run);
        ASSERT_EQ(run.code, 0) << run.errors;
        const QImage page(QString::fromStdString(shots.at(0)));
        const QRgb drawn = MedianAround(page, 80, 60, 3);
        EXPECT_GT(std::abs(qRed(drawn) - qRed(Background())) + std::abs(qGreen(drawn) - qGreen(Background())),
                  kMaskTolerance)
            << "the particle must be drawn";
        EXPECT_LT(HueDistance(drawn, key), HueDistance(drawn, other))
            << "drawn " << qRed(drawn) << "," << qGreen(drawn) << "," << qBlue(drawn) << "; key " << int(key.red)
            << "," << int(key.green) << "," << int(key.blue);
    }
}

} // namespace
