// Movies as a user makes them, each run in a process of its own: every kind
// read back through FFmpeg (codec, size, frame count and rate as asked, the
// middle frame the run's own picture of it), and a run stopped by a signal
// leaves no movie, no sheet, no temporary file.
#include "HeadlessTestSupport.h"
#include "MovieReader.h"

#include <QThread>

#include <csignal>

namespace {

// The embers scenario at another base frame rate.
std::string EmbersAt(const QTemporaryDir& dir, double rate)
{
    QFile file(QStringLiteral(EMBERS_SCENARIO));
    file.open(QIODevice::ReadOnly);
    nlohmann::json scenario = nlohmann::json::parse(file.readAll().toStdString());
    scenario["baseFrameRate"] = rate;
    const std::string name = "embers-" + std::to_string(int(rate)) + ".json";
    return WriteText(dir, name.c_str(), scenario.dump());
}

TEST(MovieCommand, EveryKindPlaysBackAsAsked)
{
    const struct {
        const char* command;
        const char* file;
        double rate;
        const char* size;
        int frames;
        std::string codec, container, pixels;
    } cases[] = {
        {"record", "embers.mp4", 30, "320x240", 48, "h264", "mov,mp4,m4a,3gp,3g2,mj2", "yuv420p"},
        {"record", "embers.webm", 24, "320x240", 48, "vp9", "matroska,webm", "yuv420p"},
        {"record", "embers.gif", 25, "320x240", 48, "gif", "gif", "bgra"}, // as the decoder gives it
        {"preview", "preview.mp4", 30, "320x240", 48, "h264", "mov,mp4,m4a,3gp,3g2,mj2", "yuv420p"},
        // Its own shape: the camera frames the scene for it.
        {"preview", "wide.webm", 30, "400x224", 12, "vp9", "matroska,webm", "yuv420p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.file);
        QTemporaryDir dir;
        const QString movie = dir.filePath(QString::fromLatin1(c.file));
        const QString picture = dir.filePath(QStringLiteral("middle.png"));
        QStringList args = {c.command, "--quiet", "--scenario", QString::fromStdString(EmbersAt(dir, c.rate)),
                            "--frames", QString::number(c.frames), "--movie", movie, "--movie-size", c.size,
                            "--picture", picture};
        if (std::string(c.command) == "record")
            args << "-o" << dir.filePath(QStringLiteral("embers.glb"));
        const HostRun run = RunHost(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const int middle = c.frames / 2; // where --picture is by default
        const MovieFacts facts = ReadMovie(movie.toStdString(), {middle});
        ASSERT_EQ(facts.error, "");
        EXPECT_EQ(facts.codec, c.codec);
        EXPECT_EQ(facts.container, c.container);
        EXPECT_EQ(facts.pixelFormat, c.pixels);
        EXPECT_EQ(QStringLiteral("%1x%2").arg(facts.width).arg(facts.height), QString::fromLatin1(c.size));
        EXPECT_EQ(facts.frames, c.frames);
        EXPECT_NEAR(facts.lastTime, (c.frames - 1) / c.rate, 0.011) << "frame k shows at k / rate";
        if (c.codec != "gif") {
            EXPECT_NEAR(facts.frameRate, c.rate, 1e-6);
            EXPECT_EQ(facts.colourSpace, "bt709");
        }
        if (c.codec == "h264") {
            EXPECT_TRUE(facts.indexFirst) << "an MP4 for the web has its index first";
        }
        if (std::string(c.size) == "320x240") {
            // The scenario's camera is given whole and the picture is the
            // movie's size: both are the same drawing of the middle frame.
            EXPECT_GE(Psnr(facts.pictures.at(middle), QImage(picture)), 30.0);
        }
        EXPECT_EQ(FilesIn(dir).size(), std::string(c.command) == "record" ? 4u : 3u) << "no temporary left";
    }
}

// SIGINT while a recording writes its movie and sheet: nothing of either is
// left, an older movie stays as it was.
TEST(MovieCommand, AStoppedRunLeavesNoMovie)
{
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an older movie" : "a new movie");
        QTemporaryDir dir;
        const QString movie = dir.filePath(QStringLiteral("run.mp4"));
        if (existing)
            WriteText(dir, "run.mp4", "older");
        QProcess host;
        host.setProgram(QStringLiteral(EMBERDRIFT_HOST));
        host.setArguments({"preview", "--realtime", "--frames", "600", "--movie", movie, "--contact-sheet",
                           dir.filePath(QStringLiteral("sheet.png"))});
        host.start();
        ASSERT_TRUE(host.waitForStarted());
        QThread::msleep(1500); // well inside the twenty seconds of the run
        kill(pid_t(host.processId()), SIGINT);
        ASSERT_TRUE(host.waitForFinished(30000));
        EXPECT_EQ(host.exitCode(), 130);
        const std::string quoted = "'" + movie.toStdString() + "'";
        EXPECT_EQ(host.readAllStandardError().toStdString(),
                  "preview: stopped by SIGINT; " +
                      (existing ? "the existing " + quoted + " is kept as it was" : quoted + " was not written") +
                      "\n");
        EXPECT_EQ(FilesIn(dir), existing ? std::vector<std::string>{"run.mp4"} : std::vector<std::string>{});
        if (existing) {
            QFile older(movie);
            older.open(QIODevice::ReadOnly);
            EXPECT_EQ(older.readAll(), QByteArray("older"));
        }
    }
}

} // namespace
