// `panel --png DIR`: a picture of the tool window on each of its seven
// pages, named after the page, and one line that says so; a folder it
// cannot make is refused with nothing written.
#include "HeadlessTestSupport.h"

#include <QImage>

namespace {

TEST(PanelCommand, PicturesEveryPageAndSaysSoInOneLine)
{
    QTemporaryDir dir;
    const QString pictures = dir.filePath(QStringLiteral("pages"));
    const HostRun run = RunHost({QStringLiteral("panel"), QStringLiteral("--png"), pictures});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> names = {"0-emission.png",   "1-flow.png",  "2-forces.png",  "3-effectors.png",
                                            "4-properties.png", "5-color.png", "6-material.png"};
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "panel: wrote 7 pictures of the tool window, one a page, to '" + pictures.toStdString() +
                           "': 0-emission.png, 1-flow.png, 2-forces.png, 3-effectors.png, 4-properties.png, "
                           "5-color.png, 6-material.png\n");
    QSize size;
    for (const std::string& name : names) {
        const QImage picture(pictures + QLatin1Char('/') + QString::fromStdString(name));
        ASSERT_FALSE(picture.isNull()) << name;
        if (size.isEmpty())
            size = picture.size();
        EXPECT_EQ(picture.size(), size) << name << ": the whole window on every page";
    }
    EXPECT_GE(size.width(), 300);

    const HostRun refused =
        RunHost({QStringLiteral("panel"), QStringLiteral("--png"), dir.filePath(QStringLiteral("none/pages"))});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(Lines(refused.err).size(), 1u) << refused.err;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
}

} // namespace
