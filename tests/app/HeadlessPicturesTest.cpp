// The pictures a run writes besides its frames: the contact sheet (the
// frames it picks, in order, each labelled) and the picture of one frame,
// both the very pictures `preview --png` writes of those frames.
#include "ContactSheet.h"
#include "HeadlessTestSupport.h"

#include <QDir>
#include <QImage>

namespace {

// Magenta cubes thrown up before a fixed camera, on small pictures.
constexpr char Magenta[] = R"json({
  "settings": {
    "RateKnob": 2,
    "RedTrack0": 255, "GreenTrack0": 0, "BlueTrack0": 255, "AlphaTrack0": 255,
    "RedTrack1": 255, "GreenTrack1": 0, "BlueTrack1": 255, "AlphaTrack1": 255
  },
  "camera": {"target": [0, 0, 1], "distance": 6, "width": 160, "height": 120}
}
)json";

TEST(HeadlessPictures, TheSheetAndThePictureAreThePreviewsOwnFrames)
{
    QTemporaryDir dir;
    const QString scenario = QString::fromStdString(WriteText(dir, "magenta.json", Magenta));
    const QString frames = dir.filePath(QStringLiteral("frames"));
    const QString sheetPath = dir.filePath(QStringLiteral("sheet.png"));
    const QString picturePath = dir.filePath(QStringLiteral("seven.png"));
    const HostRun run = RunHost({"preview", "--scenario", scenario, "--frames", "21", "--png", frames,
                                 "--contact-sheet", sheetPath, "--sheet-frames", "5", "--picture", picturePath,
                                 "--picture-at", "7"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("; wrote 21 pictures to '" + frames.toStdString() + "', '" + sheetPath.toStdString() +
                           "', '" + picturePath.toStdString() + "'\n"),
              std::string::npos)
        << run.err;

    const QDir folder(frames);
    std::vector<edhost::SheetCell> cells;
    for (int frame : {0, 5, 10, 15, 20})
        cells.push_back({QImage(folder.filePath(QStringLiteral("frame-%1.png").arg(frame, 4, 10, QLatin1Char('0')))),
                         {"frame " + std::to_string(frame)}});
    edhost::SheetLayout layout;
    layout.cellWidth = 160;
    layout.title = "magenta \u2014 preview, 21 frames";
    const QImage sheet(sheetPath);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet.convertToFormat(QImage::Format_RGB32), edhost::ComposeContactSheet(cells, layout));
    EXPECT_NE(cells.front().picture, cells.back().picture) << "the run must change what is drawn";

    const QImage picture(picturePath);
    EXPECT_EQ(picture.size(), QSize(160, 120));
    EXPECT_EQ(picture, QImage(folder.filePath(QStringLiteral("frame-0007.png"))));
}

// --clean: the particles and nothing of the viewport's or the tool's own
// (no grid, no axes, no emitter, no force proxies), seen from where the
// picture without it is seen.
TEST(HeadlessPictures, ACleanPictureShowsOnlyTheParticles)
{
    QTemporaryDir dir;
    const QString scenario = QString::fromStdString(WriteText(dir, "magenta.json", Magenta));
    const auto isMagenta = [](QColor c) { return c.green() < 40 && c.red() > 60 && std::abs(c.red() - c.blue()) < 30; };
    const QColor background(51, 56, 64);
    int other[2] = {};
    int magenta[2] = {};
    for (const bool clean : {false, true}) {
        const QString picture = dir.filePath(clean ? QStringLiteral("clean.png") : QStringLiteral("full.png"));
        QStringList args = {"preview", "--quiet", "--scenario", scenario, "--frames", "12", "--picture", picture};
        if (clean)
            args << "--clean";
        const HostRun run = RunHost(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const QImage image(picture);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                magenta[clean] += isMagenta(c) ? 1 : 0;
                other[clean] += !isMagenta(c) && c != background ? 1 : 0;
            }
    }
    EXPECT_GT(other[0], 500) << "the grid, the axes, the emitter and the proxies";
    EXPECT_EQ(other[1], 0);
    EXPECT_GE(magenta[1], magenta[0]) << "the particles, where nothing stands in front of them any more";
    EXPECT_GT(magenta[1], 20);
}

} // namespace
