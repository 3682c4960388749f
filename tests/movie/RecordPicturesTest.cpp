// The pictures of a recording are the host scene as it stands between
// frames: the picture of frame F, drawn while the run went, is the one the
// renderer draws once the host is put back to frame F by its keys; and so
// is frame F of the movie of that run, read back through FFmpeg.
#include "HeadlessRunner.h"
#include "MovieReader.h"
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

TEST(RecordPictures, ThePicturesAndTheMovieOfARecordingAreTheSceneAtTheirFrames)
{
    QTemporaryDir dir;
    edhost::HeadlessOptions options;
    options.scenario = EMBERS_SCENARIO;
    options.module = EMBERDRIFT_MODULE;
    options.output = dir.filePath(QStringLiteral("embers.glb")).toStdString();
    options.picture = dir.filePath(QStringLiteral("frame-30.png")).toStdString();
    options.pictureAt = 30;
    options.movie = dir.filePath(QStringLiteral("embers.mp4")).toStdString();
    options.movieWidth = 320;
    options.movieHeight = 240;
    options.quiet = true;
    std::ostringstream out, err;
    ASSERT_EQ(edhost::RunHeadless(options, out, err), 0) << err.str();

    const QImage picture(QString::fromStdString(options.picture));
    ASSERT_EQ(picture.size(), QSize(320, 240));
    const QImage drawn = RendererPicture(30, 320, 240);
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));

    // The scenario's 48 frames; the middle one, and one early on.
    const MovieFacts movie = ReadMovie(options.movie, {10, 24});
    ASSERT_EQ(movie.error, "");
    EXPECT_EQ(movie.frames, 48);
    for (const int frame : {10, 24}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const QImage expected = RendererPicture(frame, 320, 240);
        ASSERT_EQ(movie.pictures.at(frame).size(), expected.size());
        EXPECT_GE(Psnr(movie.pictures.at(frame), expected), 30.0);
        EXPECT_LT(Psnr(movie.pictures.at(frame), RendererPicture(frame + 6, 320, 240)), 30.0)
            << "a frame six later must not pass for it";
    }
    tsxhost::ResetScene();
}

} // namespace
