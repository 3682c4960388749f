// `emberdrift-host preview`: the pictures it writes show the particles.
#include "HeadlessTestSupport.h"

#include <QImage>

namespace {

// Magenta cubes from start to end of life (no other colour of the viewport
// is magenta), seen from a fixed camera on a small picture.
std::string MagentaScene(int rate)
{
    return R"json({
  "settings": {
    "RateKnob": )json" + std::to_string(rate) + R"json(,
    "RedTrack0": 255, "GreenTrack0": 0, "BlueTrack0": 255, "AlphaTrack0": 255,
    "RedTrack1": 255, "GreenTrack1": 0, "BlueTrack1": 255, "AlphaTrack1": 255
  },
  "camera": {"target": [0, 0, 1], "distance": 6, "width": 160, "height": 120}
}
)json";
}

int MagentaPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            count += c.red() > 90 && c.blue() > 90 && c.green() < 60 && std::abs(c.red() - c.blue()) < 40 ? 1 : 0;
        }
    return count;
}

TEST(HeadlessPreview, PicturesEveryKFramesShowTheParticlesAndOnlyThem)
{
    QTemporaryDir dir;
    int magenta[2] = {};
    for (int rate : {0, 2}) {
        SCOPED_TRACE(rate);
        const QString scenario =
            QString::fromStdString(WriteText(dir, rate ? "busy.json" : "empty.json", MagentaScene(rate)));
        const QString pictures = dir.filePath(rate ? QStringLiteral("busy") : QStringLiteral("empty"));
        const HostRun run = RunHost({"preview", "--quiet", "--scenario", scenario, "--frames", "21", "--every", "10",
                                     "--png", pictures});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const QDir folder(pictures);
        EXPECT_EQ(folder.entryList(QDir::Files),
                  (QStringList{"frame-0000.png", "frame-0010.png", "frame-0020.png"}));
        const QImage last(folder.filePath(QStringLiteral("frame-0020.png")));
        ASSERT_EQ(last.size(), QSize(160, 120));
        magenta[rate ? 1 : 0] = MagentaPixels(last);
    }
    EXPECT_EQ(magenta[0], 0);   // no particles, no magenta
    EXPECT_GT(magenta[1], 40);  // 40 cubes born over 20 frames
}

} // namespace
