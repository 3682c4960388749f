// `gui --screenshot`: the command line, and the picture of the modeller
// with the tool window during a preview.
#include "GuiTestSupport.h"

#include "GuiCommand.h"
#include "GuiOptions.h"
#include "ScreenshotRun.h"
#include "ViewportColors.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace guitest;

TEST(Screenshot, CommandLineIsCheckedWhole)
{
    struct Case {
        edhost::Arguments args;
        bool ok;
    };
    // A module path may come bare or after --module, but a second one is refused either way. Sizes
    // need both numbers, and 100x100 is refused where 800x600 passes.
    const Case cases[] = {
        {{}, true},
        {{"my.tsx", "--size", "800x600"}, true},
        {{"--screenshot", "a.png", "--start-preview", "--frames", "12"}, true},
        {{"--start-preview"}, false},                           // nothing to shoot
        {{"--screenshot", "a.png", "--frames", "12"}, false},   // frames of no preview
        {{"--screenshot", "a.png", "--start-preview", "--frames", "0"}, false},
        {{"--size", "800"}, false},
        {{"--size", "100x100"}, false},
        {{"--screenshot"}, false},
        {{"--colour"}, false},
        {{"a.tsx", "b.tsx"}, false},
        {{"--module", "a.tsx", "b.tsx"}, false},
        {{"--module", "a.tsx", "--scenario", "fountain"}, true},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<edgui::GuiOptions> options = edgui::ParseGuiOptions(c.args, error);
        EXPECT_EQ(bool(options), c.ok) << (c.args.empty() ? "(none)" : c.args.front());
        // An error text must come with each refusal and with no accepted line; error is fresh for
        // each row, so nothing carries over.
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
    std::string error;
    const std::optional<edgui::GuiOptions> full =
        edgui::ParseGuiOptions({"--screenshot", "a.png", "--start-preview", "--frames", "12", "--size", "900x700"}, error);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->frames, 12);
    EXPECT_EQ(full->width, 900);
    EXPECT_EQ(full->height, 700);
}

// Both are refused before any window opens.
TEST(Screenshot, TheCommandRefusesWhatItCannotDo)
{
    {
        // The setting belongs to the whole test process, so it is put back right after the call,
        // before the expectations are checked.
        const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::ostringstream out, err;
        const int status = edgui::RunGui({}, out, err);
        setenv("QT_QPA_PLATFORM", saved.constData(), 1);
        EXPECT_EQ(status, edhost::ExitFailed);
        EXPECT_NE(err.str().find("xvfb-run"), std::string::npos) << err.str();
    }
    QTemporaryDir dir;
    // Only the path is made up; no file is written there, so the scenario cannot be read.
    const std::string scenario = dir.filePath(QStringLiteral("broken.json")).toStdString();
    std::ostringstream out, err;
    EXPECT_EQ(edgui::RunGui({"--scenario", scenario}, out, err), edhost::ExitUsage);
    EXPECT_NE(err.str().find(scenario), std::string::npos) << err.str();
}

TEST(Screenshot, ShowsTheModellerWithTheToolWindowDuringAPreview)
{
    QTemporaryDir dir;
    edgui::GuiOptions options;
    options.screenshot = dir.filePath(QStringLiteral("shot.png")).toStdString();
    options.startPreview = true;
    options.frames = 20;
    LookAt(QVector3D(0, 0, 1), 8.0f);
    edgui::ScreenshotRun run(Host(), options);
    run.Run();
    ASSERT_EQ(run.Result(), 0) << run.Error();

    const QImage shot(QString::fromStdString(options.screenshot));
    ASSERT_FALSE(shot.isNull());
    // The picture is in device pixels, the window size in logical ones.
    EXPECT_EQ(shot.size(), Host().size() * Host().devicePixelRatio());
    // The tool window sits where it is on screen, as it draws itself.
    QWidget* tool = Host().ToolWindows().value(0);
    ASSERT_NE(tool, nullptr);
    // Both corners are taken in screen coordinates, so their difference is the tool window's place
    // within the host window.
    const QPoint at = tool->mapToGlobal(QPoint(0, 0)) - Host().mapToGlobal(QPoint(0, 0));
    const QImage own = tool->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Samples a grid from (10, 10) in steps of 23 pixels, and more than nine tenths of the points
    // must agree: of 200, at least 181. The rest leaves room for small differences in drawing.
    int same = 0, compared = 0;
    for (int y = 10; y < own.height(); y += 23)
        for (int x = 10; x < own.width(); x += 23, ++compared)
            same += shot.pixel(at + QPoint(x, y)) == own.pixel(x, y);
    EXPECT_GT(same, compared * 9 / 10);
    // And the viewport shows the particles, shaded in the ramp's reds (the
    // x axis is the one other red, and it is drawn in one flat colour).
    const QRect viewport(Viewport().mapTo(&Host(), QPoint(0, 0)), Viewport().size());
    const QRgb axis = qRgb(kAxisXColor.r, kAxisXColor.g, kAxisXColor.b);
    int reddish = 0;
    for (int y = viewport.top(); y < viewport.bottom(); ++y)
        for (int x = viewport.left(); x < viewport.right(); ++x) {
            // Sets alpha to opaque, as qRgb does for axis, so that the two compare by colour
            // alone.
            const QRgb p = shot.pixel(x, y) | 0xFF000000u;
            // Red must lead both green and blue by more than 30: (200, 100, 90) counts, (120, 100,
            // 100) does not. The tool window's area is left out, since reds of its own would say
            // nothing about the viewport.
            reddish += qRed(p) > qGreen(p) + 30 && qRed(p) > qBlue(p) + 30 && p != axis &&
                       !QRect(at, tool->size()).contains(x, y);
        }
    EXPECT_GT(reddish, 50);
}
