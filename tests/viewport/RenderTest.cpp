#include "GroundGrid.h"
#include "OffscreenGL.h"
#include "PngWriter.h"
#include "ViewportRenderer.h"

#include "ViewportTestScene.h"

#include <gtest/gtest.h>

#include <QDir>

#include <string>
#include <thread>

namespace {

using namespace viewport_test;

constexpr int kWidth = 200;
constexpr int kHeight = 150;

QRgb Rgb(Rgba8 c) { return qRgb(c.r, c.g, c.b); }

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tsxhost::ResetScene();
        camera.target = {0, 0, 0};
        camera.distance = 12.0f;
        ASSERT_TRUE(gl.IsValid()) << gl.Error();
    }
    void TearDown() override
    {
        if (gl.MakeCurrent())
            renderer.ReleaseGL();
        tsxhost::ResetScene();
    }
    QImage Render()
    {
        QImage image = gl.Render(renderer, camera);
        EXPECT_FALSE(image.isNull()) << gl.Error();
        return image;
    }
    QRgb CentreOf(const QImage& image, QVector3D world) { return image.pixel(PixelOf(camera, image, world)); }

    OffscreenGL gl{kWidth, kHeight};
    ViewportRenderer renderer;
    Camera camera;
};

// The test scene: a red cube at the origin, a green sphere, a yellow
// metaball and a blue cube, hidden.
struct TestScene {
    QVector3D cube{0, 0, 0}, sphere{3, 0, 0}, ball{0, 3, 0}, hidden{-3, 0, 0};
    tsxPOLYHEDRON hiddenCube = 0;
    void Build(bool withHiddenCube)
    {
        AddCube(1.5f, cube, kRed);
        AddSphere(1.0f, sphere, kGreen);
        AddBall(ball, kYellow);
        if (withHiddenCube) {
            hiddenCube = AddCube(1.5f, hidden, kBlue);
            tsxMNodeSetInvisible(hiddenCube);
        }
    }
};

bool IsPureBlue(QRgb p) { return qBlue(p) > 60 && qRed(p) < 20 && qGreen(p) < 20; }

TEST_F(RenderTest, ObjectsShowTheirColoursWhereTheyProject)
{
    TestScene scene;
    scene.Build(true);
    const QImage image = Render();
    EXPECT_TRUE(Dominates(CentreOf(image, scene.cube), 0)) << std::hex << CentreOf(image, scene.cube);
    EXPECT_TRUE(Dominates(CentreOf(image, scene.sphere), 1)) << std::hex << CentreOf(image, scene.sphere);
    const QRgb ball = CentreOf(image, scene.ball);
    EXPECT_TRUE(qRed(ball) > 100 && qGreen(ball) > 100 && qBlue(ball) < 30) << std::hex << ball;
    EXPECT_TRUE(NearColor(CentreOf(image, scene.hidden), Rgb(kBackgroundColor), 60));
    int bluePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            bluePixels += IsPureBlue(image.pixel(x, y)) ? 1 : 0;
    EXPECT_EQ(bluePixels, 0);

    // The same cube shown: the check above would have seen it.
    tsxMNodeSetVisible(scene.hiddenCube);
    EXPECT_TRUE(IsPureBlue(CentreOf(Render(), scene.hidden)));
}

TEST_F(RenderTest, HiddenObjectLeavesNoTraceAtAll)
{
    TestScene with;
    with.Build(true);
    const QImage withHidden = Render();
    tsxhost::ResetScene();
    TestScene without;
    without.Build(false);
    EXPECT_EQ(withHidden, Render());
}

TEST_F(RenderTest, FacesAreShadedFlatWithDistinctSides)
{
    camera.distance = 5.0f;
    AddCube(2.0f, {0, 0, 0}, TColorRGBA{200, 200, 200, 255});
    const QImage image = Render();
    // With the default yaw the eye sees the top (+z) and the +x and -y sides.
    const QRgb top = CentreOf(image, {0, 0, 1});
    const QRgb side = CentreOf(image, {0, -1, 0});
    const QRgb otherSide = CentreOf(image, {1, 0, 0});
    EXPECT_NE(top, side);
    EXPECT_NE(side, otherSide);
    // Flat: the same shade across one face.
    EXPECT_TRUE(NearColor(CentreOf(image, {0.4f, -1, 0.3f}), CentreOf(image, {-0.4f, -1, -0.3f}), 1));
}

TEST_F(RenderTest, BackgroundGridAndAxesAreDrawn)
{
    const QImage image = Render();
    EXPECT_EQ(image.pixel(0, 0), Rgb(kBackgroundColor)); // above the horizon
    const GridLayout grid = GridFor(camera);
    const auto isGrid = [](QRgb p) { return NearColor(p, Rgb(kGridColor), 4); };
    EXPECT_TRUE(AnyNear(image, PixelOf(camera, image, {grid.step * 2.5f, -grid.step * 3, 0}), 1, isGrid));
    struct Axis {
        const char* name;
        QVector3D point;
        Rgba8 color;
    } const axes[] = {
        {"x", {grid.step * 3.5f, 0, 0}, kAxisXColor},
        {"y", {0, grid.step * 3.5f, 0}, kAxisYColor},
        {"z", {0, 0, grid.step * 2.5f}, kAxisZColor},
    };
    for (const Axis& axis : axes) {
        const auto isAxis = [&](QRgb p) { return NearColor(p, Rgb(axis.color), 4); };
        EXPECT_TRUE(AnyNear(image, PixelOf(camera, image, axis.point), 1, isAxis)) << axis.name;
    }
}

// A picture of the content alone: no grid, no axes, and none of what the
// caller leaves out; what stays is drawn as it was.
TEST_F(RenderTest, SceneryCanLeaveOutTheGuidesAndChosenObjects)
{
    TestScene scene;
    scene.Build(false);
    const QImage full = Render();
    const tsxHANDLE sphere = tsxhost::Objects()[1];
    renderer.SetScenery({false, [sphere](tsxHANDLE h) { return h == sphere; }});
    const QImage bare = Render();
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            ASSERT_FALSE(NearColor(bare.pixel(x, y), Rgb(kGridColor), 4)) << "a grid line at " << x << "," << y;
    EXPECT_TRUE(NearColor(CentreOf(bare, scene.sphere), Rgb(kBackgroundColor), 0));
    EXPECT_EQ(CentreOf(bare, scene.cube), CentreOf(full, scene.cube));
    EXPECT_EQ(CentreOf(bare, scene.ball), CentreOf(full, scene.ball));
    renderer.SetScenery({});
    EXPECT_EQ(Render(), full) << "the whole scenery back";
}

// Half-transparent colour must come out as the average of what is behind it
// and what the same object shows when opaque.
TEST_F(RenderTest, TranslucentObjectsBlendOverWhatIsBehindThem)
{
    // Above the ground, so that the line of sight from the default yaw meets
    // the wall behind before it meets the grid or the axes.
    const QVector3D front{0.3f, 0.3f, 3.0f}, behind{0, 4, 0};
    camera.target = front;
    const auto frontPixel = [&]() { return CentreOf(Render(), front); };
    const tsxPOLYHEDRON glass = AddCube(1.0f, front, TColorRGBA{255, 255, 255, 255});
    const QRgb opaqueGlass = frontPixel();
    tsxMNodeSetInvisible(glass);
    const QRgb background = frontPixel();
    // Behind: made after the translucent cube, so creation order alone would draw it later.
    const tsxPOLYHEDRON wall = AddCube(20.0f, behind + QVector3D(0, 10, 0), kRed);
    const QRgb wallOnly = frontPixel();
    ASSERT_TRUE(Dominates(wallOnly, 0));

    tsxMNodeSetVisible(glass);
    Paint(glass, TColorRGBA{255, 255, 255, 128});
    const QRgb overWall = frontPixel();
    const float a = 128.0f / 255.0f;
    const auto mix = [a](int src, int dst) { return static_cast<int>(src * a + dst * (1 - a) + 0.5f); };
    EXPECT_NEAR(qRed(overWall), mix(qRed(opaqueGlass), qRed(wallOnly)), 3);
    EXPECT_NEAR(qGreen(overWall), mix(qGreen(opaqueGlass), qGreen(wallOnly)), 3);
    EXPECT_NEAR(qBlue(overWall), mix(qBlue(opaqueGlass), qBlue(wallOnly)), 3);

    tsxMNodeSetInvisible(wall);
    const QRgb overBackground = frontPixel();
    EXPECT_NEAR(qRed(overBackground), mix(qRed(opaqueGlass), qRed(background)), 3);
    EXPECT_NEAR(qBlue(overBackground), mix(qBlue(opaqueGlass), qBlue(background)), 3);
    EXPECT_EQ(qAlpha(overBackground), 255); // the picture itself stays opaque
}

// How the renderer splits and trims its work must not show: tiny buffer
// textures split the sphere into pages of two triangles and the instances
// into pages of three, with batches straddling them; picking the eye-facing
// triangles must send exactly what culling would have kept.
TEST_F(RenderTest, HowTheWorkIsSplitOrTrimmedDoesNotShow)
{
    TestScene scene;
    scene.Build(true);
    for (int i = 0; i < 6; ++i) {
        const tsxPOLYHEDRON cube = AddCube(0.5f, {-2.0f + i, -2.0f, 0.5f * i},
                                           TColorRGBA{255, 128, static_cast<uint8_t>(40 * i), static_cast<uint8_t>(i % 2 ? 255 : 100)});
        TVec3f rotation{0.4f * i, 0.9f - 0.3f * i, 0.2f * i};
        TVec3f size{0.5f + 0.2f * i, 0.5f, i == 5 ? 0.0f : 0.8f}; // the last one flattened
        tsxGNodeSetRotation(cube, &rotation);
        tsxGNodeSetSize(cube, &size);
    }
    const QImage reference = Render();
    const std::size_t referenceTriangles = renderer.LastFrame().triangles;
    struct Case {
        const char* name;
        ViewportRenderer::Options options;
    } const cases[] = {
        {"every triangle", {0, false}},
        {"small pages, picked", {12, true}},
        {"small pages, every triangle", {12, false}},
    };
    for (const Case& c : cases) {
        ViewportRenderer other(c.options);
        EXPECT_EQ(gl.Render(other, camera), reference) << c.name;
        if (!c.options.pickFrontTriangles) {
            EXPECT_GT(other.LastFrame().triangles, referenceTriangles) << c.name << ": picking sent as much";
        }
        ASSERT_TRUE(gl.MakeCurrent());
        other.ReleaseGL();
    }
}

TEST_F(RenderTest, RenderedPictureSurvivesThePngRoundTrip)
{
    TestScene scene;
    scene.Build(true);
    const QImage image = Render();
    const std::string path = ::testing::TempDir() + "viewport-scene.png";
    std::string error;
    ASSERT_TRUE(WritePngAtomically(image, path, error)) << error;
    EXPECT_EQ(QImage(QString::fromStdString(path)).convertToFormat(image.format()), image);
}

TEST(OffscreenGLTest, RefusesAPictureWithoutArea)
{
    for (const auto& [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, -5}}) {
        OffscreenGL gl(w, h);
        EXPECT_FALSE(gl.IsValid());
        EXPECT_FALSE(gl.Error().empty());
        ViewportRenderer renderer;
        EXPECT_TRUE(gl.Render(renderer, Camera{}).isNull());
    }
}

TEST(ViewportRendererTest, ReportsMissingContextInsteadOfCrashing)
{
    // A fresh thread has no context current.
    bool drawn = true;
    std::string error;
    std::thread([&] {
        ViewportRenderer renderer;
        drawn = renderer.Draw(Camera{}, 100, 100);
        error = renderer.Error();
    }).join();
    EXPECT_FALSE(drawn);
    EXPECT_NE(error.find("context"), std::string::npos) << error;
}

} // namespace

namespace {

// The pixels of the surface's magenta, whatever the light, in 4-connected
// pieces.
constexpr TColorRGBA kMagenta{255, 0, 255, 255};

bool IsMagenta(QRgb p) { return qRed(p) > 40 && qGreen(p) < 20 && std::abs(qRed(p) - qBlue(p)) < 12; }

int MagentaPieces(const QImage& image, int& pixels)
{
    std::vector<bool> seen(std::size_t(image.width()) * std::size_t(image.height()), false);
    const auto index = [&](int x, int y) { return std::size_t(y) * std::size_t(image.width()) + std::size_t(x); };
    int pieces = 0;
    pixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (seen[index(x, y)] || !IsMagenta(image.pixel(x, y)))
                continue;
            ++pieces;
            std::vector<QPoint> open{{x, y}};
            seen[index(x, y)] = true;
            while (!open.empty()) {
                const QPoint at = open.back();
                open.pop_back();
                ++pixels;
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = at + step;
                    if (image.valid(next) && !seen[index(next.x(), next.y())] && IsMagenta(image.pixel(next))) {
                        seen[index(next.x(), next.y())] = true;
                        open.push_back(next);
                    }
                }
            }
        }
    return pieces;
}

} // namespace

// Two primitives of radius 0.5 whose spheres alone would stand apart (a gap
// of 0.15) flow into one blob; far apart they stay two. The surface takes
// its group's colour, not its primitives' own.
TEST_F(RenderTest, MetaballsThatOverlapMergeIntoOneBlobInTheGroupsColour)
{
    struct Case {
        const char* name;
        float apart;
        int pieces;
    } const cases[] = {{"close", 1.15f, 1}, {"far apart", 3.0f, 2}};
    camera.distance = 6.0f;
    TColorRGBA cyan{0, 255, 255, 255}; // the particles' own: no line of the grid has it
    const auto isCyan = [](QRgb p) { return qGreen(p) > 40 && qRed(p) < 20 && std::abs(qGreen(p) - qBlue(p)) < 12; };
    for (const Case& c : cases) {
        tsxhost::ResetScene();
        // Off the axes and above the grid, framed by the camera.
        const QVector3D at(0, 1.5f, 1);
        camera.target = at + QVector3D(c.apart / 2, 0, 0);
        const tsxMETABALL first = AddBall(at, kMagenta);
        tsxMETABALL second = 0;
        ASSERT_NE(tsxMetaballPrimitiveCreate(tsxhost::GroupOf(first), &second, 0), 0);
        Place(second, at + QVector3D(c.apart, 0, 0));
        ASSERT_FLOAT_EQ(tsxhost::PlacementOf(second).size.x, 1.0f) << "primitives of diameter 1";
        for (tsxMETABALL primitive : {first, second})
            tsxMaterialSetColor(tsxhost::MaterialAt(primitive, 0), &cyan);

        const QImage image = Render();
        int pixels = 0;
        EXPECT_EQ(MagentaPieces(image, pixels), c.pieces) << c.name;
        EXPECT_GT(pixels, 200) << c.name;
        EXPECT_TRUE(IsMagenta(CentreOf(image, camera.target)) == (c.pieces == 1)) << c.name << ": the neck";
        EXPECT_FALSE(AnyNear(image, PixelOf(camera, image, camera.target), 80, isCyan))
            << c.name << ": a primitive's own colour shows";
    }
}
