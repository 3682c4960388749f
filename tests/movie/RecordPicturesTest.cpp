// The pictures of a recording are the host scene as it stands between
// frames: the picture of frame F, drawn while the run went, is the one the
// renderer draws once the host is put back to frame F by its keys.
#include "HeadlessRunner.h"
#include "OffscreenGL.h"
#include "TsxHost.h"
#include "ViewportRenderer.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The scenario's camera, given whole.
Camera EmbersCamera()
{
    Camera camera;
    camera.target = {0.0f, 0.0f, 1.1f};
    camera.distance = 5.5f;
    camera.yawDegrees = -50.0f;
    camera.pitchDegrees = 15.0f;
    return camera;
}

QImage RendererPicture(int frame, int width, int height)
{
    tsxhost::ApplyKeysAt(frame);
    OffscreenGL gl(width, height);
    if (!gl.IsValid()) {
        ADD_FAILURE() << gl.Error();
        return {};
    }
    ViewportRenderer renderer;
    QImage image = gl.Render(renderer, EmbersCamera());
    if (gl.MakeCurrent())
        renderer.ReleaseGL();
    return image;
}

TEST(RecordPictures, APictureOfARecordingIsTheSceneAtThatFrame)
{
    QTemporaryDir dir;
    edhost::HeadlessOptions options;
    options.scenario = EMBERS_SCENARIO;
    options.module = EMBERDRIFT_MODULE;
    options.output = dir.filePath(QStringLiteral("embers.glb")).toStdString();
    options.picture = dir.filePath(QStringLiteral("frame-30.png")).toStdString();
    options.pictureAt = 30;
    options.quiet = true;
    std::ostringstream out, err;
    ASSERT_EQ(edhost::RunHeadless(options, out, err), 0) << err.str();
    const QImage picture(QString::fromStdString(options.picture));
    ASSERT_EQ(picture.size(), QSize(320, 240));
    const QImage drawn = RendererPicture(30, 320, 240);
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(drawn, RendererPicture(20, 320, 240)) << "the frames must differ";
    tsxhost::ResetScene();
}

} // namespace
